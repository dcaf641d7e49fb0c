// check: UnusedVariable thresholds: -
class A { void a() { Item x1 = load(); } void b() { Item y1 = load(); log(y1); } Item c() { Item x1 = load(); return x1; } } // expect@-: info 0
class B { void a() { Item kept = load(); } void b() { log(kept); } } // expect@-: info 0
