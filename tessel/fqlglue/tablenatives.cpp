// The natives that set up and list local resources: the translation-table
// directory (XlatManager), the header entries of Type 1 fonts, CID-keyed
// fonts and CMaps (PSFileParser), a TrueType font's names
// (TrueTypeConvNative) and the library's version (fqlVersion).
#include <jni.h>

#include <cstring>
#include <mutex>
#include <string>

#include "kit/root.h"
#include "tessel/foundation/buffer.h"
#include "tessel/foundation/version.h"
#include "tessel/fqlglue/fqlstate.h"
#include "tessel/fqlglue/jnitext.h"
#include "tessel/pscontrol/inspect.h"
#include "tessel/pscontrol/type1info.h"
#include "tessel/truetype/truetype.h"
#include "tessel/xman/xlat.h"

using namespace tessel;

namespace {

const char kPlatformTables[] = "/usr/dt/lib/fql/i386/tables";

// Copies the text without its terminating zero; the buffer's own length marks the end.
void appendBytes(buffer& out, const char* text) {
  out.append(reinterpret_cast<const unsigned char*>(text), static_cast<unsigned>(std::strlen(text)));
}

// Stores a text in element i of a String array; false when Java refused.
bool store(JNIEnv* env, jobjectArray out, jsize i, const std::string& text) {
  jstring value = newJavaString(env, text);
  if (!value) {
    // Clearing the exception lets the caller go on to store the remaining elements.
    env->ExceptionClear();
    return false;
  }
  env->SetObjectArrayElement(out, i, value);
  bool ok = !env->ExceptionCheck();
  if (!ok) env->ExceptionClear();
  // The array keeps its own reference to the string, so the local one can go even after a
  // successful store.
  env->DeleteLocalRef(value);
  return ok;
}

// With null counted as length 0, one size check in the callers rejects both a missing array and
// one that is too short.
jsize lengthOf(JNIEnv* env, jobjectArray array) { return array ? env->GetArrayLength(array) : 0; }

}  // namespace

namespace tessel {

// "(", the first n bytes of text with "(", ")" and "\" escaped, ")".
void StringAppend(buffer* out, const char* text, int n) {
  // n counts source bytes, not output bytes: "a(b" with n = 3 writes the six bytes (a\(b). With n
  // = 0 the result is "()".
  out->append('(');
  for (int i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '(' || c == ')' || c == '\\') out->append('\\');
    out->append(c);
  }
  out->append(')');
}

}  // namespace tessel

extern "C" {

JNIEXPORT void JNICALL Java_XlatManager_setpath(JNIEnv* env, jobject, jstring directories) {
  JavaText path(env, directories);
  // xman is shared by all threads, so both the test for an existing manager and its creation or
  // change happen under the lock. Otherwise two first calls could each create one.
  std::lock_guard<std::mutex> lock(resourceLock());
  try {
    // An existing manager is kept and only given the new path. A null Java string arrives here as
    // an empty path.
    if (xman) xman->setPath(path.c_str());
    else xman = new XlatManager(path.c_str());
  } catch (...) {
    // an unreadable list yields fewer (or no) tables
  }
}

JNIEXPORT jstring JNICALL Java_XlatManager_getXStr(JNIEnv* env, jobject) {
  // The answer if anything below throws: an empty but well-formed list. text is replaced only once
  // the whole list is built, so a half-written one is never returned.
  std::string text = "[\n]\n";
  try {
    // Held while the records are read, since setpath may change the manager they come from. It is
    // released before the Java string is made.
    std::lock_guard<std::mutex> lock(resourceLock());
    buffer out(2048, 2048, static_cast<unsigned>(-1));
    appendBytes(out, "[\n");
    // Without a manager the count is 0 and records is never dereferenced, which gives the same
    // empty list.
    int n = xman ? xman->countTables() : 0;
    XlatDescRecord* const* records = xman ? xman->getXlatDescArray() : nullptr;
    for (int i = 0; i < n; ++i) {
      const XlatDescRecord* r = records[i];
      // Lists only tables that convert to Unicode and have type 0 or 4.
      if (r->to != kEncUnicode || (r->tableType != 0 && r->tableType != 4)) continue;
      out.append('[');
      // Each row holds six parenthesised strings: the source encoding's number, a constant "1" and
      // the default strings 1 to 4. A source of 2 starts the row with "[(2)(1)".
      std::string from = std::to_string(r->from);
      StringAppend(&out, from.c_str(), static_cast<int>(from.size()));
      StringAppend(&out, "1", 1);
      for (int k = 1; k <= 4; ++k) {
        string s = XlatManager::GetDefaultString(r, k);
        StringAppend(&out, s.c_str(), static_cast<int>(s.length()));
      }
      appendBytes(out, "]\n");
    }
    appendBytes(out, "]\n");
    text.assign(reinterpret_cast<const char*>(out.data()), out.length());
  } catch (...) {
  }
  return newJavaString(env, text);
}

JNIEXPORT jstring JNICALL Java_XlatManager_GetPlatformDefaultPath(JNIEnv* env, jobject) {
  return newJavaString(env, kit::rooted(kPlatformTables));
}

JNIEXPORT jint JNICALL Java_PSFileParser_parseFile(JNIEnv* env, jobject, jstring path,
                                                   jobjectArray out) {
  // The loop below writes elements 0 to 5, so a shorter array is refused before the file is
  // opened.
  if (lengthOf(env, out) < 6) return 1;
  JavaText name(env, path);
  if (!name.ok()) return 1;
  t1FontInfo* info = getType1FontInfo(name.c_str());
  if (!info) return 1;
  int result = 0;
  // Notice is left out of this test: a file that yields only a notice counts as a failure and
  // returns 1.
  if (!info->FontName && !info->FullName && !info->FamilyName && !info->FontType &&
      !info->UniqueID) {
    result = 1;
  } else {
    const char* fields[] = {info->FontName, info->FullName, info->FamilyName,
                            info->FontType, info->UniqueID, info->Notice};
    // An absent entry leaves its array element as the caller had it.
    for (jsize i = 0; i < 6; ++i)
      if (fields[i]) store(env, out, i, fields[i]);
  }
  // The fields array points into info, so it may be freed only after the strings are copied to
  // Java. Both branches pass through here.
  deallocateType1FontInfo(info);
  return result;
}

namespace {

// Returns 0 on success, 2 when the parser throws an int, and 3 when a CMap file raises a file
// error. The same file error for a CID font gives 1, as do bad arguments and the remaining
// failures.
jint parseResource(JNIEnv* env, jstring path, jobjectArray out, bool cid) {
  if (lengthOf(env, out) < 3) return 1;
  JavaText name(env, path);
  if (!name.ok()) return 1;
  string resource(""), registry(""), ordering(""), notes("");
  int supplement = 0;
  try {
    filename file(name.c_str());
    if (cid) GetCIDProps(file, resource, registry, ordering, supplement, notes);
    else GetCMapProps(file, resource, registry, ordering, supplement, notes);
  } catch (const PSScanner::scanerror&) {
    return 1;
  } catch (int) {
    return 2;
  } catch (const file::fileerror&) {
    return cid ? 1 : 3;
  } catch (...) {
    return 1;
  }
  // Joins the four values with spaces: resource R, registry A, ordering B and supplement 2 give "R
  // A B 2".
  std::string summary = std::string(resource.c_str()) + " " + registry.c_str() + " " +
                        ordering.c_str() + " " + std::to_string(supplement);
  // Stored only after parsing has succeeded, so a failure leaves the caller's array untouched.
  store(env, out, 0, resource.c_str());
  store(env, out, 1, summary);
  store(env, out, 2, notes.c_str());
  return 0;
}

}  // namespace

JNIEXPORT jint JNICALL Java_PSFileParser_parseCID(JNIEnv* env, jobject, jstring path,
                                                  jobjectArray out) {
  return parseResource(env, path, out, true);
}

JNIEXPORT jint JNICALL Java_PSFileParser_parseCMap(JNIEnv* env, jobject, jstring path,
                                                   jobjectArray out) {
  return parseResource(env, path, out, false);
}

JNIEXPORT jint JNICALL Java_TrueTypeConvNative_parseInfo(JNIEnv* env, jobject, jstring path,
                                                         jobjectArray out) {
  JavaText name(env, path);
  if (!name.ok() || lengthOf(env, out) < 5) return 1;
  try {
    // The font must stay alive until the names have been stored, so the stores happen inside the
    // same block.
    TrueTypeFont font(name.c_str());
    const char* names[] = {font.names.psName(), font.names.fullName(), font.names.uniqueID(),
                           font.names.copyright()};
    // A missing name is stored as an empty string, whereas parseFile leaves the element alone. The
    // fifth element is always the fixed type name.
    for (jsize i = 0; i < 4; ++i) store(env, out, i, names[i] ? names[i] : "");
    store(env, out, 4, "TrueType");
  } catch (...) {
    return 1;
  }
  return 0;
}

JNIEXPORT jstring JNICALL Java_fqlVersion_build(JNIEnv* env, jobject) {
  return newJavaString(env, v_full);
}

JNIEXPORT jstring JNICALL Java_fqlVersion_date(JNIEnv* env, jobject) {
  return newJavaString(env, v_date);
}

}  // extern "C"
