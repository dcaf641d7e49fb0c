package a.b;
import java.util.*;
import static x.Y.z;
@A(1) public final class C<T extends D<T>> extends E implements F, G<H> {
  private int x = 1, y[];
  static { }
  C() { this.x = 2; }
  <R> R m(final @N String s, int... v) throws X { if (a && b || c) return null; else { for (Foo f : fs) {} } return s == null ? 1 : 2; }
}
