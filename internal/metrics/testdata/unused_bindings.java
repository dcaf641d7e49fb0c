// check: UnusedVariable thresholds: -
class Bindings {
    void read(Path path) {
        try (Reader reader = open(path)) {
            parse();
        } catch (IOException failure) {
            retry();
        } catch (IllegalStateException | IllegalArgumentException problem) {
            retry();
        }
        Item spare = load(); // expect@-: info 0
        handlers.forEach((Handler handler, Event event) -> notifyAll());
        handlers.forEach(handler -> retry());
        for (Item _ : items) { count(); }
    }
}
