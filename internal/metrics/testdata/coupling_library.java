// check: HighCoupling thresholds: 2 2/init
package shop;

import java.util.*;
import java.util.concurrent.ConcurrentHashMap;
import javax.sql.DataSource;
import org.slf4j.Logger;
import shop.billing.Invoice;

// With the recommended options the JDK's types stand aside, whether imported
// by name, by a star import or written with their package; the project's
// types, third parties' and same-package ones (Order, not imported) count.
class Checkout { // expect@2: critical 8 expect@2/init: info 3
    private List<Order> orders;
    private Map<String, Invoice> invoices = new ConcurrentHashMap<>();
    private DataSource db;
    private Logger log;
    private java.time.Clock clock;

    Optional<Order> first() { return orders.stream().findFirst(); }
}

// A star import of a JDK package does not make a same-package type the JDK's
// when the package declares no type of that name.
class Ledger { // expect@2: warning 4 expect@2/init: info 3
    private Set<Entry> entries;
    private Entry last;
    private Journal journal;
    private Audit audit;
}
