enum E implements I { A(1) { void f() {} }, @D B, ; int x; E(int v) { x = v; } }
