// JNI helpers of the natives: Java strings held for the length of a call,
// results made as valid modified UTF-8 whatever bytes the printer or a font
// gave, the front end's static texts, and printf-style texts that come from
// Java and so are checked against the arguments before they are used.
#ifndef TESSEL_FQLGLUE_JNITEXT_H
#define TESSEL_FQLGLUE_JNITEXT_H

#include <jni.h>

#include <string>
#include <vector>

namespace tessel {

// The modified UTF-8 of a Java string, released when the holder goes. A
// null jstring (or a failed conversion) leaves ok() false. With ownsRef the
// holder also deletes the local reference (one taken from a field or an
// array element), after releasing the characters.
class JavaText {
 public:
  JavaText(JNIEnv* env, jstring text, bool ownsRef = false);
  JavaText(const JavaText&) = delete;
  JavaText& operator=(const JavaText&) = delete;
  ~JavaText();
  bool ok() const { return chars_ != nullptr; }
  const char* c_str() const { return chars_ ? chars_ : ""; }

 private:
  JNIEnv* env_;
  jstring text_;
  bool ownsRef_;
  const char* chars_;
};

// Any bytes as modified UTF-8: valid UTF-8 passes, characters above U+FFFF
// become surrogate pairs, NUL becomes C0 80, other bytes count as Latin-1.
std::string toModifiedUtf8(const std::string& bytes);

// A new Java string of those bytes (null only when the JVM is out of memory).
jstring newJavaString(JNIEnv* env, const std::string& bytes);

// A static String field of a class as C text; "" when it is missing or null
// (the pending exception of a missing field is cleared).
std::string staticText(JNIEnv* env, jclass cls, const char* field);

// One argument of a Java-supplied format.
struct FormatArg {
  bool isInt;
  long number;
  std::string text;
  static FormatArg of(long n) { return FormatArg{true, n, std::string()}; }
  static FormatArg of(const std::string& s) { return FormatArg{false, 0, s}; }
};

// printf rules, but each conversion is used only when it fits the argument
// it would take (d i u x X o c for numbers, s for texts); a conversion that
// does not fit, or has no argument left, is copied as it stands. Flags,
// widths and precisions are kept; '*' and '%n' never reach the C library.
std::string formatText(const std::string& format, const std::vector<FormatArg>& args);

}  // namespace tessel

#endif
