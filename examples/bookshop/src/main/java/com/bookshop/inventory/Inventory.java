package com.bookshop.inventory;

import java.util.HashMap;
import java.util.Map;

/** Stock per ISBN. */
public class Inventory {
    private final Map<String, StockLevel> levels = new HashMap<>();

    public void restock(String isbn, int copies) {
        this.levels.put(isbn, new StockLevel(copies));
    }

    public boolean reserve(String isbn, int quantity) {
        StockLevel level = this.levels.get(isbn);
        return level != null && level.reserve(quantity);
    }

    public int available(String isbn) {
        StockLevel level = this.levels.get(isbn);
        return level == null ? 0 : level.available();
    }
}
