// The header entries of Type 1 fonts, CID-keyed fonts and CMaps.
public class PSFileParser {
    static { System.loadLibrary("tessel"); }
    public native int parseFile(String path, String[] out);
    public native int parseCID(String path, String[] out);
    public native int parseCMap(String path, String[] out);
}
