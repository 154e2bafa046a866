// The class, constructor and field references libzvm caches in the init
// natives of MemoryArea and GCArea, once per process, never released.
#ifndef ZVM_REFS_H
#define ZVM_REFS_H

#include <jni.h>

namespace zvm {

extern jfieldID backPtrID;
extern jmethodID memConstructorID;
extern jclass memoryAreaClass;
extern jclass gcAreaClass;
extern jmethodID gcConstructorID;
extern jclass gcAreaInfoClass;
extern jmethodID gcInfoConstructorID;
extern jobject gcLock;
extern jclass gcProcessClass;
extern jmethodID gcProcessConstructorID;
extern jfieldID processBackPtrID;
extern jfieldID gcCountID;
extern jfieldID gcTimeID;
extern jfieldID wordsCollectedID;
extern jfieldID wordsExpandedID;
extern jclass gcPolicyClass;
extern jmethodID gcPolicyConstructorID;
extern jfieldID policyBackPtrID;

}  // namespace zvm

#endif
