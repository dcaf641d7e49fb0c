// check: ComplexMethod thresholds: 1 3 5
package fixtures;

abstract class Pricing {
    int flat() {
        return 1;
    }
    int discount(int qty, boolean member) { // expect@1: critical 5  expect@3: warning 5
        if (qty > 10 && member) {
            return qty > 100 ? 20 : 10;
        } else if (member) {
            return 5;
        }
        return 0;
    }
    Pricing() { // expect@1: critical 3
        for (int i = 0; i < 3; i++) {
            if (i == 2) { log(); }
        }
    }
    void loop(int n) { // expect@1: critical 5  expect@3: warning 5
        do { n--; } while (n > 0);
        switch (n) { case 1: break; case 2: break; default: break; }
    }
    abstract int none(int a);
}
