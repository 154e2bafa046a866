// One Java object per area and policy record: the machine keeps the object
// once it is registered, and the object's long field backPtr holds the
// record's whole address (0: no record). Processes get a new object for
// every call.
#ifndef ZVM_BINDING_H
#define ZVM_BINDING_H

#include <jni.h>

#include "platform/zvm/zvm.h"

namespace zvm {

zvm_word* getMemoryArea(JNIEnv* env, jobject area);
zvm_word* getGCArea(JNIEnv* env, jobject area);
zvm_word* getGCPolicy(JNIEnv* env, jobject policy);
zvm_word* getGCProcess(JNIEnv* env, jobject process);

// Each gives a local reference, or null for a null record or a failed
// construction (with its exception pending).
jobject new_area(JNIEnv* env, zvm_word* area);
jobject new_process(JNIEnv* env, zvm_word* process);
jobject new_policy(JNIEnv* env, zvm_word* policy);

// A Java array of `count` elements from the chain of records that starts at
// word `first` of `owner` and goes on through each record's word `next`,
// every record wrapped by `wrap`. The machine's count decides the length: a
// chain that ends sooner leaves the last elements null. Null for a count of
// 0 or less and on a failed construction (with its exception pending).
jobjectArray chainArray(JNIEnv* env, jclass elementClass, int count, const zvm_word* owner, int first, int next,
                        jobject (*wrap)(JNIEnv*, zvm_word*));

// A new Java string of a record's text; null for no text.
inline jstring newText(JNIEnv* env, const char* text) { return text ? env->NewStringUTF(text) : nullptr; }

}  // namespace zvm

#endif
