import java.lang.reflect.Field;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Objects;

import varnel.zentrivm.GCArea;
import varnel.zentrivm.GCPolicy;
import varnel.zentrivm.GCProcess;
import varnel.zentrivm.MemoryArea;
import varnel.zentrivm.Zentrivm;
import zvmmodel.VmModel;

/**
 * Test driver of libzvm on a real JVM against the model machine: each
 * scenario builds its records, drives the management classes and checks
 * what they report. Prints "ok <scenario>" when every check held; a failed
 * check ends the run with an AssertionError.
 */
public final class ZvmCheck {
    public static void main(String[] args) throws Exception {
        switch (args[0]) {
            case "areas": areas(); break;
            case "properties": properties(); break;
            case "collections": collections(); break;
            case "waiters": waiters(); break;
            case "contents": contents(); break;
            case "init-failure": initFailure(); break;
            case "fatal-class-property": fatalClassProperty(); break;
            case "fatal-set-string": fatalSetString(); break;
            case "fatal-set-primitive": fatalSetPrimitive(); break;
            case "fatal-set-policy": fatalSetPolicy(); break;
            default: throw new IllegalArgumentException("no scenario " + args[0]);
        }
        System.out.println("ok " + args[0]);
    }

    static void expect(boolean condition, String what) {
        if (!condition) throw new AssertionError(what);
    }

    static void same(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual))
            throw new AssertionError(what + ": expected " + expected + ", got " + actual);
    }

    static long backPtr(Object object) throws Exception {
        Class<?> owner = object instanceof MemoryArea ? MemoryArea.class : object.getClass();
        Field field = owner.getDeclaredField("backPtr");
        field.setAccessible(true);
        return field.getLong(object);
    }

    static List<String> names(Object[] objects) {
        List<String> names = new ArrayList<>();
        for (Object object : objects) {
            if (object == null) names.add(null);
            else if (object instanceof MemoryArea) names.add(((MemoryArea) object).getName());
            else names.add(((GCProcess) object).getName());
        }
        return names;
    }

    // ---- areas, sizes, sub-areas, the top area, threads and processors

    static void areas() throws Exception {
        long heap = VmModel.newArea("heap", false);
        long young = VmModel.newArea("young", true);
        long old = VmModel.newArea("old", true);
        long perm = VmModel.newArea("perm", false);
        VmModel.addSubArea(heap, young);
        VmModel.addSubArea(heap, old);
        VmModel.addSubArea(heap, perm);
        VmModel.setTopArea(heap);
        VmModel.setSizes(heap, 1024, 1L << 40);
        VmModel.setUsage(heap, 900, 300, 1000, 256);
        VmModel.setFragmentation(heap, 12);
        VmModel.setFragmentation(young, -1);
        VmModel.setStatus(heap, "expanding");

        MemoryArea[] tops = MemoryArea.topAreas();
        same(1, tops.length, "one top area");
        MemoryArea top = tops[0];
        same("heap", top.getName(), "top area name");
        expect(!(top instanceof GCArea), "plain area is no GCArea");
        expect(MemoryArea.topAreas()[0] == top, "the registered object comes back");
        // The whole address of the record: heap records lie above 4 GiB here.
        same(heap, backPtr(top), "backPtr is the record address");
        System.gc();  // the machine holds the object: it survives a collection
        expect((heap >>> 32) != 0, "record above 4 GiB (address " + Long.toHexString(heap) + ")");

        same(1024L, top.minWords(), "minWords");
        same(1L << 40, top.maxWords(), "maxWords");
        same(900L, top.usableWords(), "usableWords");
        same(300L, top.freeWords(), "freeWords");
        same(1000L, top.totalWords(), "totalWords");
        same(256L, top.maxAllocation(), "maxAllocation");
        same(12L, top.fragmentationPercent(), "fragmentationPercent");
        same("expanding", top.status(), "status text");

        MemoryArea[] subs = top.subAreas();
        same(Arrays.asList("young", "old", "perm"), names(subs), "sub-areas in chain order");
        expect(subs[0] instanceof GCArea && subs[1] instanceof GCArea, "collected areas are GCAreas");
        expect(!(subs[2] instanceof GCArea), "perm is a plain area");
        expect(top.subAreas()[1] == subs[1], "sub-area objects are registered");
        same(0L, subs[0].fragmentationPercent(), "no fragmentation function");
        same(null, subs[0].status(), "no status text");
        same(null, subs[0].subAreas(), "no sub-areas");

        // The machine's count decides, not the chain.
        VmModel.setSubAreaCount(heap, 0);
        same(null, top.subAreas(), "count 0 with a chain");
        VmModel.setSubAreaCount(heap, 2);
        same(Arrays.asList("young", "old"), names(top.subAreas()), "count below the chain");
        VmModel.setSubAreaCount(heap, 5);
        same(Arrays.asList("young", "old", "perm", null, null), names(top.subAreas()), "count past the chain");

        String[] log = VmModel.takeLog();
        same(4L, Arrays.stream(log).filter(l -> l.startsWith("register ")).count(), "one registration per area");
        expect(Arrays.asList(log).containsAll(Arrays.asList("prehook young", "posthook young", "prehook old")),
               "hooks installed on collected areas: " + Arrays.toString(log));

        VmModel.setNumCPUs(6);
        same(6, Zentrivm.numCPUs(), "numCPUs");
        Zentrivm.setConcurrency(4);
        same(4, Zentrivm.getConcurrency(), "concurrency level");
        try {
            Zentrivm.setConcurrency(-1);
            throw new AssertionError("a refused level passed");
        } catch (IllegalArgumentException refused) {
            same(4, Zentrivm.getConcurrency(), "refused level leaves the level");
        }
    }

    // ---- properties of areas and policies

    static void properties() throws Exception {
        long area = VmModel.newArea("tenured", true);
        long lazy = VmModel.newPolicy("lazy");
        long eager = VmModel.newPolicy("eager");
        VmModel.setTopArea(area);
        VmModel.setPolicy(area, lazy);
        int limit = VmModel.addProperty(area, "limit", "I", false, 42);
        VmModel.setChoices(area, limit, new long[] {16, 32, 64});
        int verbose = VmModel.addProperty(area, "verbose", "Z", true, 1);
        int label = VmModel.addProperty(area, "label", "Ljava/lang/String;", false, VmModel.text("old objects"));
        VmModel.setChoices(area, label, new long[] {VmModel.text("a"), VmModel.text("b")});
        int policy = VmModel.addProperty(area, "policy", "Lvarnel/zentrivm/GCPolicy;", false, lazy);
        VmModel.setChoices(area, policy, new long[] {lazy, eager});
        int ratio = VmModel.addProperty(area, "ratio", "D", false, Double.doubleToLongBits(0.75));
        int sweep = VmModel.addProperty(area, "sweep", "J", false, -5);
        VmModel.setChoices(area, sweep, new long[] {0, 5});
        int note = VmModel.addProperty(area, "note", "Ljava/lang/String;", true, 0);
        int count = note + 1;

        GCArea tenured = (GCArea) MemoryArea.topAreas()[0];
        same(count, tenured.numProperties(), "property count");
        same(Arrays.asList("limit", "verbose", "label", "policy", "ratio", "sweep", "note"),
             Arrays.asList(tenured.getPropertyName(0), tenured.getPropertyName(1), tenured.getPropertyName(2),
                           tenured.getPropertyName(3), tenured.getPropertyName(4), tenured.getPropertyName(5),
                           tenured.getPropertyName(6)), "property names");
        same(Arrays.asList(int.class, boolean.class, String.class, GCPolicy.class, double.class, long.class),
             Arrays.asList(tenured.getPropertyType(limit), tenured.getPropertyType(verbose),
                           tenured.getPropertyType(label), tenured.getPropertyType(policy),
                           tenured.getPropertyType(ratio), tenured.getPropertyType(sweep)), "property types");
        expect(!tenured.isPropertyReadOnly(limit) && tenured.isPropertyReadOnly(verbose), "read-only flags");

        // Out of range: the count itself and a negative index.
        for (int index : new int[] {count, -1, Integer.MAX_VALUE}) {
            same(null, tenured.getPropertyName(index), "name at " + index);
            same(null, tenured.getPropertyType(index), "type at " + index);
            expect(tenured.isPropertyReadOnly(index), "read-only at " + index);
            same(0, tenured.numPropertyChoices(index), "choices at " + index);
            same(null, tenured.getProperty(index), "value at " + index);
            expect(!tenured.setProperty(index, 1), "set at " + index);
        }

        same(42, tenured.getProperty(limit), "int value");
        same(Boolean.TRUE, tenured.getProperty(verbose), "boolean value");
        same("old objects", tenured.getProperty(label), "string value");
        same(0.75, tenured.getProperty(ratio), "double value");
        same(-5L, tenured.getProperty(sweep), "long value");
        same(null, tenured.getProperty(note), "null text");
        GCPolicy first = (GCPolicy) tenured.getProperty(policy);
        same("lazy", first.getName(), "policy value");
        expect(tenured.getProperty(policy) == first, "a policy read twice is the same object");
        expect(tenured.policy() == first, "the area's policy is that object");
        same(lazy, backPtr(first), "policy backPtr");

        VmModel.takeLog();
        expect(tenured.setProperty(limit, 64), "set int");
        same(64L, VmModel.propertyValue(area, limit), "int stored");
        expect(!tenured.setProperty(verbose, false), "read-only refused");
        same(1L, VmModel.propertyValue(area, verbose), "read-only kept");
        expect(tenured.setProperty(ratio, 0.5), "set double");
        same(Double.doubleToLongBits(0.5), VmModel.propertyValue(area, ratio), "double stored");
        same(Arrays.asList("write tenured 0 64", "write tenured 1 0",
                           "write tenured 4 " + Double.doubleToLongBits(0.5)),
             Arrays.asList(VmModel.takeLog()), "writer calls");

        same(Arrays.asList(16, 32, 64), Arrays.asList(tenured.getPropertyChoices(limit)), "int choices");
        same(Arrays.asList("a", "b"), Arrays.asList(tenured.getPropertyChoices(label)), "string choices");
        same(0, tenured.numPropertyChoices(sweep), "first choice null");
        same(0, tenured.numPropertyChoices(verbose), "no choices");
        Object[] untouched = {"x", "y"};
        tenured.getPropertyChoices(sweep, untouched);
        same(Arrays.asList("x", "y"), Arrays.asList(untouched), "null first choice stores nothing");
        Object[] shorter = new Object[2];
        tenured.getPropertyChoices(limit, shorter);
        same(Arrays.asList(16, 32), Arrays.asList(shorter), "choices into a shorter array");
        Object[] policies = tenured.getPropertyChoices(policy);
        expect(policies[0] == first, "policy choice is the registered object");
        GCPolicy second = (GCPolicy) policies[1];
        same("eager", second.getName(), "second policy choice");

        expect(tenured.setProperty(policy, second), "set policy");
        same(eager, VmModel.propertyValue(area, policy), "policy stored as its record");
        expect(tenured.getProperty(policy) == second, "policy read back");
        expect(tenured.setProperty(policy, null), "set no policy");
        same(0L, VmModel.propertyValue(area, policy), "no policy stored as 0");
        same(null, tenured.getProperty(policy), "no policy read back");

        // A policy has properties of its own, through its own words.
        int threshold = VmModel.addProperty(eager, "threshold", "S", false, 7);
        same(1, second.numProperties(), "policy property count");
        same("threshold", second.getPropertyName(threshold), "policy property name");
        same(short.class, second.getPropertyType(threshold), "policy property type");
        same((short) 7, second.getProperty(threshold), "policy property value");
        expect(second.setProperty(threshold, (short) 9), "set policy property");
        same(9L, VmModel.propertyValue(eager, threshold), "policy property stored");
        same(null, second.getPropertyName(1), "policy name at the count");
        expect(second.isPropertyReadOnly(1), "policy read-only at the count");
        same(0, first.numProperties(), "policy without properties");
    }

    // ---- collections: the hook matrix and the history

    static final class Case {
        final boolean vmHoldsLock;
        final boolean completed;
        final long usableAfter;
        final long freeAfter;

        Case(boolean vmHoldsLock, boolean completed, long usableAfter, long freeAfter) {
            this.vmHoldsLock = vmHoldsLock;
            this.completed = completed;
            this.usableAfter = usableAfter;
            this.freeAfter = freeAfter;
        }

        @Override
        public String toString() {
            return "vmHoldsLock=" + vmHoldsLock + " completed=" + completed;
        }
    }

    static void collections() throws Exception {
        long young = VmModel.newArea("young", true);
        VmModel.setTopArea(young);
        VmModel.setUsage(young, 1000, 100, 1000, 50);
        VmModel.setCollectionCount(young, 5);
        GCArea area = (GCArea) MemoryArea.topAreas()[0];
        same(null, area.getNextHistoryEntry(), "never collected");

        Case[] cases = {
            new Case(false, true, 1200, 700),
            new Case(true, true, 900, 200),
            new Case(false, false, 950, 600),
            new Case(true, false, 990, 10),
        };
        long usable = 1000, free = 100;
        for (Case c : cases) {
            VmModel.setCollection(young, c.vmHoldsLock, c.completed, c.usableAfter, c.freeAfter, 30);
            long countBefore = area.gcCount();
            long before = System.currentTimeMillis();
            VmModel.takeLog();
            Zentrivm.gc(true, false);
            same(Arrays.asList("gc all 1 0", "collect young held=1", "after young held=0"),
                 Arrays.asList(VmModel.takeLog()), "collection " + c);
            expect(!Thread.holdsLock(GCArea.lock), "lock free after " + c);
            same(countBefore + 1, area.gcCount(), "count after " + c);

            GCArea.GCHistoryEntry entry = area.getNextHistoryEntry();
            expect(entry != null, "history after " + c);
            same(countBefore, entry.gcCount, "history count " + c);
            if (c.completed) {
                expect(entry.gcTime >= 30 && entry.gcTime < 60000, "duration " + entry.gcTime + " " + c);
                same(c.freeAfter - free, entry.wordsCollected, "words collected " + c);
                same(c.usableAfter - usable, entry.wordsExpanded, "words expanded " + c);
            } else {
                // An unfinished collection leaves its start values.
                expect(entry.gcTime >= before - 1000 && entry.gcTime <= System.currentTimeMillis() + 1000,
                       "start time " + entry.gcTime + " " + c);
                same(free, entry.wordsCollected, "free words at the start " + c);
                same(usable, entry.wordsExpanded, "usable words at the start " + c);
            }
            GCArea.GCHistoryEntry again = area.getNextHistoryEntry();
            same(entry.gcCount, again.gcCount, "history is not cleared");
            usable = c.usableAfter;
            free = c.freeAfter;
        }
    }

    // ---- waiters on the lock are woken after completed collections only

    static volatile boolean stop;

    static void waiters() throws Exception {
        long young = VmModel.newArea("young", true);
        VmModel.setTopArea(young);
        VmModel.setUsage(young, 1000, 100, 1000, 50);
        GCArea area = (GCArea) MemoryArea.topAreas()[0];
        final long target = area.gcCount() + 3;
        final List<Long> wakeups = new ArrayList<>();
        final int[] waiting = {0};
        Thread[] waiters = new Thread[2];
        for (int i = 0; i < waiters.length; ++i) {
            waiters[i] = new Thread(() -> {
                synchronized (GCArea.lock) {
                    waiting[0]++;
                    try {
                        do {
                            GCArea.lock.wait();
                            wakeups.add(area.gcCount());
                        } while (area.gcCount() < target && !stop);
                    } catch (InterruptedException e) {
                        throw new AssertionError(e);
                    }
                }
            });
            waiters[i].setDaemon(true);  // a failed check must not leave the JVM waiting for them
            waiters[i].start();
        }
        // Both are in wait() once both have counted themselves under the lock.
        for (long deadline = System.currentTimeMillis() + 10000;;) {
            synchronized (GCArea.lock) {
                if (waiting[0] == waiters.length) break;
            }
            expect(System.currentTimeMillis() < deadline, "waiters did not start");
            Thread.sleep(5);
        }
        VmModel.setCollection(young, false, false, 1000, 100, 0);
        Zentrivm.gc(false, false);
        Thread.sleep(200);  // room for a wrongly woken waiter to show itself
        VmModel.setCollection(young, true, true, 1000, 100, 0);
        Zentrivm.gc(false, false);
        Thread.sleep(200);
        synchronized (GCArea.lock) {
            same(Arrays.asList(), new ArrayList<>(wakeups), "no wakeup before a completed collection");
        }
        VmModel.setCollection(young, false, true, 1000, 100, 0);
        Zentrivm.gc(false, true);
        for (Thread waiter : waiters) waiter.join(10000);
        stop = true;
        synchronized (GCArea.lock) {
            GCArea.lock.notifyAll();
        }
        for (Thread waiter : waiters) {
            waiter.join(10000);
            expect(!waiter.isAlive(), "waiter still waiting");
        }
        same(Arrays.asList(target, target), wakeups, "each waiter woken once by the completed collection");
        Thread taker = new Thread(() -> {
            synchronized (GCArea.lock) {
                stop = true;
            }
        });
        taker.setDaemon(true);
        taker.start();
        taker.join(10000);
        expect(!taker.isAlive(), "lock free for another thread");
    }

    // ---- class figures, processes, policies

    static void contents() throws Exception {
        long young = VmModel.newArea("young", true);
        long empty = VmModel.newArea("empty", true);
        long root = VmModel.newArea("root", false);
        VmModel.addSubArea(root, young);
        VmModel.addSubArea(root, empty);
        VmModel.setTopArea(root);
        VmModel.addClassFigures(young, 5, 50, String.class);
        VmModel.addClassFigures(young, 0, 99, Integer.class);
        VmModel.addClassFigures(young, 7, 0xFFFFFFFFL, Long.class);
        long mark = VmModel.addProcess(young, "mark", 10, 100);
        VmModel.addProcess(young, "sweep", 20, 200);
        VmModel.setStatus(mark, "marking");
        long policy = VmModel.newPolicy("steady");
        VmModel.setPolicy(young, policy);

        MemoryArea[] subs = MemoryArea.topAreas()[0].subAreas();
        GCArea area = (GCArea) subs[0];
        GCArea none = (GCArea) subs[1];

        GCArea.GCAreaInfo[] infos = area.describeContents();
        same(2, infos.length, "classes with a non-zero first figure");
        same(String.class, infos[0].type, "first class");
        same(5L, infos[0].first, "first figure");
        same(50L, infos[0].second, "second figure");
        same(Long.class, infos[1].type, "second class");
        same(0xFFFFFFFFL, infos[1].second, "figure widened without sign");
        expect(infos[0].area() == area && infos[1].area() == area, "infos of this area");
        same(null, none.describeContents(), "no figures");

        GCProcess[] processes = area.processes();
        same(Arrays.asList("mark", "sweep"), names(processes), "processes in chain order");
        same("marking", processes[0].status(), "process status");
        same(null, processes[1].status(), "process without status");
        same(10L, processes[0].toDo(), "toDo");
        same(200L, processes[1].limit(), "limit");
        expect(area.processes()[0] != processes[0], "a new process object on every call");
        same(null, none.processes(), "no processes");
        VmModel.setProcessCount(young, 3);
        same(Arrays.asList("mark", "sweep", null), names(area.processes()), "count past the chain");
        VmModel.setProcessCount(young, 0);
        same(null, area.processes(), "count 0 with a chain");

        same("steady", area.policy().getName(), "area policy");
        expect(area.policy() == area.policy(), "policy registered");
        same(null, none.policy(), "no policy");
    }

    // ---- a failed lookup in init leaves its own exception, nothing more

    static void initFailure() {
        try {
            MemoryArea.topAreas();
            throw new AssertionError("init passed without GCPolicy.backPtr");
        } catch (NoSuchFieldError missing) {
            expect(String.valueOf(missing.getMessage()).contains("GCPolicy.backPtr"), "the missing field: " + missing);
        }
    }

    // ---- type mismatches end the virtual machine

    static GCArea areaWith(String signature, long value) {
        long area = VmModel.newArea("odd", true);
        VmModel.addProperty(area, "odd", signature, false, value);
        VmModel.setTopArea(area);
        return (GCArea) MemoryArea.topAreas()[0];
    }

    static void fatalClassProperty() {
        areaWith("Ljava/util/Date;", 0).getProperty(0);
    }

    static void fatalSetString() {
        areaWith("Ljava/lang/String;", VmModel.text("text")).setProperty(0, "other");
    }

    static void fatalSetPrimitive() {
        areaWith("I", 1).setProperty(0, "one");
    }

    static void fatalSetPolicy() {
        areaWith("Lvarnel/zentrivm/GCPolicy;", 0).setProperty(0, 3);
    }
}
