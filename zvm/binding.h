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

// A new Java string of a record's text; null for no text.
inline jstring newText(JNIEnv* env, const char* text) { return text ? env->NewStringUTF(text) : nullptr; }

}  // namespace zvm

#endif
