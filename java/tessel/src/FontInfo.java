// A font the printer holds: where it lives and its name.
public class FontInfo {
    public int where;
    public String name;

    public FontInfo(int where, String name) {
        this.where = where;
        this.name = name;
    }
}
