package com.bookshop.order;

import java.math.BigDecimal;

/** Renders an order as a plain-text invoice. */
public class InvoicePrinter {

    public String print(Order order) {
        StringBuilder out = new StringBuilder();
        out.append("Invoice ").append(order.getId()).append('\n');
        for (Order.Line item : order.getLines()) {
            out.append(formatLine(item)).append('\n');
        }
        out.append("Total: ").append(order.subtotal()).append('\n');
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
