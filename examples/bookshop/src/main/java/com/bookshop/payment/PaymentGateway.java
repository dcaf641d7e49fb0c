package com.bookshop.payment;

import java.math.BigDecimal;
import java.math.RoundingMode;
import java.util.ArrayList;
import java.util.List;

/** Talks to the payment provider; the currency is spelled out everywhere. */
public class PaymentGateway {
    private final List<String> journal = new ArrayList<>();

    public boolean charge(PaymentMethod method, BigDecimal amount) {
        String receiptNumber = "R-" + System.nanoTime();
        boolean ok = method.authorize(amount, "EUR");
        this.journal.add(method.describe() + ": " + format(amount) + (ok ? ", ok" : ", declined"));
        return ok;
    }

    public BigDecimal refund(BigDecimal amount) {
        this.journal.add(String.join(" ", "refund", amount.toPlainString(), "EUR"));
        return amount.negate();
    }

    public String format(BigDecimal amount) {
        return String.format("%s %s", amount.setScale(2, RoundingMode.HALF_UP), "EUR");
    }

    public List<String> getJournal() {
        return this.journal;
    }
}
