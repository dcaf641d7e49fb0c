public sealed interface S permits A, B {} final class A implements S {} non-sealed class B implements S { Map<String, List<?>> m = new HashMap<String, List<?>>(); void f(B this) {} }
