// check: LargeClass thresholds: 2 3
class Hub { // expect@2: critical 4
    int a;
    void x() {}
    void y() {}
    Hub() {}
}
