// convertToType42, convertToCID and the temporary output file.
#include "tessel/fqlglue/conversion.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

#include "tessel/cid/cidfont.h"
#include "tessel/cid/cmap.h"
#include "tessel/foundation/filename.h"
#include "tessel/fqlglue/fqlstate.h"
#include "tessel/truetype/truetype.h"
#include "tessel/tt2ps/type42.h"
#include "tessel/xman/xlat.h"

namespace tessel {

TemporaryOutput::TemporaryOutput() {
  try {
    filename fresh(filename::tempfile);  // created exclusively, mode 0600
    path_ = fresh.full().c_str();
  } catch (const filename::xfileaccess&) {
    throw kNoTemporaryFile;
  }
}

// Runs during unwinding too, so a failed conversion leaves no file behind.
TemporaryOutput::~TemporaryOutput() { ::unlink(path_.c_str()); }

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using OutputFile = std::unique_ptr<std::FILE, FileCloser>;

// The temporary file for writing; it exists already, so no one else's file
// can take its place.
OutputFile openOutput(const TemporaryOutput& out) {
  // Without O_CREAT a file that has vanished is an error and is not made anew, and O_NOFOLLOW
  // refuses a symbolic link in its place.
  int fd = ::open(out.path().c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  std::FILE* f = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
  if (!f) {
    // A failed fdopen leaves the descriptor open; after a successful one the FILE owns it.
    if (fd >= 0) ::close(fd);
    throw kNoTemporaryFile;
  }
  return OutputFile(f);
}

}  // namespace

void convertToType42(const char* path, int encoding, const char* name, TemporaryOutput& out) {
  TrueTypeFont font(path);
  OutputFile output = openOutput(out);
  {
    std::lock_guard<std::mutex> lock(resourceLock());  // xman may be replaced meanwhile
    // An empty name is passed on as null, the same as no name.
    TrueType2Type42(font, encoding, xman, output.get(), 0, name && *name ? name : nullptr);
  }
  // The deleter ignores the result of fclose, so a write that fails late, as on a full disk, is
  // noticed only here.
  if (std::fflush(output.get()) != 0) throw kNoTemporaryFile;
}

namespace {

// Copies the texts into strings; code stays 0 because cmapError marks the message, file and line
// as the fields to read.
CIDConversionError fromCMapError(const CMapError& e) {
  return CIDConversionError{true, 0, e.message.c_str(), e.cmapFile.full().c_str(), e.line};
}

}  // namespace

void convertToCID(const char* path, const char* cmapPath, const char* searchPath,
                  TemporaryOutput& out) {
  TrueTypeFont font(path);
  CMap cmap;
  try {
    cmap.read(filename(cmapPath));
    // A used CMap that cannot be found is named here; the converter would
    // only say that the CMap's code set has no translation table.
    cmap.withParents(searchPath);
    OutputFile output = openOutput(out);
    {
      std::lock_guard<std::mutex> lock(resourceLock());  // xman may be replaced meanwhile
      TrueType2CID(font, cmap, xman, output.get(), 0, 0, searchPath);
    }
    if (std::fflush(output.get()) != 0) throw kNoTemporaryFile;
  } catch (const CMapError& e) {
    throw fromCMapError(e);
  } catch (const TT2CIDError& e) {
    throw CIDConversionError{false, e.code, std::string(), std::string(), 0};
  }
}

}  // namespace tessel
