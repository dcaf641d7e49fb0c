package com.bookshop.shipping;

/** A postal address. */
public record Address(String street, String city, String postalCode, String country) {

    public boolean isDomestic() {
        return "DE".equals(country);
    }
}
