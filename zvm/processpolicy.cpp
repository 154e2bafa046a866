// The natives of GCProcess (name, status, work to do, limit) and the name
// of a GCPolicy; the policy's properties are in properties.cpp.
#include <jni.h>

#include "platform/zvm/zvm.h"
#include "zvm/binding.h"
#include "zvm/records.h"

using namespace zvm;

extern "C" {

JNIEXPORT jstring JNICALL Java_varnel_zentrivm_GCProcess_getName0(JNIEnv* env, jobject self) {
  return newText(env, textWord(getGCProcess(env, self), ZVM_PROCESS_NAME));
}

JNIEXPORT jstring JNICALL Java_varnel_zentrivm_GCProcess_status(JNIEnv* env, jobject self) {
  return newText(env, ZVM_gcProcessGetStatusStr(getGCProcess(env, self)));
}

JNIEXPORT jlong JNICALL Java_varnel_zentrivm_GCProcess_toDo(JNIEnv* env, jobject self) {
  return unsignedLong(callWord(getGCProcess(env, self), ZVM_PROCESS_TODO_FN));
}

JNIEXPORT jlong JNICALL Java_varnel_zentrivm_GCProcess_limit(JNIEnv* env, jobject self) {
  return unsignedLong(callWord(getGCProcess(env, self), ZVM_PROCESS_LIMIT_FN));
}

JNIEXPORT jstring JNICALL Java_varnel_zentrivm_GCPolicy_getName0(JNIEnv* env, jobject self) {
  return newText(env, textWord(getGCPolicy(env, self), ZVM_POLICY_NAME));
}

}  // extern "C"
