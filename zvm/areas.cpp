// The natives of Zentrivm (threads, processors, collections) and of
// MemoryArea (sizes, usage, name, status, sub-areas and the top area).
#include <jni.h>

#include "platform/zvm/thr.h"
#include "platform/zvm/zvm.h"
#include "zvm/binding.h"
#include "zvm/records.h"
#include "zvm/refs.h"

using namespace zvm;

namespace {

// Turns the words of the machine's area records into Java values. An instance native of MemoryArea
// fetches the record from its object, then reads a stored word or calls a function the record
// carries, and widens numbers without sign. Sub-areas and the top area come back through new_area,
// so an area already registered keeps its one Java object. The record is not tested for null, so
// the object must be bound to an area before these natives are called.
jlong areaFunction(JNIEnv* env, jobject self, int index) {
  return unsignedLong(callWord(getMemoryArea(env, self), index));
}

}  // namespace

extern "C" {

// A level the threads library refuses leaves the level as it was and
// reaches the caller as IllegalArgumentException.
JNIEXPORT void JNICALL Java_varnel_zentrivm_Zentrivm_setConcurrency(JNIEnv* env, jclass, jint level) {
  if (thr_setconcurrency(level) == 0) return;
  jclass illegal = env->FindClass("java/lang/IllegalArgumentException");
  // If FindClass fails, its own exception is already pending and reaches the caller instead.
  if (illegal) env->ThrowNew(illegal, "concurrency level refused by the threads library");
}

JNIEXPORT jint JNICALL Java_varnel_zentrivm_Zentrivm_getConcurrency(JNIEnv*, jclass) { return thr_getconcurrency(); }

JNIEXPORT jint JNICALL Java_varnel_zentrivm_Zentrivm_numCPUs(JNIEnv*, jclass) { return numCPUs; }

JNIEXPORT void JNICALL Java_varnel_zentrivm_Zentrivm_gc(JNIEnv*, jclass, jboolean flag1, jboolean flag2) {
  // Any nonzero jboolean is passed on as exactly 1.
  ZVM_gc(nullptr, flag1 ? 1 : 0, flag2 ? 1 : 0);
}

JNIEXPORT jlong JNICALL Java_varnel_zentrivm_MemoryArea_minWords(JNIEnv* env, jobject self) {
  return unsignedLong(getMemoryArea(env, self)[ZVM_AREA_MIN_WORDS]);
}

JNIEXPORT jlong JNICALL Java_varnel_zentrivm_MemoryArea_maxWords(JNIEnv* env, jobject self) {
  return unsignedLong(getMemoryArea(env, self)[ZVM_AREA_MAX_WORDS]);
}

// Unlike the two limits above, this figure and the next three are computed anew on each call by
// the record's functions.
JNIEXPORT jlong JNICALL Java_varnel_zentrivm_MemoryArea_usableWords(JNIEnv* env, jobject self) {
  return areaFunction(env, self, ZVM_AREA_USABLE_FN);
}

JNIEXPORT jlong JNICALL Java_varnel_zentrivm_MemoryArea_freeWords(JNIEnv* env, jobject self) {
  return areaFunction(env, self, ZVM_AREA_FREE_FN);
}

JNIEXPORT jlong JNICALL Java_varnel_zentrivm_MemoryArea_totalWords(JNIEnv* env, jobject self) {
  return areaFunction(env, self, ZVM_AREA_TOTAL_FN);
}

JNIEXPORT jlong JNICALL Java_varnel_zentrivm_MemoryArea_maxAllocation(JNIEnv* env, jobject self) {
  return areaFunction(env, self, ZVM_AREA_MAX_ALLOC_FN);
}

JNIEXPORT jlong JNICALL Java_varnel_zentrivm_MemoryArea_fragmentationPercent(JNIEnv* env, jobject self) {
  zvm_word* area = getMemoryArea(env, self);
  // This function is optional: an area without one reports 0, where a call through the zero word
  // would jump to address 0.
  return area[ZVM_AREA_FRAGMENTATION_FN] ? unsignedLong(callWord(area, ZVM_AREA_FRAGMENTATION_FN)) : 0;
}

JNIEXPORT jstring JNICALL Java_varnel_zentrivm_MemoryArea_getName0(JNIEnv* env, jobject self) {
  return newText(env, textWord(getMemoryArea(env, self), ZVM_AREA_NAME));
}

JNIEXPORT jstring JNICALL Java_varnel_zentrivm_MemoryArea_status(JNIEnv* env, jobject self) {
  return newText(env, ZVM_memAreaGetStatusStr(getMemoryArea(env, self)));
}

JNIEXPORT jobjectArray JNICALL Java_varnel_zentrivm_MemoryArea_subAreas(JNIEnv* env, jobject self) {
  zvm_word* area = getMemoryArea(env, self);
  // An area without sub-areas gives Java a null, not an empty array.
  return chainArray(env, memoryAreaClass, ZVM_memAreaNumSubAreas(area), area, ZVM_AREA_FIRST_SUB,
                    ZVM_AREA_NEXT, new_area);
}

JNIEXPORT jobjectArray JNICALL Java_varnel_zentrivm_MemoryArea_topAreas(JNIEnv* env, jclass) {
  jobjectArray result = env->NewObjectArray(1, memoryAreaClass, nullptr);
  if (!result) return nullptr;
  jobject top = new_area(env, ZVM_getTopArea());
  // new_area returns null both for no record and for a failed construction. The pending exception
  // tells them apart: a missing top area still gives a one-element array holding null.
  if (env->ExceptionCheck()) return nullptr;
  if (top) {
    env->SetObjectArrayElement(result, 0, top);
    env->DeleteLocalRef(top);
  }
  return result;
}

}  // extern "C"
