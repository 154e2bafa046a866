// Calls from the natives into the Java front end: status lines, dialog
// messages and keepOpen. Each call checks for a Java exception afterwards
// and clears it, so a failing front end cannot break the native's work.
#ifndef TESSEL_FQLGLUE_JAVACALLS_H
#define TESSEL_FQLGLUE_JAVACALLS_H

#include <jni.h>

#include <string>

namespace tessel {

// A Java object with a void method taking one String (and optionally a
// void method without arguments): a status bar or a progress dialog.
class JavaMessages {
 public:
  JavaMessages(JNIEnv* env, jobject target, const char* lineMethod, const char* keepMethod = nullptr);
  // Shows one line; does nothing without a target.
  void show(const std::string& text);
  void keepOpen();

 private:
  JNIEnv* env_;
  jobject target_;
  jmethodID line_ = nullptr;
  jmethodID keep_ = nullptr;
};

// The result of a printer native: "+" and an answer, or "-" and a code.
jstring nativeResult(JNIEnv* env, const std::string& text);

}  // namespace tessel

#endif
