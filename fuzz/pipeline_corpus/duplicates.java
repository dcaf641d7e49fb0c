package a;

class First {
  int sum(int[] xs) {
    int total = 0;
    for (int x : xs) {
      total += x;
      total *= 2;
      total -= 1;
    }
    return total;
  }
}
//--8<--
package b;

import a.First;

class Second extends First {
  First other;
  int sum(int[] xs) {
    int total = 0;
    for (int x : xs) {
      total += x;
      total *= 2;
      total -= 1;
    }
    return total;
  }
}
