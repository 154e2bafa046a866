package varnel.zentrivm;

/**
 * A garbage-collected memory area. Threads that wait for a collection wait
 * on {@link #lock}; they are woken after every completed collection.
 */
public class GCArea extends MemoryArea {
    /** Held by the collector for the length of each collection. */
    public static final Object lock;

    static {
        // The natives cache the lock in init, so it is set first.
        lock = new Object();
        init();
    }

    private GCArea() {}

    private static native void init();

    /** Collections of this area so far. */
    public native long gcCount();

    private native boolean getNextHistoryEntry0(GCHistoryEntry entry);
    private native GCAreaInfo[] describeContents0();
    private native GCProcess[] processes0();
    private native GCPolicy policy0();

    /** The last collection of this area, or null before the first one. */
    public GCHistoryEntry getNextHistoryEntry() {
        GCHistoryEntry entry = new GCHistoryEntry();
        return getNextHistoryEntry0(entry) ? entry : null;
    }

    /** The classes in this area with their figures, or null when the machine names none. */
    public GCAreaInfo[] describeContents() {
        return describeContents0();
    }

    /** The collector's processes of this area, or null when there are none. */
    public GCProcess[] processes() {
        return processes0();
    }

    public GCPolicy policy() {
        return policy0();
    }

    /** One class in the area and the machine's two figures about it. */
    public class GCAreaInfo {
        public final Class<?> type;
        public final long first;
        public final long second;

        GCAreaInfo(Class<?> type, long first, long second) {
            this.type = type;
            this.first = first;
            this.second = second;
        }

        public GCArea area() {
            return GCArea.this;
        }
    }

    /** One collection: its count, its time in milliseconds and the words it freed and added. */
    public static class GCHistoryEntry {
        public long gcCount;
        public long gcTime;
        public long wordsCollected;
        public long wordsExpanded;
    }
}
