// The printer natives of PrinterProperties: query, reset, format, sample
// page, font list, the three removals, the file type and the progress.
// Each opens its own connection and closes it before it returns; nothing
// but a result string (or int) goes back to Java.
#include <jni.h>

#include <string>

#include "tessel/drivers/tcpipprinter.h"
#include "tessel/fqlglue/fqlstate.h"
#include "tessel/fqlglue/javacalls.h"
#include "tessel/fqlglue/jnitext.h"
#include "tessel/fqlglue/natives.h"
#include "tessel/pscontrol/inspect.h"
#include "tessel/pscontrol/psops.h"

using namespace tessel;

namespace {

// Runs the work of a printer native and turns its failures into the
// native's result: "-" and the stream error's code, or "-" alone.
template <typename Work>
jstring printerNative(JNIEnv* env, Work work) {
  // The work only appends to the "+". On failure the whole string is replaced, so a partial answer
  // never follows a "-".
  std::string result = "+";
  try {
    work(result);
  } catch (const BasicDataStream::error& e) {
    // A thrown error with code 2 reaches Java as "-2"; the message text in the exception is not
    // passed on.
    result = "-" + std::to_string(e.code);
  } catch (...) {
    result = "-";
  }
  return nativeResult(env, result);
}

// Reads static texts from the class of the Java object that made the call. It holds one local
// reference to that class for its own lifetime, so the lookups must happen while it is in scope.
class ClassTexts {
 public:
  ClassTexts(JNIEnv* env, jobject self) : env_(env), cls_(env->GetObjectClass(self)) {}
  ~ClassTexts() { env_->DeleteLocalRef(cls_); }
  std::string operator()(const char* field) const { return staticText(env_, cls_, field); }

 private:
  JNIEnv* env_;
  jclass cls_;
};

// Shared body of the CID font and CMap removals. The cid flag picks the label, the directory and
// the resource category together. It runs inside printerNative, which turns what it throws into a
// "-" result.
void RemoveCIDorCMap(JNIEnv* env, jobject self, jstring printer, jstring password,
                     jobjectArray names, jobject dialog, int cid, std::string& result) {
  JavaText printerName(env, printer);
  JavaText pass(env, password);
  // Checked before the connection is made, so a null printer name costs no network attempt. A null
  // password is not refused; it is passed on as an empty string.
  if (!printerName.ok()) throw BasicDataStream::error{2, string("invalid printer name")};
  ClassTexts texts(env, self);
  JavaMessages messages(env, dialog, "setMessageNL");
  std::string label = texts(cid ? "s6" : "s7");
  messages.show(texts("s1"));
  TCPIPPrinter p(printerName.c_str(), kPrinterPort, kConnectAttempts);
  // A null array counts as empty: nothing is removed, but the printer is still contacted and its
  // properties are returned.
  jsize n = names ? env->GetArrayLength(names) : 0;
  for (jsize i = 0; i < n; ++i) {
    // The holder is created anew in each round and deletes the element's reference at the end, so
    // a long list does not use up the local reference table. A null element leaves ok() false and
    // is skipped.
    JavaText name(env, static_cast<jstring>(env->GetObjectArrayElement(names, i)), true);
    if (name.ok()) {
      messages.show(label + name.c_str());
      string resource(name.c_str());
      // The file on disk and the defined resource are removed by separate requests. For a name N
      // with cid set, the path is "Resource/CIDFont/N" and the category "CIDFont". An exception
      // from either call ends the loop, so earlier names may already be gone although the result
      // starts with "-".
      DeleteFile(&p, string(cid ? "Resource/CIDFont/" : "Resource/CMap/") + name.c_str(), nullptr);
      UndefineResource(&p, resource, string(pass.c_str()), string(cid ? "CIDFont" : "CMap"),
                       nullptr);
    }
  }
  messages.show(texts("s4"));
  // Queried over the same connection after the removals, so Java gets the printer's state as they
  // left it.
  result += GetProperties(&p, nullptr).c_str();
}

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_PrinterProperties_queryPrinterProps(JNIEnv* env, jobject self,
                                                                   jstring printer, jobject status) {
  return printerNative(env, [&](std::string& result) {
    JavaText name(env, printer);
    ClassTexts texts(env, self);
    JavaMessages bar(env, status, "displayStatus");
    // Shown before the name is checked and the connection made, because connecting may take
    // several attempts.
    bar.show(texts("s1"));
    if (!name.ok()) throw BasicDataStream::error{2, string("invalid printer name")};
    TCPIPPrinter p(name.c_str(), kPrinterPort, kConnectAttempts);
    bar.show(texts("s4"));
    result += GetProperties(&p, nullptr).c_str();
    // Blanks the status line, but only on success; after an exception the last message stays
    // visible.
    bar.show(" ");
  });
}

JNIEXPORT jstring JNICALL Java_PrinterProperties_ResetPrinter(JNIEnv* env, jobject self,
                                                              jstring printer, jstring password,
                                                              jobject status) {
  // The result parameter is unnamed because a reset has no answer to add: success is a bare "+".
  return printerNative(env, [&](std::string&) {
    JavaText name(env, printer);
    JavaText pass(env, password);
    ClassTexts texts(env, self);
    JavaMessages bar(env, status, "displayStatus");
    bar.show(texts("s1"));
    if (!name.ok()) throw BasicDataStream::error{2, string("invalid printer name")};
    TCPIPPrinter p(name.c_str(), kPrinterPort, kConnectAttempts);
    bar.show(texts("s5"));
    Reset(&p, string(pass.c_str()), nullptr);
  });
}

JNIEXPORT jstring JNICALL Java_PrinterProperties_FormatDisk(JNIEnv* env, jobject, jstring printer,
                                                            jstring password) {
  return printerNative(env, [&](std::string& result) {
    JavaText name(env, printer);
    JavaText pass(env, password);
    if (!name.ok()) throw BasicDataStream::error{2, string("invalid printer name")};
    TCPIPPrinter p(name.c_str(), kPrinterPort, kConnectAttempts);
    // The disk must be initialised before the query below, otherwise the returned properties would
    // describe the old contents.
    InitializeDisk(&p, string(pass.c_str()), nullptr);
    result += GetProperties(&p, nullptr).c_str();
  });
}

JNIEXPORT jstring JNICALL Java_PrinterProperties_PrintSample(JNIEnv* env, jobject, jstring printer,
                                                             jstring font, jint hex, jint width,
                                                             jint height) {
  return printerNative(env, [&](std::string&) {
    JavaText name(env, printer);
    JavaText fontName(env, font);
    if (!name.ok()) throw BasicDataStream::error{2, string("invalid printer name")};
    TCPIPPrinter p(name.c_str(), kPrinterPort, kConnectAttempts);
    // Any nonzero hex value is reduced to 1. A null font name is not refused here and goes on as
    // an empty string, unlike a null printer name.
    PrintFontSampleSB(&p, string(fontName.c_str()), hex ? 1 : 0, width, height, nullptr);
  });
}

JNIEXPORT jstring JNICALL Java_PrinterProperties_PrintFontList(JNIEnv* env, jobject,
                                                               jstring printer) {
  return printerNative(env, [&](std::string&) {
    JavaText name(env, printer);
    if (!name.ok()) throw BasicDataStream::error{2, string("invalid printer name")};
    TCPIPPrinter p(name.c_str(), kPrinterPort, kConnectAttempts);
    // The printer's name is passed a second time as text, beside the open connection. Nothing is
    // returned but "+" or a failure.
    PrintFontList(&p, string(name.c_str()), 612, 792, nullptr);
  });
}

// Removes each FontInfo from the place its "where" field gives: 9 means printer memory and uses
// UndefineFont, 0 to 8 mean a disk and use DeleteFile. Other values are skipped without a message.
JNIEXPORT jstring JNICALL Java_PrinterProperties_RemoveFonts(JNIEnv* env, jobject self,
                                                             jstring printer, jstring password,
                                                             jobjectArray fonts, jobject dialog) {
  return printerNative(env, [&](std::string& result) {
    JavaText name(env, printer);
    JavaText pass(env, password);
    if (!name.ok()) throw BasicDataStream::error{2, string("invalid printer name")};
    ClassTexts texts(env, self);
    JavaMessages messages(env, dialog, "setMessageNL");
    std::string memoryLabel = texts("s2");
    std::string diskLabel = texts("s3");
    messages.show(texts("s1"));
    TCPIPPrinter p(name.c_str(), kPrinterPort, kConnectAttempts);
    jclass info = env->FindClass("FontInfo");
    if (!info) {
      // The pending Java exception is replaced by a C++ one, so Java sees an ordinary "-2" result
      // instead of a thrown error.
      env->ExceptionClear();
      throw BasicDataStream::error{2, string("FontInfo class missing")};
    }
    jfieldID whereField = env->GetFieldID(info, "where", "I");
    jfieldID nameField = env->GetFieldID(info, "name", "Ljava/lang/String;");
    // Field IDs are not references, so they stay usable after this local reference is gone, as
    // long as the class remains loaded.
    env->DeleteLocalRef(info);
    if (!whereField || !nameField) {
      env->ExceptionClear();
      throw BasicDataStream::error{2, string("FontInfo fields missing")};
    }
    jsize n = fonts ? env->GetArrayLength(fonts) : 0;
    for (jsize i = 0; i < n; ++i) {
      jobject item = env->GetObjectArrayElement(fonts, i);
      // A null element has no fields to read, so it is passed over before the field access.
      if (!item) continue;
      int where = env->GetIntField(item, whereField);
      // The name is a second local reference, separate from item, and the holder frees it at the
      // end of the round. A font without a name is skipped.
      JavaText font(env, static_cast<jstring>(env->GetObjectField(item, nameField)), true);
      if (font.ok()) {
        if (where == 9) {
          messages.show(memoryLabel + font.c_str());
          UndefineFont(&p, string(font.c_str()), string(pass.c_str()), nullptr);
        } else if (where >= 0 && where <= 8) {
          messages.show(diskLabel + font.c_str());
          // Value 8 stands for the unnumbered "%disk%", the others for a numbered one: 3 gives
          // "%disk3%". The path is then that device, "fonts/" and the name as returned by
          // checkedDiskName.
          std::string device = where == 8 ? "%disk%" : "%disk" + std::to_string(where) + "%";
          DeleteFile(&p, string((device + "fonts/" + checkedDiskName(string(font.c_str())).c_str()).c_str()),
                     nullptr);
        }
      }
      env->DeleteLocalRef(item);
    }
    messages.show(texts("s8"));
    // The fresh property list lets the caller update its view without a second native call.
    result += GetProperties(&p, nullptr).c_str();
  });
}

JNIEXPORT jstring JNICALL Java_PrinterProperties_RemoveCIDFiles(JNIEnv* env, jobject self,
                                                                jstring printer, jstring password,
                                                                jobjectArray names, jobject dialog) {
  return printerNative(env, [&](std::string& result) {
    // The 1 selects the CIDFont directory, category and label.
    RemoveCIDorCMap(env, self, printer, password, names, dialog, 1, result);
  });
}

JNIEXPORT jstring JNICALL Java_PrinterProperties_RemoveCMapFiles(JNIEnv* env, jobject self,
                                                                 jstring printer, jstring password,
                                                                 jobjectArray names, jobject dialog) {
  return printerNative(env, [&](std::string& result) {
    // The 0 selects the CMap directory, category and label.
    RemoveCIDorCMap(env, self, printer, password, names, dialog, 0, result);
  });
}

JNIEXPORT jint JNICALL Java_PrinterProperties_GetFileType(JNIEnv* env, jobject, jstring path) {
  JavaText name(env, path);
  // Java gets -1 for a null path as well as for a file that cannot be opened or examined, so it
  // cannot tell these cases apart.
  if (!name.ok()) return -1;
  try {
    file f(filename(name.c_str()), file::readonly);
    return GetFontType(f);
  } catch (...) {
    return -1;
  }
}

JNIEXPORT jint JNICALL Java_PrinterProperties_DownloadProgress(JNIEnv*, jobject) {
  // Takes the same mutex as getDownloadProgress, so a thread polling the progress never races with
  // the one reporting it.
  std::lock_guard<std::mutex> lock(mut_lock);
  return currentstatus;
}

}  // extern "C"
