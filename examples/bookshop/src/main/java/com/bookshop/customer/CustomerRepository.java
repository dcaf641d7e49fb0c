package com.bookshop.customer;

import java.util.Optional;

/** Where customers are stored. */
public interface CustomerRepository {
    Optional<Customer> findById(String id);

    void save(Customer customer);
}
