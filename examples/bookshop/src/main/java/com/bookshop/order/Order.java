package com.bookshop.order;

import com.bookshop.catalog.Book;
import com.bookshop.customer.Customer;
import java.math.BigDecimal;
import java.util.ArrayList;
import java.util.List;

/** A customer's order and its lines. */
public class Order {

    /** One book in an order, with its quantity and the price paid. */
    public static class Line {
        private final Book book;
        private final int quantity;

        public Line(Book book, int quantity) {
            this.book = book;
            this.quantity = quantity;
        }

        public Book getBook() {
            return this.book;
        }

        public int getQuantity() {
            return this.quantity;
        }

        public String getTitle() {
            return this.book.title();
        }

        public BigDecimal getUnitPrice() {
            return this.book.price();
        }

        public BigDecimal total() {
            return this.book.price().multiply(BigDecimal.valueOf(this.quantity));
        }
    }

    private final String id;
    private final Customer customer;
    private final List<Line> lines = new ArrayList<>();
    private OrderStatus status = OrderStatus.NEW;

    public Order(String id, Customer customer) {
        this.id = id;
        this.customer = customer;
    }

    public void addLine(Book book, int quantity) {
        this.lines.add(new Line(book, quantity));
    }

    public BigDecimal subtotal() {
        BigDecimal sum = BigDecimal.ZERO;
        for (Line line : this.lines) {
            sum = sum.add(line.total());
        }
        return sum;
    }

    public String getId() {
        return this.id;
    }

    public Customer getCustomer() {
        return this.customer;
    }

    public List<Line> getLines() {
        return this.lines;
    }

    public OrderStatus getStatus() {
        return this.status;
    }

    public void markAs(OrderStatus next) {
        this.status = next;
    }
}
