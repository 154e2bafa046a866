// The names of a TrueType font.
public class TrueTypeConvNative {
    static { System.loadLibrary("tessel"); }
    public native int parseInfo(String path, String[] out);
}
