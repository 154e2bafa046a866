// The download dialog: it records every message line and every request to
// stay open, and can echo the lines as they come.
import java.util.ArrayList;
import java.util.List;

public class ProgressMonitorDialog {
    public final List<String> lines = new ArrayList<>();
    public int keepOpenCalls = 0;
    public boolean echo = false;

    public void setMessageNL(String text) {
        lines.add(text);
        if (echo) System.out.println(text);
    }

    public void keepOpen() {
        keepOpenCalls++;
        lines.add("<keepOpen>");
    }
}
