package com.bookshop.catalog;

import java.math.BigDecimal;

/** An immutable catalog entry. */
public record Book(String isbn, String title, String author, Genre genre, BigDecimal price) {

    public Book {
        if (isbn == null || isbn.isBlank()) {
            throw new IllegalArgumentException("isbn is required");
        }
    }

    public boolean isCheaperThan(BigDecimal limit) {
        return price.compareTo(limit) < 0;
    }
}
