// check: LowCohesion thresholds: 0.5
// Methods without a body use no field because they have no code, and a field
// named with a word that is a keyword only in some places is still a field:
// neither is a reason to split the class.
abstract class Shape {
    private int record;
    private int var;
    private int yield;
    abstract double area();
    native int handle();
    int size() { return record + var; }
    int scaled() { return record * 2 + yield; }
}

interface Visitor {
    int visit(Shape s);
    int leave(Shape s);
}

// Still split when the methods with a body do unrelated work.
abstract class Split { // expect@0.5: warning 1
    private int a;
    private int b;
    abstract void hook();
    int first() { return a; }
    int second() { return b; }
}
