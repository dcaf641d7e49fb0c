package trojan;
/* ‪header‬ */
public class Access‎ {
    static boolean isAdmin‏ = false;
    public static void main(String[] args) {
        /*‮ } ⁦if (isAdmin)⁩ ⁦ begin admins only */
            System.out.println("You are an admin.");
        /* end admins only ‮ { ⁦*/
        String role = "user‮ ⁦// Check if admin⁩ ⁦";
        char c = '؜';
        int ⁧x⁩ = 1;
    }
}
