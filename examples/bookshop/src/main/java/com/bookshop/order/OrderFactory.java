package com.bookshop.order;

import com.bookshop.catalog.Book;
import com.bookshop.customer.Customer;
import com.bookshop.shipping.Address;

/** Builds orders for the checkout page. */
public class OrderFactory {
    private int sequence;

    public Order create(Customer customer, Book book, int quantity, Address shipTo, boolean giftWrap,
            String couponCode, String note, boolean express) {
        this.sequence++;
        Order order = new Order("ORD-" + this.sequence, customer);
        order.addLine(book, quantity);
        if (shipTo != null && !shipTo.equals(customer.getAddress())) {
            customer.moveTo(shipTo);
        }
        if (giftWrap || express || couponCode != null || note != null) {
            order.markAs(OrderStatus.NEW);
        }
        return order;
    }
}
