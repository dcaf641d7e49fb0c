// check: LowCohesion thresholds: 0.5 0.5/init
// What a reviewer dismisses: the plain metric splits these types, the
// recommended options do not, and a type of unrelated jobs stays split.

// A delegating overload and a private helper use their fields through the
// methods they call.
class Formatter { // expect@0.5: warning 1
    private String prefix;
    private String suffix;
    private int width;
    String format(Object o) { return format(o, width); }
    String format(Object o, int w) { return pad(prefix + o + suffix, w); }
    String pad(String s, int w) { return s.length() < w ? s + " ".repeat(w - s.length()) : s; }
    String wrap(Object o) { return this.format(o); }
}

// Accessors and the Object methods serve callers; the behaviour shares its fields.
class Account { // expect@0.5: warning 0.72
    private long balance;
    private String owner;
    private String currency;
    private long limit;
    private long opened;
    private String note;
    long getBalance() { return balance; }
    String getOwner() { return owner; }
    String currency() { return currency; }
    long getLimit() { return limit; }
    boolean isOpen() { return opened > 0; }
    String getNote() { return note; }
    void setOwner(String o) { owner = o; }
    void setCurrency(String c) { this.currency = c; }
    void setNote(String n) { note = n; }
    public String toString() { return owner; }
    boolean withdraw(long amount) { if (balance - amount < -limit) return false; balance -= amount; return true; }
    void deposit(long amount) { balance += amount; }
}

// Fields, constructors and accessors only.
class Point { // expect@0.5: warning 1
    private int x;
    private int y;
    Point(int x, int y) { this.x = x; this.y = y; }
    int getX() { return x; }
    int getY() { return y; }
    static Point origin() { return new Point(0, 0); }
}

// A record and an enum hold values for others.
record Range(int low, int high) { // expect@0.5: warning 1
    private static int count;
    int low() { return low; }
    int span() { return count; }
}

// Two jobs that share nothing are still two jobs, however they are read.
class Mixed { // expect@0.5: warning 0.60 expect@0.5/init: warning 0.60
    private java.util.List<String> lines;
    private int retries;
    private int timeout;
    void addLine(String s) { lines.add(s); }
    int lineCount() { return lines.size(); }
    void retry() { if (retries < timeout) retries++; }
    int backoff() { return retries * timeout; }
    String describe() { return "lines"; }
}

// Calls in a cycle share their fields; following them ends.
class Cycle { // expect@0.5: warning 1
    private int a;
    private int b;
    int ping(int n) { return n > 0 ? pong(n - 1) + a : 0; }
    int pong(int n) { return n > 0 ? ping(n - 1) + b : 0; }
}
