// check: BidiControl thresholds: -
// Stored as UTF-8 with the controls raw: the comment on line 7 shows as a
// closed block before an if, while the compiler reads it all as one comment.
// Dashes — arrows ← and Arabic letters (اب) share the controls' lead bytes.
public class Access {
    public static void main(String[] args) {
        /*‮ } ⁦if (isAdmin)⁩ ⁦ begin admins only */ // expect@-: warning 7
            System.out.println("You are an admin.");
        /* end admins only ‮ { ⁦*/
        String mark = "a؜b";
    }
}
