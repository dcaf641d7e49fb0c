class B { void f() { this.a = 1; b = 2; a = 3; } int a, b; }
