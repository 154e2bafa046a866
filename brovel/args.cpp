// The browser's argument list.
#include <cstring>
#include <string>

#include "brovel/launcher.h"

// Builds the browser's argument vector in the caller's array, which needs argc + 5 slots: up to
// argc entries, four resource entries and the closing null, which *n leaves out.
char** GetBinCommandLineArgs(int argc, char** argv, int* n, char** out, const char* home,
                             const char* lang) {
  // The list holds the texts for the life of the process.
  static std::string app_dir;
  static char kBrowser[] = "./.brovel.bin";
  static char kNew[] = "new";
  static char kXrm[] = "-xrm";
  static char kPathMode[] = "*XmFileSelectionBox.pathMode: XmPATH_MODE_FULL";

  int count = 0;
  out[count++] = kBrowser;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-session-management") == 0 ||
        std::strcmp(argv[i], "-no-session-management") == 0) {
      continue;
    }
    out[count++] = std::strcmp(argv[i], "new()") == 0 ? kNew : argv[i];
  }
  app_dir = std::string("*appDir: ") + home + "/lib/locale/" + lang + "/brovel";
  // SetDisplay subtracts exactly these four trailing entries from n to find the caller's own
  // arguments.
  out[count++] = kXrm;
  out[count++] = &app_dir[0];
  out[count++] = kXrm;
  out[count++] = kPathMode;
  out[count] = nullptr;
  *n = count;
  return out;
}
