// check: RepeatedLiteral thresholds: 2
import java.util.List;

// Literals that configure an annotation are no magic values; hex floating
// point literals are one number each.
class Controller {
    @SuppressWarnings("unchecked")
    List<String> first(@PathVariable("ownerId") String id) {
        @SuppressWarnings("unchecked") List<String> names = (List<String>) load(id);
        return names;
    }

    @SuppressWarnings("unchecked")
    List<String> second(@PathVariable("ownerId") String id, @Size(min = 1, max = 10) String name) {
        return (List<String>) load(id);
    }

    @Size(min = 1, max = 10)
    double scale() { return 0x1.8p3 * 0x1p-3f; } // expect@2: info 2
    double again() { return 0x1.8p3; }
}
