class S { String f(K k) { return switch (k) { case A -> "a"; case B -> { yield "b"; } default -> """
  text \""" block
  """; }; } char c = '\u0041'; long l = 0b1L + 0x1FL + 1e10f; }
