// check: LowCohesion thresholds: 0.3 0.7
class Account { // expect@0.3: warning 0.33
    private int balance;
    private String owner;
    private static int count;
    Account() { this.balance = 0; this.owner = ""; }
    int getBalance() { return this.balance; }
    void deposit(int x) { this.balance += x; }
    String getOwner() { return this.owner; }
    void print() { System.out.println(owner); }
    static int total() { return count; }
}

class Counter {
    private int n;
    int get() { return this.n; }
    void inc() { this.n++; }
}
