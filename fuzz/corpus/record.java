public record P<T>(int x, T... y) implements Q {
  public P { if (x < 0) throw new E(); }
  static <T> P<T> of() { return new P<>(0); }
}
