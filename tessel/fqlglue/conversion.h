// The conversions of the download native: a TrueType font into a Type 42
// font or, with a CMap, a CID-keyed font, each written to a temporary file
// of its own that is removed once the converted font has been sent.
#ifndef TESSEL_FQLGLUE_CONVERSION_H
#define TESSEL_FQLGLUE_CONVERSION_H

#include <string>

namespace tessel {

// Thrown (as an int) when the temporary file cannot be created.
constexpr int kNoTemporaryFile = 1999;

// A temporary file created exclusively in TMP (or /tmp); removed with the
// object.
class TemporaryOutput {
 public:
  TemporaryOutput();
  TemporaryOutput(const TemporaryOutput&) = delete;
  TemporaryOutput& operator=(const TemporaryOutput&) = delete;
  ~TemporaryOutput();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A failed CID conversion: a CMap error (message, file, line) or a
// TT2CIDError code.
struct CIDConversionError {
  bool cmapError;
  int code;
  std::string message;
  std::string file;
  int line;
};

// Each writes the converted font into out; the converters' own errors (plain
// ints of the font loader, TT2T42Error) pass on; the CID
// converter's come as CIDConversionError. A CMap that uses another finds it
// beside its own file or in the directories of searchPath, the download's
// CMap search path.
void convertToType42(const char* path, int encoding, const char* name, TemporaryOutput& out);
void convertToCID(const char* path, const char* cmapPath, const char* searchPath,
                  TemporaryOutput& out);

}  // namespace tessel

#endif
