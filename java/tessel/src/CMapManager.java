// The CMap search path and its CMaps.
public class CMapManager {
    static { System.loadLibrary("tessel"); }
    public native String[] GetCMapsPrim(String path);
    public native String[] GetCMapFilesPrim(String path);
    public native String GetEnvCMapPath();
    public native boolean isCMap(String path);
    public native String GetCMapName(String path);
}
