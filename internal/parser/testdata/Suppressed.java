package shop;

@SuppressWarnings("corvantis")
public class Suppressed {
  @SuppressWarnings({"unchecked", "corvantis:CV001", "corvantis: LongMethod"})
  private java.util.List<String> names = java.util.List.of(
      "a", "b");

  @java.lang.SuppressWarnings(value = "corvantis:CV005")
  void longOne(int a) {
    int unused = 1; // corvantis:ignore CV008 -- kept for the debugger
    // corvantis:ignore CV004,CV009
    String s = "x";
  }

  Suppressed(@SuppressWarnings("corvantis:CV008") int p, int q) {
  }

  void locals() {
    @SuppressWarnings("corvantis:CV008")
    int[] xs = {1, 2};
    @SuppressWarnings("unused") int other = 0;
    // corvantis:ignored
    // corvantis:
  }

  @SuppressWarnings("corvantis:")
  abstract void empty();

  @SuppressWarnings("corvantis") class Inner { void f() {} }
}
