// The init natives of MemoryArea and GCArea: they look up and cache every
// class, constructor and field the other natives use. Each lookup is
// checked; a failed one returns at once and leaves its exception pending,
// so the class initialiser that called init fails with it.
#include "zvm/refs.h"

namespace zvm {

// Field and method IDs are plain values, not references, so they are stored as they come. The
// jclass and jobject entries must be global references to outlive the native call that fills them.
jfieldID backPtrID;
jmethodID memConstructorID;
jclass memoryAreaClass;
jclass gcAreaClass;
jmethodID gcConstructorID;
jclass gcAreaInfoClass;
jmethodID gcInfoConstructorID;
jobject gcLock;
jclass gcProcessClass;
jmethodID gcProcessConstructorID;
jfieldID processBackPtrID;
jfieldID gcCountID;
jfieldID gcTimeID;
jfieldID wordsCollectedID;
jfieldID wordsExpandedID;
jclass gcPolicyClass;
jmethodID gcPolicyConstructorID;
jfieldID policyBackPtrID;

namespace {

// Takes over the local reference: it is deleted whether or not promotion works, so callers must
// not use it afterwards. A null local means the lookup that produced it failed, and nothing is
// thrown here.
bool global(JNIEnv* env, jobject local, jobject* out) {
  if (!local) return false;
  *out = env->NewGlobalRef(local);
  env->DeleteLocalRef(local);
  if (*out) return true;
  // NewGlobalRef reports exhaustion by returning null, so an error is raised here to keep the rule
  // that false comes with a pending exception. If FindClass fails, its own exception serves.
  jclass oom = env->FindClass("java/lang/OutOfMemoryError");
  if (oom) env->ThrowNew(oom, "no global reference left");
  return false;
}

bool globalClass(JNIEnv* env, const char* name, jclass* out) {
  jobject ref = nullptr;
  if (!global(env, env->FindClass(name), &ref)) return false;
  *out = static_cast<jclass>(ref);
  return true;
}

// A template because jfieldID and jmethodID are unrelated pointer types. A null ID is stored too,
// so the result must be tested.
template <typename Id>
bool found(Id id, Id* out) {
  *out = id;
  return id != nullptr;
}

constexpr char kInfoConstructor[] = "(Lvarnel/zentrivm/GCArea;Ljava/lang/Class;JJ)V";

}  // namespace

}  // namespace zvm

using namespace zvm;

extern "C" {

JNIEXPORT void JNICALL Java_varnel_zentrivm_MemoryArea_init(JNIEnv* env, jclass cls) {
  if (!found(env->GetFieldID(cls, "backPtr", "J"), &backPtrID)) return;
  if (!found(env->GetMethodID(cls, "<init>", "()V"), &memConstructorID)) return;
  jobject ref = nullptr;
  // The extra local reference is there for global to delete; cls itself stays usable.
  if (!global(env, env->NewLocalRef(cls), &ref)) return;
  memoryAreaClass = static_cast<jclass>(ref);
  // Loads GCArea, whose own init caches the rest.
  jclass gcArea = env->FindClass("varnel/zentrivm/GCArea");
  if (gcArea) env->DeleteLocalRef(gcArea);
}

JNIEXPORT void JNICALL Java_varnel_zentrivm_GCArea_init(JNIEnv* env, jclass cls) {
  jobject ref = nullptr;
  if (!global(env, env->NewLocalRef(cls), &ref)) return;
  gcAreaClass = static_cast<jclass>(ref);
  if (!found(env->GetMethodID(cls, "<init>", "()V"), &gcConstructorID)) return;
  if (!globalClass(env, "varnel/zentrivm/GCArea$GCAreaInfo", &gcAreaInfoClass)) return;
  if (!found(env->GetMethodID(gcAreaInfoClass, "<init>", kInfoConstructor), &gcInfoConstructorID)) return;
  jfieldID lockID = env->GetStaticFieldID(cls, "lock", "Ljava/lang/Object;");
  if (!lockID) return;
  jobject lock = env->GetStaticObjectField(cls, lockID);
  // Reading a null static field raises nothing, so without this throw init would return as if it
  // had succeeded.
  if (!lock) {
    jclass state = env->FindClass("java/lang/IllegalStateException");
    if (state) env->ThrowNew(state, "GCArea.lock is not set before init");
    return;
  }
  if (!global(env, lock, &gcLock)) return;
  if (!globalClass(env, "varnel/zentrivm/GCProcess", &gcProcessClass)) return;
  if (!found(env->GetMethodID(gcProcessClass, "<init>", "()V"), &gcProcessConstructorID)) return;
  if (!found(env->GetFieldID(gcProcessClass, "backPtr", "J"), &processBackPtrID)) return;
  jclass entry = env->FindClass("varnel/zentrivm/GCArea$GCHistoryEntry");
  if (!entry) return;
  // The && chain stops at the first failure, since GetFieldID must not be called with an exception
  // pending. Keeping the result lets entry be released on both paths.
  bool fields = found(env->GetFieldID(entry, "gcCount", "J"), &gcCountID) &&
                found(env->GetFieldID(entry, "gcTime", "J"), &gcTimeID) &&
                found(env->GetFieldID(entry, "wordsCollected", "J"), &wordsCollectedID) &&
                found(env->GetFieldID(entry, "wordsExpanded", "J"), &wordsExpandedID);
  env->DeleteLocalRef(entry);
  if (!fields) return;
  if (!globalClass(env, "varnel/zentrivm/GCPolicy", &gcPolicyClass)) return;
  if (!found(env->GetMethodID(gcPolicyClass, "<init>", "()V"), &gcPolicyConstructorID)) return;
  // The result can be ignored because no step follows; a failure still leaves its exception
  // pending.
  found(env->GetFieldID(gcPolicyClass, "backPtr", "J"), &policyBackPtrID);
}

}  // extern "C"
