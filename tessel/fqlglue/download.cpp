// Java_PrinterProperties_Download: converts and sends a list of fonts and
// CMaps to a printer. A failed conversion of one item becomes a message on
// the dialog and the next item follows. Each item that sends something is
// one job: the printer is asked to print a token after it and the job is
// ended, so that every kind of printer (one that stops at an error, one
// that throws the rest of the job away up to its end, one that ignores our
// error handler) finishes it and ends its answer; the item succeeded when
// the answer holds the token, and otherwise fails with the printer's text.
// The next item starts a new job. A printer that stops taking data, or one
// that cannot be reached or read, ends the whole download.
#include <jni.h>

#include <string>
#include <vector>

#include "tessel/drivers/streams.h"
#include "tessel/drivers/tcpipprinter.h"
#include "tessel/foundation/filename.h"
#include "tessel/fqlglue/conversion.h"
#include "tessel/fqlglue/javacalls.h"
#include "tessel/fqlglue/jnitext.h"
#include "tessel/fqlglue/natives.h"
#include "tessel/pscontrol/psops.h"
#include "tessel/truetype/truetype.h"
#include "tessel/tt2ps/type42.h"


using namespace tessel;

namespace {

constexpr size_t kMessageLimit = 1023;

enum FileType { kTrueType = 0, kPFA = 1, kPFB = 2, kCIDFont = 4, kCMap = 5 };
enum Destination { kMemory = 1, kDisk = 2, kDiskOrMemory = 3 };

std::string cut(std::string text) {
  if (text.size() > kMessageLimit) text.resize(kMessageLimit);
  return text;
}

// The fields of one DownloadProperties item.
struct Item {
  std::string path;
  int encodingID = 0;
  int destination = 0;
  int includeCMap = 0;
  int filetype = -1;
  std::string cmapfile;
  int conversion = 0;
  std::string psname;
};

class ItemReader {
 public:
  explicit ItemReader(JNIEnv* env) : env_(env) {
    jclass cls = env->FindClass("DownloadProperties");
    if (!cls) return;
    path_ = env->GetFieldID(cls, "fontpathstr", "Ljava/lang/String;");
    encoding_ = env->GetFieldID(cls, "encodingID", "I");
    destination_ = env->GetFieldID(cls, "destination", "I");
    includeCMap_ = env->GetFieldID(cls, "includeCMap", "I");
    filetype_ = env->GetFieldID(cls, "filetype", "I");
    cmapfile_ = env->GetFieldID(cls, "cmapfile", "Ljava/lang/String;");
    conversion_ = env->GetFieldID(cls, "conversion", "I");
    psname_ = env->GetFieldID(cls, "psname", "Ljava/lang/String;");
    env->DeleteLocalRef(cls);
    ok_ = path_ && encoding_ && destination_ && includeCMap_ && filetype_ && cmapfile_ &&
          conversion_ && psname_;
  }
  bool ok() const { return ok_; }

  // False for a null element or a null path (nothing to send).
  bool read(jobject element, Item& item) {
    if (!element) return false;
    item.encodingID = env_->GetIntField(element, encoding_);
    item.destination = env_->GetIntField(element, destination_);
    item.includeCMap = env_->GetIntField(element, includeCMap_);
    item.filetype = env_->GetIntField(element, filetype_);
    item.conversion = env_->GetIntField(element, conversion_);
    bool hasPath = text(element, path_, item.path);
    text(element, cmapfile_, item.cmapfile);
    text(element, psname_, item.psname);
    return hasPath;
  }

 private:
  bool text(jobject element, jfieldID field, std::string& out) {
    JavaText t(env_, static_cast<jstring>(env_->GetObjectField(element, field)), true);
    out = t.c_str();
    return t.ok();
  }

  JNIEnv* env_;
  bool ok_ = false;
  jfieldID path_ = nullptr, encoding_ = nullptr, destination_ = nullptr, includeCMap_ = nullptr,
           filetype_ = nullptr, cmapfile_ = nullptr, conversion_ = nullptr, psname_ = nullptr;
};

// The front end's texts s1 to s31 (s30, the no-disk message, and s31, the
// printer that closed the connection without a word, are optional).
struct Texts {
  std::vector<std::string> s;
  Texts(JNIEnv* env, jclass cls) : s(32) {
    for (int i = 1; i <= 31; ++i) s[i] = staticText(env, cls, ("s" + std::to_string(i)).c_str());
    s[31] = printerClosedText(s[31]);
  }
  const std::string& operator[](int i) const { return s[static_cast<size_t>(i)]; }
};

// Yes: sent on the current job; DiskJob: sent as a job of its own, which
// the send ended (a Type 1 font to the disk).
enum class Sent { Yes, DiskJob, NoDisk, Nothing };

bool toMemory(int destination, int disks) {
  return destination == kMemory || (destination == kDiskOrMemory && disks == 0);
}
bool toDisk(int destination, int disks) {
  return (destination == kDisk || destination == kDiskOrMemory) && disks > 0;
}

// The destination decision shared by fonts and CMaps: memory gets the file
// after the startjob prefix unchanged; a disk gets it through sendToDisk.
// A file that cannot be opened for the disk sends nothing.
template <typename DiskSend>
Sent sendFile(TCPIPPrinter* p, const char* path, const char* password, int disks,
              int destination, DiskSend sendToDisk) {
  if (toMemory(destination, disks)) {
    FileReader data{filename(path)};
    RAMDownloadT1(p, &data, string(password), nullptr);
    return Sent::Yes;
  }
  if (toDisk(destination, disks)) {
    try {
      file data(filename(path), file::readonly);
      sendToDisk(data);
    } catch (const file::fileerror&) {
      return Sent::Nothing;
    } catch (const filename::xfileaccess&) {
      return Sent::Nothing;
    }
    return Sent::Yes;
  }
  return destination == kDisk ? Sent::NoDisk : Sent::Nothing;
}

// A Type 1 font, or a converted font, to memory or disk. A CID-keyed font
// for the disk goes as a CIDFont resource, not through the Type 1 route.
Sent DownloadFontPrim(TCPIPPrinter* p, const char* path, const char* password, int disks,
                      int destination, bool cidFont = false) {
  unsigned long jobs = p->jobsStarted();
  Sent sent = sendFile(p, path, password, disks, destination, [&](file& font) {
    if (cidFont) DownloadCID(p, font, string(password), 0, string(""), nullptr, 0);
    else DiskDownloadT1(p, font, string(password), nullptr);
  });
  // A disk font that was sent has ended its job; one without a name did not.
  if (sent == Sent::Yes && !cidFont && toDisk(destination, disks))
    return p->jobsStarted() != jobs ? Sent::DiskJob : Sent::Nothing;
  return sent;
}

Sent DownloadCMapPrim(TCPIPPrinter* p, const char* path, const char* password, int disks,
                      int destination) {
  return sendFile(p, path, password, disks, destination,
                  [&](file& cmap) { DownloadCMap(p, cmap, string(password), nullptr); });
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether a job's answer shows that it ran to its end: it ends with the
// token (before the end marker of a printer without Ctrl-D).
bool ranToEnd(std::string answer, const std::string& token) {
  const std::string marker = "<-eof->";
  if (endsWith(answer, marker)) answer.resize(answer.size() - marker.size());
  return endsWith(answer, token);
}

// Asks the printer to print a token after everything the item sent, ends
// the job and returns its answer.
std::string endItemJob(TCPIPPrinter& p, const std::string& token) {
  writeText(p, ("(" + token + ") print flush\n").c_str());
  p.writeeof();
  return p.endJob();
}

std::string itemMessage(const std::string& start, const Texts& t, const std::string& path, int i,
                        int n) {
  std::string base = filename(path.c_str()).base().c_str();
  if (n == 1) return cut(formatText(start + t[11], {FormatArg::of(base)}));
  return cut(formatText(start + t[10] + t[11],
                        {FormatArg::of(base), FormatArg::of(i + 1), FormatArg::of(n)}));
}

// The text of a TT2CIDError code: s29 for 0, s22 to s27 for 1 to 6, else s28.
std::string TT2CIDErrCode(int code, const Texts& t) {
  if (code == 0) return t[29];
  if (code >= 1 && code <= 6) return t[21 + code];
  return t[28];
}

// The message for the conversion error being handled (call it inside a
// catch block); stream errors and anything unknown pass on.
std::string conversionMessage(const Texts& t) {
  try {
    throw;
  } catch (int v) {
    return v == kNoTemporaryFile ? t[16] : formatText(t[17], {FormatArg::of(v)});
  } catch (const TT2T42Error& e) {
    return formatText(t[18], {FormatArg::of(e.code)});
  } catch (const CIDConversionError& e) {
    if (e.cmapError)
      return formatText(t[20], {FormatArg::of(e.message), FormatArg::of(e.file), FormatArg::of(e.line)});
    return formatText(t[21], {FormatArg::of(e.code), FormatArg::of(TT2CIDErrCode(e.code, t))});
  } catch (const TrueTypeFont::TT_ERROR& e) {
    return formatText(t[17], {FormatArg::of(e.code)});
  } catch (const file::fileerror& e) {
    return formatText(t[17], {FormatArg::of(e.code)});
  }
}

}  // namespace


extern "C" JNIEXPORT jstring JNICALL Java_PrinterProperties_Download(
    JNIEnv* env, jobject self, jstring printer, jstring password, jobjectArray items,
    jstring cmapPath, jobject dialog) {
  std::string result = "+";
  try {
    JavaText printerName(env, printer);
    JavaText pass(env, password);
    JavaText searchPath(env, cmapPath);
    if (!printerName.ok()) throw BasicDataStream::error{2, string("invalid printer name")};
    jsize n = items ? env->GetArrayLength(items) : 0;

    ItemReader reader(env);
    if (!reader.ok()) {
      env->ExceptionClear();
      return nativeResult(env, "-");
    }
    JavaMessages messages(env, dialog, "setMessageNL", "keepOpen");
    jclass cls = env->GetObjectClass(self);
    Texts t(env, cls);
    jfieldID disksField = env->GetFieldID(cls, "numdisks", "I");
    int disks = 0;
    if (disksField) disks = env->GetIntField(self, disksField);
    else env->ExceptionClear();
    env->DeleteLocalRef(cls);

    messages.show(t[1]);
    TCPIPPrinter p(printerName.c_str(), kPrinterPort, kConnectAttempts);
    bool jobEnded = false;  // the next item that sends needs a new job

    for (jsize i = 0; i < n; ++i) {
      jobject element = env->GetObjectArrayElement(items, i);
      Item item;
      bool present = reader.read(element, item);
      if (element) env->DeleteLocalRef(element);
      if (!present) continue;
      const char* path = item.path.c_str();
      auto failed = [&](const std::string& text) {
        messages.show(cut(text));
        messages.keepOpen();
      };
      auto printerFailed = [&](const std::string& said) { failed(said.empty() ? t[31] : said); };

      // Sends the item on the current job; a conversion or file failure is
      // shown here and sends nothing.
      auto send = [&]() -> Sent {
        switch (item.filetype) {
          case kTrueType:
            if (item.conversion == 0 || item.conversion == 1) {
              messages.show(itemMessage(t[9], t, item.path, i, n));
              try {
                TemporaryOutput out;
                convertToType42(path, item.encodingID, item.psname.c_str(), out);
                return DownloadFontPrim(&p, out.path().c_str(), pass.c_str(), disks, item.destination);
              } catch (const BasicDataStream::error&) {
                throw;
              } catch (...) {
                failed(conversionMessage(t));
                return Sent::Nothing;
              }
            }
            if (item.conversion == 2) {
              messages.show(itemMessage(t[12], t, item.path, i, n));
              messages.show(t[19] + item.cmapfile);
              try {
                TemporaryOutput out;
                convertToCID(path, item.cmapfile.c_str(), searchPath.c_str(), out);
                Sent sent = DownloadFontPrim(&p, out.path().c_str(), pass.c_str(), disks,
                                             item.destination, /*cidFont=*/true);
                if (sent == Sent::Yes)
                  DownloadCMapPrim(&p, item.cmapfile.c_str(), pass.c_str(), disks, item.destination);
                return sent;
              } catch (const BasicDataStream::error&) {
                throw;
              } catch (...) {
                failed(conversionMessage(t));
                return Sent::Nothing;
              }
            }
            return Sent::Nothing;
          case kPFA:
          case kPFB:
            messages.show(itemMessage(t[13], t, item.path, i, n));
            try {
              return DownloadFontPrim(&p, path, pass.c_str(), disks, item.destination);
            } catch (const BasicDataStream::error& e) {
              if (e.code != 4) throw;  // the font file cannot be read: this item only
              failed(formatText(t[17], {FormatArg::of(e.code)}));
              return Sent::Nothing;
            }
          case kCIDFont:
          case kCMap:
            messages.show(itemMessage(item.filetype == kCIDFont ? t[14] : t[15], t, item.path, i, n));
            try {
              file f(filename(path), file::readonly);
              if (item.filetype == kCIDFont)
                DownloadCID(&p, f, string(pass.c_str()), item.includeCMap == 1,
                            string(searchPath.c_str()), nullptr, 0);
              else
                DownloadCMap(&p, f, string(pass.c_str()), nullptr);
              return Sent::Yes;
            } catch (const file::fileerror& e) {
              failed(formatText(t[17], {FormatArg::of(e.code)}));
              return Sent::Nothing;
            }
          default:
            return Sent::Nothing;
        }
      };

      if (jobEnded) {
        p.reopen();
        jobEnded = false;
      }
      try {
        Sent sent = send();
        if (sent == Sent::NoDisk) failed(t[30]);
        if (sent == Sent::Yes) {
          std::string token = "%%[ kit: item " + std::to_string(i + 1) + " done ]%%";
          jobEnded = true;
          std::string answer = endItemJob(p, token);
          if (!ranToEnd(answer, token)) printerFailed(answer);
        } else if (sent == Sent::DiskJob) {
          const std::string& answer = p.endedJobAnswer();
          if (!ranToEnd(answer, kFontFileClosed)) printerFailed(answer);
        }
      } catch (const BasicDataStream::error& e) {
        if (e.code != 5 || p.writeStalled()) {
          if (e.code == 5) failed(e.text.c_str());  // the printer stopped reading
          throw;
        }
        // The printer ended the job and closed the connection while the
        // item was being sent: what it said before is the reason.
        jobEnded = true;
        printerFailed(p.endJob());
      }
    }
  } catch (const BasicDataStream::error& e) {
    result = "-" + std::to_string(e.code);
  } catch (...) {
    result = "-";
  }
  return nativeResult(env, result);
}
