// check: RepeatedLiteral thresholds: 2 3
class Client {
    static final int LIMIT = 5;
    String url() { return "http://host"; } // expect@2: info 2
    String backup() { return "http://host"; }
    int retries() { return 5; } // expect@2: info 3  expect@3: info 3
    int again() { return 5 + 5; }
    int zero() { return 0 + 0 + 0 + 1 + 1 + 1; }
    int neg() { return -7 + (-7) - 7; } // expect@2: info 2
    char sep() { return ','; }
    String text() { return "5" + "" + "" + ""; }
}
