﻿package p;
/* \u002a\u002f class HiddenA {} /* */
class \u0056isible { // \u000a int x;
  String s = "\\u0041 \uuu00e9 \uD83D\uDE00 \uDE00 \u12G4";
  char c = '\u005cu0041';
  void f() { int \u0079 = 1;\u000d\u000a return; }
}
