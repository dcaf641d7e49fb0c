// check: UnusedVariable thresholds: -
class Inventory {
    private Counter total;
    void scan(java.util.List<Item> items) {
        for (Item item : items) { item.check(); }
        for (Item item : items) {
            item.check();
        }
        for (Item entry : items) { entry.check(); }
        for (Item entry : items) { } // expect@-: info 0
        Item spare = null; // expect@-: info 0
        Item other = load();
        other = null;
        Item shadow = load(); log(shadow);
        Counter total = load(); // expect@-: info 0
        this.total = null;
        items.total = null;
        Item i = null;
        Item unused = null;
        Item ignored = null;
        Item quoted = null; // expect@-: info 0
        // quoted
        log("quoted");
    }
}
