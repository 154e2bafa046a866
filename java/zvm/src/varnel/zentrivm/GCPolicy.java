package varnel.zentrivm;

/** A collection policy of the virtual machine, one object per policy. */
public class GCPolicy {
    private long backPtr;

    static {
        System.loadLibrary("zvm");
    }

    private GCPolicy() {}

    private native String getName0();

    public String getName() {
        return getName0();
    }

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

    public Object[] getPropertyChoices(int index) {
        Object[] choices = new Object[numPropertyChoices0(index)];
        setPropertyChoices0(index, choices);
        return choices;
    }

    @Override
    public String toString() {
        return "GCPolicy(" + getName() + ")";
    }
}
