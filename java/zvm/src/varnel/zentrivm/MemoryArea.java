package varnel.zentrivm;

/**
 * One memory area of the virtual machine. Objects are made by the natives
 * only, one per area, and stay bound to the area's record through backPtr.
 */
public class MemoryArea {
    private long backPtr;

    static {
        System.loadLibrary("zvm");
        init();
    }

    MemoryArea() {}

    private static native void init();

    public native long minWords();
    public native long maxWords();
    public native long usableWords();
    public native long freeWords();
    public native long totalWords();
    public native long maxAllocation();
    public native long fragmentationPercent();

    private native String getName0();

    public String getName() {
        return getName0();
    }

    /** The machine's status text of this area, or null. */
    public native String status();

    /** The sub-areas, or null when there are none. */
    public native MemoryArea[] subAreas();

    public static native MemoryArea[] topAreas();

    private native int numProperties0();
    private native String getPropertyName0(int index);
    private native Class<?> getPropertyType0(int index);
    private native boolean getPropertyReadOnly0(int index);
    private native Object getObjectProperty0(int index);
    private native boolean setObjectProperty0(int index, Object value);
    private native int numPropertyChoices0(int index);
    private native void setPropertyChoices0(int index, Object[] choices);

    public int numProperties() {
        return numProperties0();
    }

    public String getPropertyName(int index) {
        return getPropertyName0(index);
    }

    public Class<?> getPropertyType(int index) {
        return getPropertyType0(index);
    }

    public boolean isPropertyReadOnly(int index) {
        return getPropertyReadOnly0(index);
    }

    public Object getProperty(int index) {
        return getObjectProperty0(index);
    }

    /** False when the machine refuses the value or the index is out of range. */
    public boolean setProperty(int index, Object value) {
        return setObjectProperty0(index, value);
    }

    public int numPropertyChoices(int index) {
        return numPropertyChoices0(index);
    }

    /** The values the property may take; empty when it names none. */
    public Object[] getPropertyChoices(int index) {
        Object[] choices = new Object[numPropertyChoices0(index)];
        setPropertyChoices0(index, choices);
        return choices;
    }

    /** Fills the given array with the choices, as far as both go. */
    public void getPropertyChoices(int index, Object[] into) {
        setPropertyChoices0(index, into);
    }

    @Override
    public String toString() {
        return getClass().getSimpleName() + "(" + getName() + ")";
    }
}
