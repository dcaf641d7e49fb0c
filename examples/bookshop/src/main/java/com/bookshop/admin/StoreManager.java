package com.bookshop.admin;

import com.bookshop.catalog.Book;
import com.bookshop.catalog.Genre;
import java.math.BigDecimal;
import java.time.LocalDate;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/** The back office: staff, opening hours, promotions, suppliers and more, all in one place. */
public class StoreManager {
    private String storeName;
    private String managerEmail;
    private int openingHour;
    private int closingHour;
    private final List<String> staff = new ArrayList<>();
    private final Map<String, BigDecimal> promotions = new HashMap<>();
    private final List<String> suppliers = new ArrayList<>();
    private final Map<Genre, Integer> shelfSpace = new HashMap<>();
    private LocalDate lastInventoryCheck;
    private BigDecimal monthlyBudget = BigDecimal.ZERO;
    private boolean holidayMode;
    private final List<String> auditLog = new ArrayList<>();

    public String getStoreName() {
        return this.storeName;
    }

    public void rename(String name) {
        this.storeName = name;
        this.auditLog.add("renamed to " + name);
    }

    public String getManagerEmail() {
        return this.managerEmail;
    }

    public void setManagerEmail(String email) {
        this.managerEmail = email;
    }

    public void setOpeningHours(int open, int close) {
        this.openingHour = open;
        this.closingHour = close;
    }

    public boolean isOpenAt(int hour) {
        return !this.holidayMode && hour >= this.openingHour && hour < this.closingHour;
    }

    public void hire(String person) {
        this.staff.add(person);
        this.auditLog.add("hired " + person);
    }

    public void dismiss(String person) {
        this.staff.remove(person);
        this.auditLog.add("dismissed " + person);
    }

    public int staffCount() {
        return this.staff.size();
    }

    public void startPromotion(String code, BigDecimal discount) {
        this.promotions.put(code, discount);
    }

    public void endPromotion(String code) {
        this.promotions.remove(code);
    }

    public BigDecimal discountFor(String code) {
        return this.promotions.getOrDefault(code, BigDecimal.ZERO);
    }

    public BigDecimal discountedPrice(Book book, String code) {
        return book.price().subtract(discountFor(code));
    }

    public void addSupplier(String supplier) {
        this.suppliers.add(supplier);
    }

    public List<String> getSuppliers() {
        return this.suppliers;
    }

    public void assignShelves(Genre genre, int shelves) {
        this.shelfSpace.put(genre, shelves);
    }

    public int shelvesFor(Genre genre) {
        return this.shelfSpace.getOrDefault(genre, 0);
    }

    public void recordInventoryCheck(LocalDate day) {
        this.lastInventoryCheck = day;
    }

    public boolean inventoryCheckDue(LocalDate today) {
        return this.lastInventoryCheck == null || this.lastInventoryCheck.plusMonths(1).isBefore(today);
    }

    public void setMonthlyBudget(BigDecimal budget) {
        this.monthlyBudget = budget;
    }

    public boolean canAfford(BigDecimal purchase) {
        return purchase.compareTo(this.monthlyBudget) <= 0;
    }

    public void setHolidayMode(boolean on) {
        this.holidayMode = on;
    }

    public List<String> getAuditLog() {
        return this.auditLog;
    }
}
