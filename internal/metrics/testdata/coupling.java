// check: HighCoupling thresholds: 2 5 7
package shop;

import java.util.List;

class OrderService { // expect@2: critical 7  expect@5: info 7
    private OrderRepository repo;
    Receipt place(Order order, List<Item> items) throws PaymentException {
        Logger log = Logger.get();
        String s = "x";
        return new Receipt(order, Math.max(1, 2));
    }
}

class Node<T> {
    Node<T> next;
    T value;
}
