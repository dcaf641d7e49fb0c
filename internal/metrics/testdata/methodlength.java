// check: LongMethod thresholds: 3 5
abstract class Report {
    void oneLine() { run(); }
    void five() { // expect@3: warning 5
        run();

        // a comment line counts too
    }
    Report() { // expect@3: warning 6  expect@5: info 6
        run();
        run();
        run();
        run();
    }
    abstract void none();
}
