package com.bookshop.payment;

import java.math.BigDecimal;

/** Pays by credit card. */
public class CardPayment implements PaymentMethod {
    private final String maskedNumber;

    public CardPayment(String maskedNumber) {
        this.maskedNumber = maskedNumber;
    }

    @Override
    public boolean authorize(BigDecimal amount, String currency) {
        return amount.signum() > 0 && currency != null;
    }

    @Override
    public String describe() {
        return "Card " + this.maskedNumber;
    }
}
