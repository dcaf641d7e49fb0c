// check: RepeatedLiteral thresholds: 3 3/init
// With the recommended options a string shorter than three characters (a
// separator, a short key) reads as well as a constant's name; longer ones,
// numbers and characters count as before.
class Csv {
    String row(String a, String b) { return a + "," + b + "," + a + ","; } // expect@3: info 3
    String key() { return "id" + "id" + "id"; } // expect@3: info 3
    String esc() { return "\t\t" + "\t\t" + "\t\t"; } // expect@3: info 3
    String name() { return "name" + "name" + "name"; } // expect@3: info 3 expect@3/init: info 3
    int width() { return 42 + 42 + 42; } // expect@3: info 3 expect@3/init: info 3
    char sep() { return ';' == ';' ? ';' : ' '; } // expect@3: info 3 expect@3/init: info 3
    String accent() { return "né" + "né" + "né"; } // expect@3: info 3
}
