package varnel.zentrivm;

/** One process of a collector. A new object stands for the process on every call. */
public class GCProcess {
    private long backPtr;

    static {
        System.loadLibrary("zvm");
    }

    private GCProcess() {}

    private native String getName0();

    public String getName() {
        return getName0();
    }

    /** The machine's status text of this process, or null. */
    public native String status();

    public native long toDo();

    public native long limit();

    @Override
    public String toString() {
        return "GCProcess(" + getName() + ")";
    }
}
