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
  // A "+" in front marks success, and the work appends its text behind it. Natives whose work
  // appends nothing, such as the reset, return "+" alone.
  std::string result = "+";
  try {
    work(result);
  } catch (const BasicDataStream::error& e) {
    // The assignment drops whatever the work had appended, so Java sees just the sign and the
    // number: a printer name that could not be read has code 2 and gives "-2".
    result = "-" + std::to_string(e.code);
  } catch (...) {
    // A C++ exception must not leave a native method and run into the JVM, so the remaining kinds
    // end here too.
    result = "-";
  }
  // By now the locals of the work are destroyed: the Java strings are released and the connection
  // object is gone before the result is made.
  return nativeResult(env, result);
}

// Runs the operations of a native that asks for the properties at its end.
// A printer that ends the job on an error (a refused startjob) closes the
// connection: a failed write stops the operations, and the query reads what
// the printer said before, which then comes back as the reason.
template <typename Operations, typename BeforeQuery>
string operationsThenProperties(TCPIPPrinter& p, Operations operations, BeforeQuery beforeQuery) {
  try {
    operations();
  } catch (const BasicDataStream::error& e) {
    // Code 5 without a stall is taken as a connection the printer has closed, so the answer is
    // still worth reading. Other codes, and a stalled write, go up to the caller.
    if (e.code != 5 || p.writeStalled()) throw;
  }
  // This also runs after a swallowed write failure, so the dialog shows its query text in both
  // cases.
  beforeQuery();
  // GetProperties tolerates the same closed connection when it sends its query. It then either
  // returns a complete answer or throws IncompleteAnswer with what the printer said.
  return GetProperties(&p, nullptr);
}

// Reads the front end's texts from static fields of the calling object's class, so texts("s1")
// gives that field's value, or "" if it is missing or null. It holds one local reference and
// deletes it at the end; hand it on by reference, because a copy would delete the same reference a
// second time.
class ClassTexts {
 public:
  ClassTexts(JNIEnv* env, jobject self) : env_(env), cls_(env->GetObjectClass(self)) {}
  ~ClassTexts() { env_->DeleteLocalRef(cls_); }
  std::string operator()(const char* field) const { return staticText(env_, cls_, field); }

 private:
  JNIEnv* env_;
  jclass cls_;
};

// The properties query of a removal: when the printer ended the job before
// the answer, its words (or that it closed without a word) go to the dialog
// and the removal fails with 7.
template <typename Query>
string withReason(JavaMessages& messages, const ClassTexts& texts, Query query) {
  try {
    return query();
  } catch (const IncompleteAnswer& e) {
    // The text is copied out of the exception for the dialog, then the same exception is thrown
    // on, so printerNative still turns its code 7 into "-7".
    messages.show(e.said.empty() ? printerClosedText(texts("s31")) : std::string(e.said.c_str()));
    throw;
  }
}

// Shared body of the two resource removals: cid 1 picks the CIDFont directory, category and label,
// 0 those of CMaps. The properties answer is appended to result after the removals, so Java gets
// the printer's new state in the same string.
void RemoveCIDorCMap(JNIEnv* env, jobject self, jstring printer, jstring password,
                     jobjectArray names, jobject dialog, int cid, std::string& result) {
  JavaText printerName(env, printer);
  JavaText pass(env, password);
  // Checked before the connection is opened. A null password is let through and counts as an empty
  // text.
  if (!printerName.ok()) throw BasicDataStream::error{2, string("invalid printer name")};
  ClassTexts texts(env, self);
  JavaMessages messages(env, dialog, "setMessageNL");
  std::string label = texts(cid ? "s6" : "s7");
  messages.show(texts("s1"));
  TCPIPPrinter p(printerName.c_str(), kPrinterPort, kConnectAttempts);
  // A null array counts as empty: nothing is removed and the native just returns the properties.
  jsize n = names ? env->GetArrayLength(names) : 0;
  result += withReason(messages, texts, [&] {
    return operationsThenProperties(p, [&] {
      for (jsize i = 0; i < n; ++i) {
        // The holder owns the element's local reference and frees it at the end of the round, so a
        // long array does not fill the JVM's table of local references. A null element leaves ok()
        // false and is passed over.
        JavaText name(env, static_cast<jstring>(env->GetObjectArrayElement(names, i)), true);
        if (name.ok()) {
          messages.show(label + name.c_str());
          string resource(name.c_str());
          // Both the file on the disk and the instance in memory have to go. For a CID font "Foo"
          // this deletes Resource/CIDFont/Foo and then undefines /Foo in the category /CIDFont.
          DeleteFile(&p, string(cid ? "Resource/CIDFont/" : "Resource/CMap/") + name.c_str(),
                     nullptr);
          UndefineResource(&p, resource, string(pass.c_str()), string(cid ? "CIDFont" : "CMap"),
                           nullptr);
        }
      }
    }, [&] { messages.show(texts("s4")); });
  }).c_str();
}

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_PrinterProperties_queryPrinterProps(JNIEnv* env, jobject self,
                                                                   jstring printer, jobject status) {
  return printerNative(env, [&](std::string& result) {
    JavaText name(env, printer);
    ClassTexts texts(env, self);
    JavaMessages bar(env, status, "displayStatus");
    bar.show(texts("s1"));
    if (!name.ok()) throw BasicDataStream::error{2, string("invalid printer name")};
    TCPIPPrinter p(name.c_str(), kPrinterPort, kConnectAttempts);
    bar.show(texts("s4"));
    result += GetProperties(&p, nullptr).c_str();
    // Blanks the status line after success. An exception skips this step, so the last text stays
    // in the bar.
    bar.show(" ");
  });
}

JNIEXPORT jstring JNICALL Java_PrinterProperties_ResetPrinter(JNIEnv* env, jobject self,
                                                              jstring printer, jstring password,
                                                              jobject status) {
  // The result parameter has no name because nothing is read back: "+" means that the command was
  // sent without an exception.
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
    try {
      // The query comes after the format command on the same connection, so the properties
      // describe the disk after it. No text is shown in between, hence the empty second step.
      result += operationsThenProperties(
                    p, [&] { InitializeDisk(&p, string(pass.c_str()), nullptr); }, [] {})
                    .c_str();
    } catch (const IncompleteAnswer& e) {
      // No dialog here: the printer's reason follows the code on a line of its own.
      std::string said = e.said.empty() ? printerClosedText("") : std::string(e.said.c_str());
      // This replaces the "+" instead of appending to it. The exception has to be caught here,
      // since printerNative would reduce it to "-7" and lose the reason.
      result = "-7\n" + said;
    }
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
    // A null font name arrives as "" and is refused by the name check with code 2, so Java gets
    // "-2". Any nonzero hex selects hexadecimal labels.
    PrintFontSampleSB(&p, string(fontName.c_str()), hex ? 1 : 0, width, height, nullptr);
  });
}

JNIEXPORT jstring JNICALL Java_PrinterProperties_PrintFontList(JNIEnv* env, jobject,
                                                               jstring printer) {
  return printerNative(env, [&](std::string&) {
    JavaText name(env, printer);
    if (!name.ok()) throw BasicDataStream::error{2, string("invalid printer name")};
    TCPIPPrinter p(name.c_str(), kPrinterPort, kConnectAttempts);
    // The printer's own name serves as the title of the list; 612 is the page width and 792 the
    // height.
    PrintFontList(&p, string(name.c_str()), 612, 792, nullptr);
  });
}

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
      // A failed lookup leaves a Java exception pending. It is cleared because the failure is
      // reported through the result string, and further JNI calls must not run with it pending.
      env->ExceptionClear();
      throw BasicDataStream::error{2, string("FontInfo class missing")};
    }
    jfieldID whereField = env->GetFieldID(info, "where", "I");
    jfieldID nameField = env->GetFieldID(info, "name", "Ljava/lang/String;");
    // The field IDs outlive this reference; they stay valid for as long as the class itself is
    // loaded.
    env->DeleteLocalRef(info);
    if (!whereField || !nameField) {
      env->ExceptionClear();
      throw BasicDataStream::error{2, string("FontInfo fields missing")};
    }
    jsize n = fonts ? env->GetArrayLength(fonts) : 0;
    // Removes one font by its place: 9 is the printer's memory, 0 to 8 are disks, and other values
    // are passed over without a message. A font whose name is null is skipped too.
    auto removeOne = [&](jobject item) {
      int where = env->GetIntField(item, whereField);
      JavaText font(env, static_cast<jstring>(env->GetObjectField(item, nameField)), true);
      if (!font.ok()) return;
      if (where == 9) {
        messages.show(memoryLabel + font.c_str());
        UndefineFont(&p, string(font.c_str()), string(pass.c_str()), nullptr);
      } else if (where >= 0 && where <= 8) {
        messages.show(diskLabel + font.c_str());
        // Place 8 is the disk without a number, the others carry theirs: 8 gives "%disk%" and 3
        // gives "%disk3%". With the font "Foo" the latter becomes "%disk3%fonts/Foo".
        std::string device = where == 8 ? "%disk%" : "%disk" + std::to_string(where) + "%";
        // The name check throws on a slash or "..", which ends the whole removal with code 2;
        // fonts handled earlier in the loop have had their commands sent.
        DeleteFile(&p, string((device + "fonts/" + checkedDiskName(string(font.c_str())).c_str()).c_str()),
                   nullptr);
      }
    };
    result += withReason(messages, texts, [&] {
      return operationsThenProperties(p, [&] {
        for (jsize i = 0; i < n; ++i) {
          jobject item = env->GetObjectArrayElement(fonts, i);
          if (!item) continue;
          try {
            removeOne(item);
          } catch (...) {
            // The reference is released on the failure path as well, and the exception goes on to
            // operationsThenProperties, which decides whether the query still makes sense.
            env->DeleteLocalRef(item);
            throw;
          }
          env->DeleteLocalRef(item);
        }
      }, [&] { messages.show(texts("s8")); });
    }).c_str();
  });
}

JNIEXPORT jstring JNICALL Java_PrinterProperties_RemoveCIDFiles(JNIEnv* env, jobject self,
                                                                jstring printer, jstring password,
                                                                jobjectArray names, jobject dialog) {
  return printerNative(env, [&](std::string& result) {
    RemoveCIDorCMap(env, self, printer, password, names, dialog, 1, result);
  });
}

JNIEXPORT jstring JNICALL Java_PrinterProperties_RemoveCMapFiles(JNIEnv* env, jobject self,
                                                                 jstring printer, jstring password,
                                                                 jobjectArray names, jobject dialog) {
  return printerNative(env, [&](std::string& result) {
    RemoveCIDorCMap(env, self, printer, password, names, dialog, 0, result);
  });
}

JNIEXPORT jint JNICALL Java_PrinterProperties_GetFileType(JNIEnv* env, jobject, jstring path) {
  JavaText name(env, path);
  // The same -1 stands for a null path, a file that cannot be opened and a type that is not
  // recognised (kUnknownFile).
  if (!name.ok()) return -1;
  try {
    file f(filename(name.c_str()), file::readonly);
    return GetFontType(f);
  } catch (...) {
    return -1;
  }
}

JNIEXPORT jint JNICALL Java_PrinterProperties_DownloadProgress(JNIEnv*, jobject) {
  // The value is copied for the return while the lock is still held, so it is read under mut_lock.
  std::lock_guard<std::mutex> lock(mut_lock);
  return currentstatus;
}

}  // extern "C"
