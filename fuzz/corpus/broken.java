class { void f( { int x = "unterminated
/* open