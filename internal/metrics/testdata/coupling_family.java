// check: HighCoupling thresholds: 2
package shop;

import java.util.Map;
import java.util.logging.Logger;

// A type's nested types, the types it is nested in, and the fields of those
// are parts of one design, not other types it depends on: Registry counts
// Map and Logger only, and its nested types count nothing.
class Registry {
    private static final Logger LOGGER = Logger.getLogger("registry");
    private static final int LIMIT = 3;
    private Map<String, Entry> entries;

    Entry find(String key) { return entries.get(key); }

    static class Entry {
        Registry owner;
        Kind kind;
        void touch() { LOGGER.fine("touch"); if (LIMIT > 2) { Registry.Entry.Kind k = Kind.NEW; } }

        enum Kind { NEW, OLD }
    }
}

// Other types still count.
class Clerk { // expect@2: info 3
    private Registry registry;
    private Map<String, String> notes;
    private Logger log;
}
