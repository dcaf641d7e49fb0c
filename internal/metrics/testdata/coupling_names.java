// check: HighCoupling thresholds: 1 3
package shop;

import java.math.BigDecimal;
import java.math.RoundingMode;
import java.util.Map;
import static java.time.temporal.ChronoField.YEAR;

// Only names that denote other types count: constants, enum constants, the
// type's own fields, type parameters in scope and java.lang types do not.
class Pricing<K> { // expect@1: critical 3
    static final int SCALE = 2;
    private Map<K, BigDecimal> prices;

    @Override
    public String toString() {
        StringBuilder out = new StringBuilder();
        Runnable r = () -> { throw new IllegalStateException("x"); };
        return out.toString();
    }

    <T extends Comparable<T>> T max(T a, T b) {
        return a.compareTo(b) > 0 ? a : b;
    }

    BigDecimal round(BigDecimal v) {
        return v.setScale(SCALE, RoundingMode.HALF_UP).add(BigDecimal.ZERO).max(at(YEAR, MAX_VALUE));
    }

    class Entry {
        K key;
    }
}
