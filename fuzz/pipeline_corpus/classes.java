package com.shop.order;

import java.util.List;
import java.util.Map;
import com.shop.customer.Customer;

@Service
public abstract class Order extends BaseEntity implements Comparable<Order>, Node {
  private final Customer customer;
  private List<Line> lines;
  private Map<String, Map<Integer, Tag>> index;
  protected static int count;

  public Order(Customer customer) { this.customer = customer; }

  public abstract long total();

  public int grade(int a, int b, int c, int d, int e, int f, int g, int h) {
    if (a > b) { return 1; } else if (c > d) { return 2; }
    for (int i = 0; i < e; i++) { while (f > g) { f--; } }
    switch (h) { case 1: return 3; case 2: return 4; default: return 5; }
  }

  public static class Line { private Product product; }

  enum Status { NEW, PAID, click, call }
}

interface Node { Node next(); }

record Point(int x, int y) { boolean origin() { return x == 0 && y == 0; } }

@interface Audited { String value() default "a\"b"; }
