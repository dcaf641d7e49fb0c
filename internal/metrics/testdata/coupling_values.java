// check: HighCoupling thresholds: 1
package zip;

// Constants inherited from an interface are named bare; only where a type
// must stand is an upper-case name a type. Capitalised locals, calls and the
// type parameters of an anonymous class's methods are no types either.
class Reader implements ZipConstants { // expect@1: critical 3
    long offset(byte[] cen, int pos) {
        byte[] B = new byte[CENHDR];
        int n = CENCOM(cen, pos) + LOCHDR + B.length;
        URL where = null;
        VM.check(n);
        return new Query() {
            public <R> R answer(Class<R> type) { return null; }
        }.hashCode();
    }
}
