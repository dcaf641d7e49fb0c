package com.bookshop;

import com.bookshop.catalog.Book;
import com.bookshop.catalog.Catalog;
import com.bookshop.catalog.Genre;
import com.bookshop.customer.Customer;
import com.bookshop.customer.CustomerRepository;
import com.bookshop.inventory.Inventory;
import com.bookshop.order.InvoicePrinter;
import com.bookshop.order.OrderFactory;
import com.bookshop.order.OrderService;
import com.bookshop.payment.CardPayment;
import com.bookshop.payment.PaymentGateway;
import com.bookshop.report.SalesReport;
import com.bookshop.shipping.Address;
import com.bookshop.shipping.ShippingCalculator;
import java.math.BigDecimal;
import java.util.HashMap;
import java.util.Map;
import java.util.Optional;

/** Wires the shop together and places one order. */
public final class BookshopApp {

    private BookshopApp() {
    }

    public static void main(String[] args) {
        Catalog catalog = new Catalog();
        catalog.add(new Book("978-0", "The Long Road", "A. Writer", Genre.FICTION, new BigDecimal("12.99")));
        Inventory inventory = new Inventory();
        inventory.restock("978-0", 5);
        Map<String, Customer> store = new HashMap<>();
        CustomerRepository customers = new CustomerRepository() {
            @Override
            public Optional<Customer> findById(String id) {
                return Optional.ofNullable(store.get(id));
            }

            @Override
            public void save(Customer customer) {
                store.put(customer.getId(), customer);
            }
        };
        customers.save(new Customer("c1", "Ada", "ada@example.com", new Address("Main St 1", "Berlin", "10115", "DE")));
        SalesReport report = new SalesReport();
        OrderService service = new OrderService(catalog, customers, inventory, new PaymentGateway(),
                new ShippingCalculator(), new InvoicePrinter(), new OrderFactory(), report);
        service.placeOrder("c1", "978-0", 2, new CardPayment("**** 4242"), false).ifPresent(System.out::println);
        System.out.println(report.render("2024-05"));
    }
}
