package com.bookshop.payment;

import java.math.BigDecimal;

/** A way to pay; the gateway does not care which. */
public interface PaymentMethod {
    boolean authorize(BigDecimal amount, String currency);

    String describe();
}
