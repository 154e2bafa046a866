// The library's version.
public class fqlVersion {
    static { System.loadLibrary("tessel"); }
    public native String build();
    public native String date();
}
