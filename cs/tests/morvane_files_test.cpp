// The per-locale files of libmorvane: search precedence, numbers, the
// server table, connection lines, settings and keywords.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "cs/morvane/config.h"
#include "cs/tests/scratch.h"

using namespace morvane;

namespace {

// The prefix picks the base: 0b binary, 0x hexadecimal, a leading 0 octal, so 017 is 8 + 7 = 15.
// Reading ends at the first character that is no digit of that base: 0b12 gives 1.
TEST(MorvaneFiles, Numbers) {
  const struct {
    const char* token;
    long value;
  } cases[] = {{"0b101", 5}, {"0x1F", 31}, {"017", 15}, {"12", 12}, {"12ab", 12}, {"0b12", 1}};
  for (const auto& c : cases) EXPECT_EQ(readNumber(c.token), c.value) << c.token;
}

// Both trees hold a keybind for srv, but csdef and cstab lie in the system tree alone. That tells
// a search made for each file apart from one that settles on a single tree per server.
TEST(MorvaneFiles, UserTreeWinsPerFile) {
  cstest::Tree system, home;
  system.put("C/cstab", "srv 1\n");
  system.put("C/srv/keybind", "system\n");
  system.put("C/srv/csdef", "RPC localhost 160002 1\n");
  home.put(".mrv/C/srv/keybind", "user\n");
  unsetenv("MRVPATH");
  setenv("HOME", home.path().c_str(), 1);
  // The system root comes from the build; MRVPATH stands in for it here.
  readSearchRoots();
  std::string path;
  ASSERT_EQ(buildPath(kKeyBindings, "srv", &path), CS_OK);
  EXPECT_EQ(path, home.path() + "/.mrv/C/srv/keybind");
  EXPECT_EQ(buildPath(kConnections, "srv", &path), CS_FILE_MISSING);

  setenv("MRVPATH", system.path().c_str(), 1);
  readSearchRoots();
  ASSERT_EQ(buildPath(kConnections, "srv", &path), CS_OK);
  EXPECT_EQ(path, system.path() + "/C/srv/csdef");
  ASSERT_EQ(buildPath(kServerTable, "", &path), CS_OK);
  EXPECT_EQ(path, system.path() + "/C//cstab");
  // MRVPATH comes before the user's tree.
  ASSERT_EQ(buildPath(kKeyBindings, "srv", &path), CS_OK);
  EXPECT_EQ(path, system.path() + "/C/srv/keybind");

  // A value of 300 characters yields no file, and the search must go on to the user's tree instead
  // of failing.
  setenv("MRVPATH", std::string(300, 'x').c_str(), 1);
  readSearchRoots();
  ASSERT_EQ(buildPath(kKeyBindings, "srv", &path), CS_OK);
  EXPECT_EQ(path, home.path() + "/.mrv/C/srv/keybind");
  unsetenv("MRVPATH");
}

// A usable line is a name and a number. In the third row # takes the number from alpha and solo
// never had one, so beta 7 is the only entry and, with no default line, its id becomes the
// default.
TEST(MorvaneFiles, ServerTable) {
  const struct {
    const char* text;
    int status, defaultId, count;
  } cases[] = {
      {"alpha 1\nbeta 0x2\ndefault beta\n", CS_OK, 2, 2},
      {"alpha 1\nbeta 2\ndefault gamma\n", CS_OK, 1, 2},  // unknown default: first
      {"# alpha 1\nalpha #2\nsolo\nbeta 7\n", CS_OK, 7, 1},
      {"longername12 3\n", CS_OK, 3, 1},
      {"\n# nothing\n", CS_NO_SERVER_ENTRY, 0, 0},
  };
  for (const auto& c : cases) {
    cstest::Tree tree;
    tree.put("C/cstab", c.text);
    setenv("MRVPATH", tree.path().c_str(), 1);
    readSearchRoots();
    ServerTable table;
    EXPECT_EQ(readServerTable(&table), c.status) << c.text;
    if (c.status != CS_OK) continue;
    EXPECT_EQ(table.default_id, c.defaultId) << c.text;
    EXPECT_EQ(static_cast<int>(table.entries.size()), c.count) << c.text;
  }
  cstest::Tree tree;
  tree.put("C/cstab", "longername12 3\n");
  setenv("MRVPATH", tree.path().c_str(), 1);
  readSearchRoots();
  ServerTable table;
  ASSERT_EQ(readServerTable(&table), CS_OK);
  // Eight characters fill the name: no terminator.
  EXPECT_EQ(std::string(table.entries[0].name, strnlen(table.entries[0].name, 8)), "longerna");
  // No cstab at all is CS_FILE_MISSING, while a cstab without a usable line was CS_NO_SERVER_ENTRY
  // above.
  cstest::Tree empty;
  setenv("MRVPATH", empty.path().c_str(), 1);
  readSearchRoots();
  EXPECT_EQ(readServerTable(&table), CS_FILE_MISSING);
  unsetenv("MRVPATH");
}

// A FIFO or a directory where a file is looked for is no file: read at once
// as missing, never waited on (the alarm ends a hang).
TEST(MorvaneFiles, SpecialFilesAreMissing) {
  cstest::Tree tree;
  // mkfifo makes no parent directories, so this file is written first to bring C into being.
  tree.put("C/placeholder", "");
  ASSERT_EQ(mkfifo((tree.path() + "/C/cstab").c_str(), 0600), 0);
  setenv("MRVPATH", tree.path().c_str(), 1);
  readSearchRoots();
  alarm(20);
  ServerTable table;
  EXPECT_EQ(readServerTable(&table), CS_FILE_MISSING);
  // Without this the pending alarm would kill the process during a later test.
  alarm(0);
  unsetenv("MRVPATH");
}

// Blanks, commas and slashes all separate fields, and the case of the kind does not matter. An IPC
// line turns tcp into 1 and udp into 2 for number1. A line is dropped when a field is lacking, as
// when # cuts off the rest, when the kind is unknown, or when a service name cannot be resolved.
TEST(MorvaneFiles, ConnectionLines) {
  const struct {
    const char* line;
    bool kept;
    cs_def def;
  } cases[] = {
      {"RPC host1 160002 2", true, {CS_CONN_RPC, "host1", 160002, 2}},
      {"rpc,host1/160002 2", true, {CS_CONN_RPC, "host1", 160002, 2}},
      {"IPC host2 tcp 7000", true, {CS_CONN_IPC, "host2", 1, 7000}},
      {"ipc host2 UDP 0x10", true, {CS_CONN_IPC, "host2", 2, 16}},
      {"RPC host1 160002", false, {}},
      {"RPC host1 #160002 1", false, {}},
      {"TCP host1 1 2", false, {}},
      {"IPC host2 no-such-service-here", false, {}},
  };
  for (const auto& c : cases) {
    cs_def def{};
    EXPECT_EQ(parseConnectionLine(c.line, &def), c.kept) << c.line;
    if (!c.kept) continue;
    EXPECT_EQ(def.type, c.def.type) << c.line;
    EXPECT_STREQ(def.host, c.def.host) << c.line;
    EXPECT_EQ(def.number1, c.def.number1) << c.line;
    EXPECT_EQ(def.number2, c.def.number2) << c.line;
  }
  // A host filling the field keeps room for its terminator.
  cs_def def{};
  ASSERT_TRUE(parseConnectionLine("RPC " + std::string(40, 'h') + " 1 1", &def));
  EXPECT_EQ(std::string(def.host), std::string(31, 'h'));
}

// A quoted value becomes a string, a bare one must start with a number. The second row holds the
// parser to its exact result for a blank inside the quotes, tw, which is not even the whole first
// word.
TEST(MorvaneFiles, SettingLines) {
  const struct {
    const char* line;
    bool kept;
    int kind;
    const char* string;
    int number;
  } cases[] = {
      {"mode = \"roman\"", true, CS_MODEINFO_STRING, "roman", 0},
      {"mode=\"two words\"", true, CS_MODEINFO_STRING, "tw", 0},
      {"count 0x10", true, CS_MODEINFO_NUMBER, "", 16},
      {"count abc", false, 0, "", 0},
      {"#count 1", false, 0, "", 0},
      {"alone", false, 0, "", 0},
  };
  for (const auto& c : cases) {
    cs_modeinfo m{};
    EXPECT_EQ(parseSettingLine(c.line, &m), c.kept) << c.line;
    if (!c.kept) continue;
    EXPECT_EQ(m.kind, c.kind) << c.line;
    if (c.kind == CS_MODEINFO_STRING) {
      EXPECT_STREQ(m.value.string, c.string) << c.line;
    } else {
      EXPECT_EQ(m.value.number, c.number) << c.line;
    }
  }
}

// The value of a keyword may be the name of an earlier one: Kakutei takes 0x1200 from convert.
// Names match in any case, and a name whose target is not defined, as lost, answers 0.
TEST(MorvaneFiles, KeywordsAndStrings) {
  cstest::Tree tree;
  tree.put("C/srv/keyword", "convert 0x1200\nKakutei convert\nbad #1\nlost unknown\nnext 017\n");
  setenv("MRVPATH", tree.path().c_str(), 1);
  readSearchRoots();
  std::vector<Keyword> table = readKeywords("srv");
  EXPECT_EQ(keywordCode(table, "Convert"), 0x1200);
  EXPECT_EQ(keywordCode(table, "kakutei"), 0x1200);
  EXPECT_EQ(keywordCode(table, "NEXT"), 017);
  EXPECT_EQ(keywordCode(table, "lost"), 0);
  unsetenv("MRVPATH");

  char text[] = "MiXeD";
  _ci_strlower(text);
  EXPECT_STREQ(text, "mixed");
  // The limit counts characters, the result bytes. The four characters take 1, 2, 2 and 3 bytes,
  // since 0x8E leads one more byte and 0x8F two more, so the sum is 8 and z stays out.
  EXPECT_EQ(_ci_mbstrlen("a\xB0\xA1\x8E\xB1\x8F\xB0\xA1z", 4), 8);
  EXPECT_EQ(_ci_mbstrlen("a\xB0", 5), 2);  // a cut character ends at the terminator
}

}  // namespace

namespace {

// This test binary does not load libtivra: the client cannot reach a server.
TEST(MorvaneWithoutTransport, OpenAnswersNoConnection) {
  cstest::Tree tree;
  tree.put("C/cstab", "srv 1\n");
  tree.put("C/srv/csdef", "RPC localhost 160002 1\n");
  setenv("MRVPATH", tree.path().c_str(), 1);
  ci_open_result* result = nullptr;
  ci_clientinfo info{};
  EXPECT_EQ(ci_open(0, &info, &result), 0);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->kind, CI_OPEN_FAILED);
  EXPECT_EQ(result->status, CS_NO_CONNECTION);
  // The same tree now has an empty table. ci_open notices without a call to readSearchRoots, and
  // reports the table before it comes to the lacking transport.
  tree.put("C/cstab", "");
  EXPECT_EQ(ci_open(0, &info, &result), 0);
  EXPECT_EQ(result->status, CS_NO_SERVER_ENTRY);
  unsetenv("MRVPATH");
  setenv("HOME", tree.path().c_str(), 1);  // no .mrv below it
  EXPECT_EQ(ci_open(0, &info, &result), 0);
  EXPECT_EQ(result->status, CS_FILE_MISSING);
}

}  // namespace
