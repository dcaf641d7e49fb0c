// check: HighCoupling thresholds: 1
package zip;

import static zip.ZipConstants.*;

// Behind a static star import, bare upper-case names are its constants.
class Entry { // expect@1: critical 3
    Header read(Source in) {
        int sig = in.get(CENSIG) + in.get(LOCHDR) + ENDTOT;
        return new Header(sig, Flags.of(sig));
    }
}
