package com.bookshop.catalog;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Optional;

/** All books on sale, indexed by ISBN. */
public class Catalog {
    private final Map<String, Book> books = new LinkedHashMap<>();

    public void add(Book book) {
        this.books.put(book.isbn(), book);
    }

    public Optional<Book> findByIsbn(String isbn) {
        return Optional.ofNullable(this.books.get(isbn));
    }

    public List<Book> findByGenre(Genre genre) {
        List<Book> result = new ArrayList<>();
        for (Book book : this.books.values()) {
            if (book.genre() == genre) {
                result.add(book);
            }
        }
        return result;
    }

    public int size() {
        return this.books.size();
    }
}
