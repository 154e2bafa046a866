// The platform calls the model machine stands in for besides the ZVM_
// family: the threads library's concurrency level (the POSIX calls) and the
// JDK's JNU_NotifyAll, which this JDK does not export (Object.notifyAll).
#include <pthread.h>

#include "platform/zvm/thr.h"
#include "platform/zvm/zvm.h"

extern "C" {

int thr_setconcurrency(int level) { return pthread_setconcurrency(level); }

int thr_getconcurrency(void) { return pthread_getconcurrency(); }

void JNU_NotifyAll(JNIEnv* env, jobject object) {
  jclass objectClass = env->FindClass("java/lang/Object");
  if (!objectClass) return;
  jmethodID notifyAll = env->GetMethodID(objectClass, "notifyAll", "()V");
  if (notifyAll) env->CallVoidMethod(object, notifyAll);
  env->DeleteLocalRef(objectClass);
  // Leaves an exception of notifyAll pending for the caller, checked.
  env->ExceptionCheck();
}

}  // extern "C"
