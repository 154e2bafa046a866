// The natives of GCArea (collection count, history, class figures,
// processes, policy) and the two hooks the machine calls around every
// collection of a garbage-collected area. The hooks hold the monitor of
// GCArea.lock for the whole collection unless the machine already holds
// it, and wake the lock's waiters only after a collection that completed.
#include <jni.h>

#include "platform/zvm/zvm.h"
#include "zvm/binding.h"
#include "zvm/history.h"
#include "zvm/records.h"
#include "zvm/refs.h"

namespace zvm {

namespace {

jlong freeWordsNow(zvm_word* area) { return unsignedLong(callWord(area, ZVM_AREA_FREE_FN)); }
jlong usableWordsNow(zvm_word* area) { return unsignedLong(callWord(area, ZVM_AREA_USABLE_FN)); }

// end - start in 64 bits, wrapping rather than overflowing.
int64_t difference(int64_t end, int64_t start) {
  return static_cast<int64_t>(static_cast<uint64_t>(end) - static_cast<uint64_t>(start));
}

}  // namespace

void gcPreHook(JNIEnv* env, zvm_word* area, int vmHoldsLock) {
  if (!vmHoldsLock) env->MonitorEnter(gcLock);
  History* history = historyOf(area);
  history->gcCount = signedLong(area[ZVM_AREA_GC_COUNT]);
  history->gcTime = JVM_CurrentTimeMillis(env, nullptr);
  history->wordsCollected = freeWordsNow(area);
  history->wordsExpanded = usableWordsNow(area);
}

void gcPostHook(JNIEnv* env, zvm_word* area, int vmHoldsLock, int completed) {
  if (completed) {
    History* history = historyOf(area);
    history->gcTime = difference(JVM_CurrentTimeMillis(env, nullptr), history->gcTime);
    history->wordsCollected = difference(freeWordsNow(area), history->wordsCollected);
    history->wordsExpanded = difference(usableWordsNow(area), history->wordsExpanded);
  }
  if (vmHoldsLock) return;
  if (completed) JNU_NotifyAll(env, gcLock);
  env->MonitorExit(gcLock);
}

}  // namespace zvm

using namespace zvm;

extern "C" {

JNIEXPORT jlong JNICALL Java_varnel_zentrivm_GCArea_gcCount(JNIEnv* env, jobject self) {
  return signedLong(getGCArea(env, self)[ZVM_AREA_GC_COUNT]);
}

JNIEXPORT jboolean JNICALL Java_varnel_zentrivm_GCArea_getNextHistoryEntry0(JNIEnv* env, jobject self,
                                                                          jobject entry) {
  const History* history = historyOf(getGCArea(env, self));
  if (!history || history->gcCount == 0 || !entry) return JNI_FALSE;
  env->SetLongField(entry, gcCountID, history->gcCount);
  env->SetLongField(entry, gcTimeID, history->gcTime);
  env->SetLongField(entry, wordsCollectedID, history->wordsCollected);
  env->SetLongField(entry, wordsExpandedID, history->wordsExpanded);
  return JNI_TRUE;
}

// One GCAreaInfo for every class whose first figure is not zero.
JNIEXPORT jobjectArray JNICALL Java_varnel_zentrivm_GCArea_describeContents0(JNIEnv* env, jobject self) {
  int count = 0;
  const zvm_class_figures* figures = ZVM_describeJClassesInArea(getGCArea(env, self), &count);
  if (!figures || count <= 0) return nullptr;
  jsize kept = 0;
  for (int i = 0; i < count; ++i)
    if (figures[i].first) ++kept;
  jobjectArray result = env->NewObjectArray(kept, gcAreaInfoClass, nullptr);
  if (!result) return nullptr;
  jsize next = 0;
  for (int i = 0; i < count; ++i) {
    if (!figures[i].first) continue;
    jobject info = env->NewObject(gcAreaInfoClass, gcInfoConstructorID, self, figures[i].cls,
                                  unsignedLong(figures[i].first), unsignedLong(figures[i].second));
    if (!info) return nullptr;
    env->SetObjectArrayElement(result, next++, info);
    env->DeleteLocalRef(info);
  }
  return result;
}

JNIEXPORT jobjectArray JNICALL Java_varnel_zentrivm_GCArea_processes0(JNIEnv* env, jobject self) {
  zvm_word* area = getGCArea(env, self);
  return chainArray(env, gcProcessClass, ZVM_gcAreaNumProcesses(area), area, ZVM_AREA_FIRST_PROCESS,
                    ZVM_PROCESS_NEXT, new_process);
}

JNIEXPORT jobject JNICALL Java_varnel_zentrivm_GCArea_policy0(JNIEnv* env, jobject self) {
  return new_policy(env, recordWord(getGCArea(env, self), ZVM_AREA_POLICY));
}

}  // extern "C"
