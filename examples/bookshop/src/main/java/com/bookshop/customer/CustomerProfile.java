package com.bookshop.customer;

import com.bookshop.catalog.Genre;
import java.time.LocalDate;

/**
 * Marketing preferences, loyalty points and login history kept side by side:
 * each method touches its own field and nothing else.
 */
public class CustomerProfile {
    private boolean newsletterSubscribed;
    private int loyaltyPoints;
    private Genre favoriteGenre;
    private LocalDate lastLogin;

    public boolean isNewsletterSubscribed() {
        return this.newsletterSubscribed;
    }

    public int addLoyaltyPoints(int points) {
        this.loyaltyPoints += points;
        return this.loyaltyPoints;
    }

    public Genre recommendGenre() {
        return this.favoriteGenre == null ? Genre.FICTION : this.favoriteGenre;
    }

    public boolean loggedInSince(LocalDate day) {
        return this.lastLogin != null && !this.lastLogin.isBefore(day);
    }
}
