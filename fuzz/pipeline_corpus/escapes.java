package esc;

class Esc {
  void f() {
    log("]0;title");
    log("]0;title");
    log("]0;title");
    log("" + "" + "");
    String unused = "[2J";
  }
  java.util.List<@A("[2J%%{init}%%") String> f;
}
