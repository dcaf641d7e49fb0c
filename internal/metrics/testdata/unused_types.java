// check: UnusedVariable thresholds: -
import java.util.List;
import java.util.Map;

// A local of any declared type is unused when nothing after its declaration
// reads or writes it.
class Forms {
    void primitives() {
        int count = 5; // expect@-: info 0
        long total = 0L; // expect@-: info 0
        boolean done = false; // expect@-: info 0
        char mark = 'x';
        log(mark);
    }

    void shapes(List<String> input) {
        List<String> names = input; // expect@-: info 0
        Map<String, List<Integer>> index = null; // expect@-: info 0
        String[] parts = split(); // expect@-: info 0
        var copy = input; // expect@-: info 0
        int[][] grid = new int[2][2];
        grid[0][0] = 1;
    }

    void declarators() {
        Item first = load(), second = load(); // expect@-: info 0
        int low = 0, high = 10; // expect@-: info 0
        log(first);
        log(low);
    }

    void loops(List<Item> items, int[] values) {
        for (int value : values) { } // expect@-: info 0
        for (Item item : items) { item.check(); }
        for (int step = 0, end = 3; step < 3; step++) { } // expect@-: info 0
    }

    // Names that only look alike: a local of a local class, a lambda's own
    // parameter and an anonymous class's method neither use nor hide the
    // outer local.
    void shadows(List<Item> items) {
        int limit = 3; // expect@-: info 0
        Runnable r = () -> {
            int other = 1;
            log(other);
        };
        r.run();
        class Local {
            int size() { int limit = 4; return limit; }
        }
        int used = 1;
        items.forEach(item -> log(used + item.size()));
        new Local().size();
    }

    // Parameters, catch parameters, resources and lambda parameters are not locals.
    void excluded(int unusedParam) {
        try (Reader reader = open()) {
        } catch (IOException problem) {
        }
        items.forEach((Item each) -> { });
        java.util.function.IntUnaryOperator op = (int x) -> 0;
        op.applyAsInt(1);
    }
}
