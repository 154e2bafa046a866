package varnel.zentrivm;

/**
 * A GCPolicy without its backPtr field, put ahead of the real class by the
 * test of a failed GCArea.init: the lookup of that field fails, and the
 * class initialisation must fail with NoSuchFieldError and nothing else.
 */
public class GCPolicy {
    private GCPolicy() {}
}
