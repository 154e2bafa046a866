package zvmmodel;

/**
 * Control of the model virtual machine the tests run libzvm against: builds
 * area, process and policy records (addresses as longs), sets their values,
 * arms collections and reads the log of the calls libzvm made.
 */
public final class VmModel {
    static {
        System.loadLibrary("zvmmodel");
    }

    private VmModel() {}

    public static native long newArea(String name, boolean collected);
    public static native long newPolicy(String name);
    /** Adds a process to the area's chain and its count. */
    public static native long addProcess(long area, String name, long toDo, long limit);
    /** The count the machine reports, apart from the chain. */
    public static native void setProcessCount(long area, int count);
    /** The address of a text the machine keeps. */
    public static native long text(String text);

    public static native void setSizes(long area, long minWords, long maxWords);
    public static native void setUsage(long area, long usable, long free, long total, long maxAllocation);
    /** A negative percentage removes the area's fragmentation function. */
    public static native void setFragmentation(long area, long percent);
    /** Adds a sub-area to the parent's chain and its count. */
    public static native void addSubArea(long parent, long child);
    public static native void setSubAreaCount(long area, int count);
    public static native void setTopArea(long area);
    /** Status text of an area or process; null for none. */
    public static native void setStatus(long record, String status);
    public static native void setCollectionCount(long area, long count);
    public static native void setPolicy(long area, long policy);

    /** A property of an area or policy; its index. */
    public static native int addProperty(long owner, String name, String signature, boolean readOnly, long value);
    /** The property's choices; the machine ends the list with a null word. */
    public static native void setChoices(long owner, int index, long[] choices);
    public static native long propertyValue(long owner, int index);

    public static native void addClassFigures(long area, long first, long second, Class<?> type);

    /** What the next collections of the area do. */
    public static native void setCollection(long area, boolean vmHoldsLock, boolean completed,
                                            long usableAfter, long freeAfter, int sleepMillis);
    /** Collects one area (0: every armed area). */
    public static native void collect(long area, int flag1, int flag2);

    public static native void setNumCPUs(int count);

    /** The log lines since the last call. */
    public static native String[] takeLog();
}
