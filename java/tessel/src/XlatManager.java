// The translation-table directory of the converters.
public class XlatManager {
    static { System.loadLibrary("tessel"); }
    public native void setpath(String directories);
    public native String getXStr();
    public native String GetPlatformDefaultPath();
}
