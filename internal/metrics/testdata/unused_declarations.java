// check: UnusedVariable thresholds: -
import java.util.List;

class Tasks {
    Runnable task(Item seed) {
        Item stale = seed.copy(); // expect@-: info 0
        return new Runnable() {
            Item cached;
            @Override
            public void run() {
                Item fresh = load(); // expect@-: info 0
                cached.check();
            }
            Item peek(Item probe) { return probe; }
        };
    }

    void local() {
        class Walker {
            Item current;
            Item next(Item from) { return from; }
            Outer.Builder<?> create(Config config) { return null; }
        }
        Walker walker = new Walker();
        walker.next(null);
    }

    String setting() {
        String result = run(new Task() {
            public String get() {
                String result = read();
                return result;
            }
        });
        return result;
    }

    void annotated() {
        @SuppressWarnings("unchecked") List raw = load();
        @Deprecated Item old = load(); // expect@-: info 0
        log(raw);
    }
}
