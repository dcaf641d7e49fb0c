package com.bookshop.order;

import com.bookshop.catalog.Book;
import com.bookshop.catalog.Catalog;
import com.bookshop.customer.Customer;
import com.bookshop.customer.CustomerRepository;
import com.bookshop.inventory.Inventory;
import com.bookshop.payment.PaymentGateway;
import com.bookshop.payment.PaymentMethod;
import com.bookshop.report.SalesReport;
import com.bookshop.shipping.Address;
import com.bookshop.shipping.ShippingCalculator;
import java.math.BigDecimal;
import java.util.ArrayList;
import java.util.List;
import java.util.Optional;

/** Checkout: knows every other part of the shop. */
public class OrderService {
    private final Catalog catalog;
    private final CustomerRepository customers;
    private final Inventory inventory;
    private final PaymentGateway gateway;
    private final ShippingCalculator shipping;
    private final InvoicePrinter printer;
    private final OrderFactory factory;
    private final SalesReport salesReport;
    private final List<Order> placed = new ArrayList<>();

    public OrderService(Catalog catalog, CustomerRepository customers, Inventory inventory, PaymentGateway gateway,
            ShippingCalculator shipping, InvoicePrinter printer, OrderFactory factory, SalesReport salesReport) {
        this.catalog = catalog;
        this.customers = customers;
        this.inventory = inventory;
        this.gateway = gateway;
        this.shipping = shipping;
        this.printer = printer;
        this.factory = factory;
        this.salesReport = salesReport;
    }

    public Optional<String> placeOrder(String customerId, String isbn, int quantity, PaymentMethod payment,
            boolean express) {
        Optional<Customer> customer = this.customers.findById(customerId);
        if (customer.isEmpty()) {
            return Optional.empty();
        }
        Optional<Book> book = this.catalog.findByIsbn(isbn);
        if (book.isEmpty()) {
            return Optional.empty();
        }
        if (!this.inventory.reserve(isbn, quantity)) {
            return Optional.empty();
        }
        Address destination = customer.get().getAddress();
        Order order = this.factory.create(customer.get(), book.get(), quantity, destination, false, null, null,
                express);
        BigDecimal net = order.subtotal();
        BigDecimal tax = net.multiply(new BigDecimal("0.19"));
        BigDecimal postage = this.shipping.quote(destination, 400 * quantity, express, false);
        BigDecimal total = net.add(tax).add(postage);
        if (!this.gateway.charge(payment, total)) {
            return Optional.empty();
        }
        order.markAs(OrderStatus.PAID);
        this.placed.add(order);
        this.salesReport.record(order);
        return Optional.of(this.printer.print(order));
    }

    public BigDecimal grossPrice(Book book) {
        return book.price().add(book.price().multiply(new BigDecimal("0.19")));
    }

    public BigDecimal vatShare(BigDecimal gross) {
        BigDecimal rate = new BigDecimal("0.19");
        return gross.multiply(rate).divide(BigDecimal.ONE.add(rate), 2, java.math.RoundingMode.HALF_UP);
    }

    public List<Order> getPlaced() {
        return this.placed;
    }
}
