package com.bookshop.catalog;

/** The shelves a book can be filed under. */
public enum Genre {
    FICTION,
    SCIENCE,
    HISTORY,
    CHILDREN,
    COOKING;

    public boolean isForYoungReaders() {
        return this == CHILDREN;
    }
}
