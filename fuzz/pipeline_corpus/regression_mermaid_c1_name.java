class " A { int x; }
