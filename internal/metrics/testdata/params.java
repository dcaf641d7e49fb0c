// check: LongParameterList thresholds: 2 3
interface Factory {
    Widget make(int a, int b, int c); // expect@2: info 3
    Widget big(int a, int b, int c, int d, int e); // expect@2: critical 5  expect@3: warning 5
    Widget varargs(int a, String... rest);
}
