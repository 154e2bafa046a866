// Records to Java objects and back (see binding.h). A new GCArea object also
// gets its area a fresh history record and the collection hooks.
#include "zvm/binding.h"

#include "zvm/history.h"
#include "zvm/records.h"
#include "zvm/refs.h"

namespace zvm {

// Moves between machine records and the Java objects that stand for them, by way of an address
// kept in a long field. The getters read that field back. For areas and policies the makers first
// ask the machine for a registered object, and only otherwise construct, bind and register one.
// chainArray walks a linked list of records and passes each to such a maker.
zvm_word* getMemoryArea(JNIEnv* env, jobject area) { return recordAt(env->GetLongField(area, backPtrID)); }
zvm_word* getGCArea(JNIEnv* env, jobject area) { return recordAt(env->GetLongField(area, backPtrID)); }
zvm_word* getGCPolicy(JNIEnv* env, jobject policy) { return recordAt(env->GetLongField(policy, policyBackPtrID)); }
zvm_word* getGCProcess(JNIEnv* env, jobject process) {
  return recordAt(env->GetLongField(process, processBackPtrID));
}

namespace {

// The object is made first, so a failed construction leaves the area's history and hooks as they
// were.
jobject new_gc_area(JNIEnv* env, zvm_word* area) {
  jobject object = env->NewObject(gcAreaClass, gcConstructorID);
  if (!object) return nullptr;
  // History records stay with their area for good: a hook of a collection
  // under way may still be writing an older one.
  area[ZVM_AREA_HISTORY] = reinterpret_cast<zvm_word>(new History());
  // Hooks go in after the history, because the pre-hook writes through it without a null test.
  ZVM_gcAreaSetPreHook(area, &gcPreHook);
  ZVM_gcAreaSetPostHook(area, &gcPostHook);
  return object;
}

}  // namespace

jobject new_area(JNIEnv* env, zvm_word* area) {
  if (!area) return nullptr;
  // The caller gets a reference of its own, which chainArray can delete without touching the one
  // the machine keeps.
  if (jobject known = ZVM_memAreaGetObject(area)) return env->NewLocalRef(known);
  jobject object =
      area[ZVM_AREA_IS_GC] ? new_gc_area(env, area) : env->NewObject(memoryAreaClass, memConstructorID);
  if (!object) return nullptr;
  // Bound before it is registered, so an object obtained from the machine already has its address.
  env->SetLongField(object, backPtrID, addressOf(area));
  ZVM_memAreaSetObject(area, object);
  return object;
}

// Nothing is registered, so two objects may hold the same record and == in Java does not compare
// processes.
jobject new_process(JNIEnv* env, zvm_word* process) {
  if (!process) return nullptr;
  jobject object = env->NewObject(gcProcessClass, gcProcessConstructorID);
  if (!object) return nullptr;
  env->SetLongField(object, processBackPtrID, addressOf(process));
  return object;
}

jobject new_policy(JNIEnv* env, zvm_word* policy) {
  if (!policy) return nullptr;
  if (jobject known = ZVM_gcPolicyGetObject(policy)) return env->NewLocalRef(known);
  jobject object = env->NewObject(gcPolicyClass, gcPolicyConstructorID);
  if (!object) return nullptr;
  env->SetLongField(object, policyBackPtrID, addressOf(policy));
  ZVM_gcPolicySetObject(policy, object);
  return object;
}

jobjectArray chainArray(JNIEnv* env, jclass elementClass, int count, const zvm_word* owner, int first, int next,
                        jobject (*wrap)(JNIEnv*, zvm_word*)) {
  if (count <= 0) return nullptr;
  jobjectArray result = env->NewObjectArray(count, elementClass, nullptr);
  if (!result) return nullptr;
  zvm_word* record = recordWord(owner, first);
  // Both limits matter: a count of 3 stops a chain of 5 after three records, and a chain of 2
  // leaves the third element null.
  for (int i = 0; i < count && record; ++i, record = recordWord(record, next)) {
    jobject object = wrap(env, record);
    if (!object) return nullptr;
    env->SetObjectArrayElement(result, i, object);
    // Released on each turn, so a long chain does not fill the local reference table.
    env->DeleteLocalRef(object);
  }
  return result;
}

}  // namespace zvm
