package com.bookshop.report;

import com.bookshop.catalog.Genre;
import com.bookshop.order.Order;
import java.math.BigDecimal;
import java.util.ArrayList;
import java.util.EnumMap;
import java.util.List;
import java.util.Map;

/** Collects paid orders and prints the monthly sales report. */
public class SalesReport {
    private final List<Order> orders = new ArrayList<>();

    public void record(Order order) {
        this.orders.add(order);
    }

    public String render(String month) {
        StringBuilder out = new StringBuilder();
        out.append("Sales report for ").append(month).append('\n');
        out.append("==============================\n");
        int orderCount = 0;
        int bookCount = 0;
        BigDecimal revenue = BigDecimal.ZERO;
        BigDecimal largest = BigDecimal.ZERO;
        Map<Genre, Integer> perGenre = new EnumMap<>(Genre.class);
        Map<Genre, BigDecimal> revenuePerGenre = new EnumMap<>(Genre.class);
        for (Order order : this.orders) {
            orderCount++;
            BigDecimal subtotal = order.subtotal();
            revenue = revenue.add(subtotal);
            if (subtotal.compareTo(largest) > 0) {
                largest = subtotal;
            }
            for (Order.Line item : order.getLines()) {
                bookCount += item.getQuantity();
                Genre genre = item.getBook().genre();
                perGenre.merge(genre, item.getQuantity(), Integer::sum);
                revenuePerGenre.merge(genre, item.total(), BigDecimal::add);
            }
        }
        out.append("Orders: ").append(orderCount).append('\n');
        out.append("Books sold: ").append(bookCount).append('\n');
        out.append("Revenue: ").append(revenue).append('\n');
        out.append("Largest order: ").append(largest).append('\n');
        if (orderCount > 0) {
            BigDecimal average = revenue.divide(BigDecimal.valueOf(orderCount), 2, java.math.RoundingMode.HALF_UP);
            out.append("Average order: ").append(average).append('\n');
        }
        out.append('\n');
        out.append("By genre\n");
        out.append("--------\n");
        for (Genre genre : Genre.values()) {
            Integer copies = perGenre.get(genre);
            if (copies == null) {
                continue;
            }
            out.append(String.format("%-10s", genre.name()));
            out.append(' ');
            out.append(copies);
            out.append(" copies, ");
            out.append(revenuePerGenre.get(genre));
            out.append('\n');
        }
        out.append('\n');
        out.append("Order lines\n");
        out.append("-----------\n");
        for (Order order : this.orders) {
            out.append(order.getId()).append(' ').append(order.getCustomer().getName()).append('\n');
            for (Order.Line item : order.getLines()) {
                out.append("  ").append(formatLine(item)).append('\n');
            }
        }
        out.append('\n');
        out.append("End of report\n");
        return out.toString();
    }

    private String formatLine(Order.Line item) {
        StringBuilder line = new StringBuilder();
        line.append(item.getTitle());
        line.append(" x ");
        line.append(item.getQuantity());
        line.append(" @ ");
        line.append(item.getUnitPrice());
        BigDecimal lineTotal = item.total();
        line.append(" = ").append(lineTotal);
        return line.toString();
    }
}
