// kolvane: Thai text in TIS-620 laid out for printers that print Thai on
// three stacked lines (marks above, base line, marks below) or on one line,
// every byte translated through the printer's output-code table.
#ifndef PRINT_KOLVANE_KOLVANE_H
#define PRINT_KOLVANE_KOLVANE_H

#include <cstdio>
#include <string>

namespace kolvane {

constexpr size_t kLineSize = 1024;       // input and output line buffers
constexpr size_t kMaxCodeFileName = 127;
constexpr size_t kMaxCodeFileDir = 31;
constexpr size_t kMaxTrigger = 31;
constexpr int kCodeFileError = -15;

struct Options {
  std::string codeFile = "TAC11X11.COD";
  std::string codeDir = "/usr/lib/lp/files";  // below the system root
  char compensation = ' ';
  std::string trigger;
  int indent = 0;
  bool oneLine = false;
};

enum class ArgsResult { kRun, kUsage, kHelp, kTooLong };

// Reads the command line; kTooLong names the option in *bad.
ArgsResult initargument(int argc, char** argv, Options* options, char* bad);

void Usage(std::FILE* out);
void Help(std::FILE* out);

class ThaiLayout {
 public:
  explicit ThaiLayout(const Options& options) : options_(options) {}

  // 0, or -15 for a missing or malformed output-code file.
  int read_codefile(const std::string& path);
  // The printer lines of one input line (with its line end, if any).
  std::string thai3ln(const std::string& line) const;
  std::string thai1ln(const std::string& line) const;
  // Every line of the input to out.
  void process(std::FILE* in, std::FILE* out) const;

  unsigned char code(unsigned char c) const { return table_[c]; }

 private:
  unsigned char table_[256] = {};
  const Options& options_;
};

unsigned char getcombine(unsigned char vowel, unsigned char mark);
bool trigger(const char* text, const std::string& pattern);

}  // namespace kolvane

#endif
