package com.bookshop.shipping;

import java.math.BigDecimal;

/** Quotes shipping costs; every new rule became another branch. */
public class ShippingCalculator {

    public BigDecimal quote(Address destination, int weightGrams, boolean express, boolean giftWrap) {
        BigDecimal cost;
        if (destination.isDomestic()) {
            if (weightGrams < 500) {
                cost = new BigDecimal("2.50");
            } else if (weightGrams < 2000) {
                cost = new BigDecimal("4.90");
            } else {
                cost = new BigDecimal("6.90");
            }
        } else if ("AT".equals(destination.country()) || "CH".equals(destination.country())) {
            cost = weightGrams < 1000 ? new BigDecimal("8.00") : new BigDecimal("12.00");
        } else {
            switch (destination.country()) {
                case "US":
                case "CA":
                    cost = new BigDecimal("19.00");
                    break;
                case "GB":
                    cost = new BigDecimal("14.00");
                    break;
                default:
                    cost = new BigDecimal("16.00");
            }
        }
        if (express && weightGrams < 5000) {
            cost = cost.add(new BigDecimal("7.50"));
        }
        if (giftWrap) {
            cost = cost.add(new BigDecimal("1.50"));
        }
        return cost;
    }
}
