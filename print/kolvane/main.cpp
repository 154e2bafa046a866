// kolvane: Thai text filter; standard input to standard output.
#include <cstdio>
#include <string>

#include "kit/root.h"
#include "print/kolvane/kolvane.h"

int main(int argc, char** argv) {
  kolvane::Options options;
  options.codeDir = kit::rooted("/usr/lib/lp/files");
  char bad = 0;
  switch (kolvane::initargument(argc, argv, &options, &bad)) {
    case kolvane::ArgsResult::kRun: break;
    case kolvane::ArgsResult::kHelp:
      kolvane::Help(stderr);
      return 0;
    case kolvane::ArgsResult::kTooLong:
      std::fprintf(stderr, "kolvane: the value of -%c is too long\n", bad);
      kolvane::Usage(stderr);
      return 0;
    case kolvane::ArgsResult::kUsage:
      kolvane::Usage(stderr);
      return 0;
  }
  kolvane::ThaiLayout layout(options);
  if (layout.read_codefile(options.codeDir + "/" + options.codeFile) != 0) {
    // The one message on standard output, as the print service shows it.
    std::fputs("Cannot open the user-defined code file.\n", stdout);
    return 1;
  }
  layout.process(stdin, stdout);
  std::fflush(stdout);
  return 0;
}
