/*
 * Looks up the front end's methods once, in the constructor, and later calls them through the
 * stored IDs. A missing target or method leaves its ID null, and show and keepOpen then return
 * without doing anything.
 */
#include "tessel/fqlglue/javacalls.h"

#include "tessel/fqlglue/jnitext.h"

namespace tessel {

JavaMessages::JavaMessages(JNIEnv* env, jobject target, const char* lineMethod,
                           const char* keepMethod)
    : env_(env), target_(target) {
  if (!target_) return;
  jclass cls = env_->GetObjectClass(target_);
  line_ = env_->GetMethodID(cls, lineMethod, "(Ljava/lang/String;)V");
  // The failed lookup leaves a Java exception pending, and most JNI calls may not be made until it
  // is cleared.
  if (!line_) env_->ExceptionClear();
  if (keepMethod) {
    keep_ = env_->GetMethodID(cls, keepMethod, "()V");
    if (!keep_) env_->ExceptionClear();
  }
  env_->DeleteLocalRef(cls);
}

void JavaMessages::show(const std::string& text) {
  if (!target_ || !line_) return;
  jstring line = newJavaString(env_, text);
  if (!line) {
    env_->ExceptionClear();
    return;
  }
  env_->CallVoidMethod(target_, line_, line);
  if (env_->ExceptionCheck()) env_->ExceptionClear();
  // Natives call show inside loops, so the reference is dropped here instead of piling up until
  // the native returns.
  env_->DeleteLocalRef(line);
}

void JavaMessages::keepOpen() {
  if (!target_ || !keep_) return;
  env_->CallVoidMethod(target_, keep_);
  if (env_->ExceptionCheck()) env_->ExceptionClear();
}

jstring nativeResult(JNIEnv* env, const std::string& text) { return newJavaString(env, text); }

}  // namespace tessel
