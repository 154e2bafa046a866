// The Korean keybind.dat reader: keys, labels, defaults and every error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "mrv/ko/keybind.h"

namespace mrv_ko {
namespace {

constexpr char kSpecials[] =
    "PG = ^B\nNG = ^F\nAS = ^G\nDS = ^K\nNC = ^N = F3\nPC = ^P\nSC = ^S\nCM = ^Y\n";

struct Result {
  int rc;
  std::string messages;
  KeyBindings bindings;
};

Result read(const std::string& text) {
  Result r;
  std::FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  testing::internal::CaptureStderr();
  r.rc = keyinit_from(f, &r.bindings);
  r.messages = testing::internal::GetCapturedStderr();
  std::fclose(f);
  return r;
}

TEST(KoKeybind, ReadsKeysAndLabels) {
  Result r = read("junk\n%%KRV_DEFAULT\n%CM_ON: ^O : F1: \"[on]\" # comment\n"
                  "%CM_OFF: x :: \"[off]\"\n%HEX_MODE_ON_OFF: ^X : F12 \"hex\"\n%AUTOMATA:\n" +
                  std::string(kSpecials) + "%END\n");
  ASSERT_EQ(r.rc, 0) << r.messages;
  EXPECT_EQ(r.bindings.cm_on.key1, 0x0Fu);
  EXPECT_EQ(r.bindings.cm_on.key2, 0x8000F001u);
  EXPECT_STREQ(r.bindings.cm_on_mode, "[on]");
  EXPECT_EQ(r.bindings.cm_off.key1, static_cast<uint32_t>('x'));
  EXPECT_EQ(r.bindings.cm_off.key2, 0u);  // two colons: no function key
  EXPECT_EQ(r.bindings.hex_on.key2, 0x8000F00Cu);
  EXPECT_EQ(r.bindings.nc.key1, 0x0Eu);
  EXPECT_EQ(r.bindings.nc.key2, 0x8000F003u);
  EXPECT_EQ(r.bindings.pc.key1, 0x10u);
  EXPECT_EQ(r.bindings.pc.key2, kNoKey);
}

TEST(KoKeybind, HexModeDefaults) {
  Result r = read("%%KRV_DEFAULT\n%CM_ON: ^O : F1: \"on\"\n%CM_OFF: ^O : F2: \"off\"\n%AUTOMATA:\n" +
                  std::string(kSpecials));
  ASSERT_EQ(r.rc, 0) << r.messages;
  EXPECT_EQ(r.bindings.hex_on.key1, 0x18u);
  EXPECT_EQ(r.bindings.hex_on.key2, 0x8000F00Cu);
  EXPECT_STREQ(r.bindings.hex_on_mode, "\xE3\x80\x8C\xEC\xBD\x94\xEB\x93\x9C\xE3\x80\x8D");
}

TEST(KoKeybind, ErrorsAndTheirNumbers) {
  const std::string head = "%%KRV_DEFAULT\n";
  const std::string on = "%CM_ON: ^O : F1: \"on\"\n";
  const std::string off = "%CM_OFF: ^O : F2: \"off\"\n";
  const std::string automata = "%AUTOMATA:\n";
  struct Case {
    std::string file;
    const char* message;
  } cases[] = {
      {"no section\n", "no KRV_DEFAULT in keybind.dat 1"},
      {head + on + automata + kSpecials, "missing keywords (CM_ON, CM_OFF, AUTOMATA, HEX_MODE_ON_OFF) 2"},
      {head + on + off + kSpecials, "missing keywords (CM_ON, CM_OFF, AUTOMATA, HEX_MODE_ON_OFF) 2"},
      {head + on + off + automata + "PG = ^B\n", "not enough special keys in keybind.dat 4"},
      {head + on + "%CM_OFF: ^O\n", "missing ':' in keybind.dat 11"},
      {head + "%CM_ON: ^O : x \"on\"\n", "function key expected in keybind.dat 12"},
      {head + "%CM_ON: ^O : Fx \"on\"\n", "digit expected in keybind.dat 13"},
      {head + "%CM_ON: ^O : F1 \"on\"\n", "digit expected in keybind.dat 14"},
      {head + "%CM_ON: ^O : F1: on\n", "invalid mode in keybind.dat 15"},
      {head + "%CM_ON: ^O : F1: \"on\n", "invalid mode in keybind.dat 16"},
      {head + "%CM_ON: ^O : F1: \"" + std::string(100, 'x') + "\"\n", "invalid mode in keybind.dat 16"},
      {head + on + off + automata + "NC = Fx\n", "CM keybund error: bad function key 21"},
      {head + on + off + automata + "NC = ^N = F\n", "CM keybund error: bad function key 21"},
  };
  for (const Case& c : cases) {
    Result r = read(c.file);
    EXPECT_EQ(r.rc, -1) << c.file;
    EXPECT_NE(r.messages.find(std::string(c.message) + " \a\n"), std::string::npos)
        << c.file << "\ngot: " << r.messages;
    EXPECT_EQ(r.messages.rfind("libmrv: ", 0), 0u) << r.messages;
  }
}

// keybind.dat through MRV_PATH that is a FIFO or a directory: the usual
// message at once, not a wait for a writer (the alarm ends a hang).
TEST(KoKeybind, SpecialFilesAreRefused) {
  const std::string dir = testing::TempDir() + "ko_keybind_special";
  ASSERT_EQ(std::system(("rm -rf " + dir + " && mkdir -p " + dir + "/fifo " + dir + "/dir/keybind.dat").c_str()), 0);
  ASSERT_EQ(mkfifo((dir + "/fifo/keybind.dat").c_str(), 0600), 0);
  const char* saved = std::getenv("MRV_PATH");
  const std::string old = saved ? saved : "";
  alarm(20);
  for (const char* sub : {"/fifo", "/dir"}) {
    setenv("MRV_PATH", (dir + sub).c_str(), 1);
    KeyBindings b;
    testing::internal::CaptureStderr();
    EXPECT_EQ(keyinit(&b), -1) << sub;
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("can not read keybind.dat: ", 0), 0u) << sub;
  }
  alarm(0);
  if (saved) setenv("MRV_PATH", old.c_str(), 1);
  else unsetenv("MRV_PATH");
}

TEST(KoKeybind, MutatedFilesAreReadSafely) {
  const std::string good = "%%KRV_DEFAULT\n%CM_ON: ^O : F1: \"on\"\n%CM_OFF: x :: \"off\"\n%AUTOMATA:\n" +
                           std::string(kSpecials);
  std::mt19937 rng(7);
  for (int round = 0; round < 500; ++round) {
    std::string text = good;
    std::uniform_int_distribution<size_t> at(0, text.size() - 1);
    for (int n = 0; n < 3; ++n) text[at(rng)] = "^F:\"=%#\n \x00\xff"[rng() % 11];
    if (round % 4 == 0) text.resize(at(rng));
    Result r = read(text);
    EXPECT_TRUE(r.rc == 0 || r.rc == -1);
    EXPECT_LT(std::strlen(r.bindings.cm_on_mode), kLabelSize);
  }
}

}  // namespace
}  // namespace mrv_ko
