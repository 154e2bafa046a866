/* The virtual machine's memory-management interface as its native libraries
 * see it: the layout of its memory-area, process, policy and property
 * records, and the ZVM_ functions, hooks and globals it exports.
 *
 * Records are arrays of pointer-sized words; a word holds a number, a text,
 * another record or a function, as the index tables below say. A null word
 * means "no record" (or "no function"). */
#ifndef PLATFORM_ZVM_ZVM_H
#define PLATFORM_ZVM_ZVM_H

#include <jni.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uintptr_t zvm_word;

/* Memory-area record. */
enum {
  ZVM_AREA_NEXT = 0,            /* next sibling area */
  ZVM_AREA_NAME = 1,            /* NUL-terminated text */
  ZVM_AREA_MIN_WORDS = 2,
  ZVM_AREA_MAX_WORDS = 3,
  ZVM_AREA_FIRST_SUB = 4,       /* first sub-area */
  ZVM_AREA_IS_GC = 6,           /* non-zero for a garbage-collected area */
  ZVM_AREA_PROPERTIES = 9,      /* array of property entries */
  ZVM_AREA_NUM_PROPERTIES = 10,
  ZVM_AREA_USABLE_FN = 12,      /* zvm_record_fn */
  ZVM_AREA_FREE_FN = 13,
  ZVM_AREA_TOTAL_FN = 14,
  ZVM_AREA_MAX_ALLOC_FN = 15,
  ZVM_AREA_FRAGMENTATION_FN = 16, /* or null */
  ZVM_AREA_PROPERTY_READER = 17,  /* zvm_property_reader */
  ZVM_AREA_PROPERTY_WRITER = 18,  /* zvm_property_writer */
  ZVM_AREA_POLICY = 19,
  ZVM_AREA_GC_COUNT = 20,       /* collections so far, signed */
  ZVM_AREA_FIRST_PROCESS = 21,
  ZVM_AREA_HISTORY = 23,        /* owned by the management library */
  ZVM_AREA_WORDS = 24
};

/* Garbage-collection process record. */
enum {
  ZVM_PROCESS_NEXT = 0,
  ZVM_PROCESS_NAME = 1,
  ZVM_PROCESS_TODO_FN = 3,
  ZVM_PROCESS_LIMIT_FN = 4,
  ZVM_PROCESS_WORDS = 5
};

/* Policy record. */
enum {
  ZVM_POLICY_NAME = 1,
  ZVM_POLICY_PROPERTIES = 2,
  ZVM_POLICY_NUM_PROPERTIES = 3,
  ZVM_POLICY_PROPERTY_READER = 4,
  ZVM_POLICY_PROPERTY_WRITER = 5,
  ZVM_POLICY_WORDS = 6
};

/* Property entry: four words. The signature is in Java form ("I", "Z",
 * "Ljava/lang/String;"); choices is null or a null-terminated word array. */
enum {
  ZVM_PROPERTY_NAME = 0,
  ZVM_PROPERTY_SIGNATURE = 1,
  ZVM_PROPERTY_CHOICES = 2,
  ZVM_PROPERTY_READ_ONLY = 3,   /* low byte is the flag */
  ZVM_PROPERTY_WORDS = 4
};

typedef zvm_word (*zvm_record_fn)(zvm_word *record);
typedef void (*zvm_property_reader)(int64_t *value, zvm_word *record, int index);
/* The low byte of the result is the success flag. */
typedef zvm_word (*zvm_property_writer)(zvm_word *record, int index, int64_t value);

typedef void (*zvm_gc_pre_hook)(JNIEnv *env, zvm_word *area, int vmHoldsLock);
typedef void (*zvm_gc_post_hook)(JNIEnv *env, zvm_word *area, int vmHoldsLock, int completed);

/* One class found in an area, with two figures about it. */
typedef struct zvm_class_figures {
  zvm_word first;
  zvm_word second;
  jclass cls;
} zvm_class_figures;

void ZVM_gc(zvm_word *area, int flag1, int flag2);
const char *ZVM_memAreaGetStatusStr(zvm_word *area);
jobject ZVM_memAreaGetObject(zvm_word *area);
void ZVM_memAreaSetObject(zvm_word *area, jobject object);
int ZVM_memAreaNumSubAreas(zvm_word *area);
zvm_word *ZVM_getTopArea(void);
jclass ZVM_gcAttributesGetClass(JNIEnv *env, zvm_word *entry);
jobject ZVM_reflect_wrap(JNIEnv *env, jlong value, char type);
/* A boxed primitive's value; type 0 takes any box. Anything else ends the
 * virtual machine with the given message. */
jlong ZVM_reflect_unwrap(JNIEnv *env, jobject object, int type, const char *mismatch);
jobject ZVM_gcPolicyGetObject(zvm_word *policy);
void ZVM_gcPolicySetObject(zvm_word *policy, jobject object);
void ZVM_gcAreaSetPreHook(zvm_word *area, zvm_gc_pre_hook hook);
void ZVM_gcAreaSetPostHook(zvm_word *area, zvm_gc_post_hook hook);
/* The array stays the virtual machine's. */
zvm_class_figures *ZVM_describeJClassesInArea(zvm_word *area, int *count);
int ZVM_gcAreaNumProcesses(zvm_word *area);
const char *ZVM_gcProcessGetStatusStr(zvm_word *process);

extern int numCPUs;

/* Exported by the JVM itself. */
jlong JNICALL JVM_CurrentTimeMillis(JNIEnv *env, jclass ignored);
void JNU_NotifyAll(JNIEnv *env, jobject object);

#ifdef __cplusplus
}
#endif

#endif
