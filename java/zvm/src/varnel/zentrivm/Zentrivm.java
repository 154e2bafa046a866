package varnel.zentrivm;

/** The virtual machine as a whole: its threads, processors and collections. */
public final class Zentrivm {
    static {
        System.loadLibrary("zvm");
    }

    private Zentrivm() {}

    /** Asks the threads library for this concurrency level; a refused level stays as it was. */
    public static native void setConcurrency(int level);

    public static native int getConcurrency();

    public static native int numCPUs();

    /** Runs a collection of every collected area; the two flags go to the machine as they are. */
    public static native void gc(boolean flag1, boolean flag2);
}
