package com.bookshop.order;

/** Where an order is in its life. */
public enum OrderStatus {
    NEW,
    PAID,
    SHIPPED,
    CANCELLED
}
