package com.bookshop.inventory;

/** How many copies of one book are on the shelf and reserved. */
public class StockLevel {
    private int onHand;
    private int reserved;

    public StockLevel(int onHand) {
        this.onHand = onHand;
    }

    public int available() {
        return this.onHand - this.reserved;
    }

    public boolean reserve(int quantity) {
        if (this.onHand - this.reserved < quantity) {
            return false;
        }
        this.reserved += quantity;
        return true;
    }

    public void ship(int quantity) {
        this.reserved -= quantity;
        this.onHand -= quantity;
    }
}
