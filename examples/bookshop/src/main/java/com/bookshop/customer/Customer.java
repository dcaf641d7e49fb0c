package com.bookshop.customer;

import com.bookshop.shipping.Address;

/** A registered buyer. */
public class Customer {
    private final String id;
    private final String name;
    private final String email;
    private Address address;

    public Customer(String id, String name, String email, Address address) {
        this.id = id;
        this.name = name;
        this.email = email;
        this.address = address;
    }

    public String getId() {
        return this.id;
    }

    public String getName() {
        return this.name;
    }

    public String getEmail() {
        return this.email;
    }

    public Address getAddress() {
        return this.address;
    }

    public void moveTo(Address newAddress) {
        this.address = newAddress;
    }
}
