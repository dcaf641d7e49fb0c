// check: RepeatedLiteral thresholds: 3 3/init
// With the recommended options the text of messages does not count: the
// message of an exception or a log call, a format string, the name given to
// requireNonNull. The same text used as a value still does.
import java.util.Objects;

class Orders {
    private final java.util.logging.Logger log = null;
    void a(Object order) { Objects.requireNonNull(order, "order"); log.info("order rejected"); } // expect@3: info 3 expect@3: info 3
    void b(Object order) { Objects.requireNonNull(order, "order"); log.info("order rejected"); }
    void c(Object order) { Objects.requireNonNull(order, "order"); log.info("order rejected"); }
    void d(String s) { if (s.isEmpty()) throw new IllegalArgumentException("empty key: " + s); } // expect@3: info 3
    void e(String s) { if (s.isEmpty()) throw new java.lang.IllegalStateException("empty key: " + (s)); }
    String f(String s) { return String.format("empty key: %s", s) + "empty key: ".formatted(); }
    // A key used as a value three times is a constant waiting to be named,
    // even where one use is also a message.
    String g(java.util.Map<String, String> m) { return m.get("customer.id") + m.get("customer.id"); } // expect@3: info 4 expect@3/init: info 3
    void h(String s) { log.warning("customer.id"); put("customer.id"); }
    void put(String s) { }
}
