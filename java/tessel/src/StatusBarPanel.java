// A status line; the command-line front end prints each status it is given.
import java.util.ArrayList;
import java.util.List;

public class StatusBarPanel {
    public final List<String> shown = new ArrayList<>();
    public boolean echo = false;

    public void displayStatus(String text) {
        shown.add(text);
        if (echo) System.out.println(text);
    }
}
