// libFuzzer target over the conversion-server client's per-locale files:
// arbitrary bytes as the server table, a server's connection, settings,
// keyword and key-binding files, each read through its reader.
#include <sys/stat.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cs/morvane/config.h"
#include "kit/fuzz_input.h"
#include "cs/morvane/keys.h"

using namespace morvane;

// Each run writes the same input bytes to all five files of a small locale tree, then calls the
// readers in turn; the keywords read from one file feed the parse of the key bindings.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Static, so the directories and environment are set up on the first input only; later inputs in
  // the process just rewrite the files.
  static const std::string root = [] {
    std::setlocale(LC_CTYPE, "C");
    ::mkdir("fuzz-tree", 0755);
    ::mkdir("fuzz-tree/C", 0755);
    ::mkdir("fuzz-tree/C/fuzz", 0755);
    const std::string here = std::string(std::getenv("PWD") ? std::getenv("PWD") : ".") + "/fuzz-tree";
    setenv("MRVPATH", here.c_str(), 1);
    unsetenv("HOME");
    readSearchRoots();
    return here;
  }();
  kit::writeFuzzInput((root + "/C/cstab").c_str(), data, size);
  for (const char* name : {"csdef", "config", "keyword", "keybind"})
    kit::writeFuzzInput((root + "/C/fuzz/" + name).c_str(), data, size);

  ServerTable table;
  readServerTable(&table);
  std::vector<cs_def> connections;
  readConnections("fuzz", &connections);
  readSettings("fuzz");
  const std::vector<Keyword> keywords = readKeywords("fuzz");
  std::string text;
  // The bindings are parsed only when readFile returns 0.
  if (readFile(kKeyBindings, "fuzz", &text) == 0) {
    KeyTables tables{};
    NotedKeys noted;
    parseKeyBindings(text, keywords, &tables, &noted);
    // Released within the run, since one process handles many inputs.
    releaseTables(&tables);
  }
  return 0;
}
