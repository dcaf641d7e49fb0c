// check: LowCohesion thresholds: 0.3
class Cart { // expect@0.3: warning 0.61
    private int total;
    private String owner;
    private java.util.List<Item> items;

    int sum() { return total; }
    void add(Item item) { items.add(item); total += item.price(); }
    String label() { return owner + ": " + owner.length(); }
    void rename(String owner) { log(owner); }
    void reset() { int total = 0; log(total); }
    void each() { items.forEach(item -> log(owner)); }
    Runnable later() { return new Runnable() { public void run() { log(total); } }; }
    void call() { total(); this.items.clear(); }
    void total() { }
}
