// The Korean keybind.dat reader: keys, labels, defaults and every error.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "mrv/ko/keybind.h"
#include "mrv/tests/nonregular_files.h"

namespace mrv_ko {
namespace {

// Feeds keybind.dat texts to the reader and checks the return code, the filled KeyBindings and the
// messages on stderr. Most tests go through read(), which hands the text to keyinit_from as an
// in-memory stream; the special-file test calls keyinit itself, which is pointed at its file
// through MRV_PATH. The special keys below complete the texts that need a full key section.
constexpr char kSpecials[] =
    "PG = ^B\nNG = ^F\nAS = ^G\nDS = ^K\nNC = ^N = F3\nPC = ^P\nSC = ^S\nCM = ^Y\n";

struct Result {
  int rc;
  std::string messages;
  KeyBindings bindings;
};

// The stream is opened for reading only, so the const_cast does not lead to a write into the
// caller's text. Stderr is captured around keyinit_from alone, which keeps other output out of
// messages.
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
  // A caret clears the upper bits of the letter: 'O' is 0x4F, so ^O is 0x0F. A function key is
  // 0x8000F000 plus its number, so F12 gives 0x8000F00C.
  EXPECT_EQ(r.bindings.cm_on.key1, 0x0Fu);
  EXPECT_EQ(r.bindings.cm_on.key2, 0x8000F001u);
  EXPECT_STREQ(r.bindings.cm_on_mode, "[on]");
  EXPECT_EQ(r.bindings.cm_off.key1, static_cast<uint32_t>('x'));
  EXPECT_EQ(r.bindings.cm_off.key2, 0u);  // two colons: no function key
  EXPECT_EQ(r.bindings.hex_on.key2, 0x8000F00Cu);
  EXPECT_EQ(r.bindings.nc.key1, 0x0Eu);
  EXPECT_EQ(r.bindings.nc.key2, 0x8000F003u);
  EXPECT_EQ(r.bindings.pc.key1, 0x10u);
  // PC has no second assignment, so key2 is kNoKey, while the empty function key of CM_OFF above
  // gives 0.
  EXPECT_EQ(r.bindings.pc.key2, kNoKey);
}

TEST(KoKeybind, HexModeDefaults) {
  // The text has neither a HEX_MODE_ON_OFF line nor %END: the hex key and label must come from
  // defaults, and the end of the file closes the section.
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
    // The space and bell right after the number make the match exact: an expected 1 is not found
    // in a message that ends in 11 or 14.
    EXPECT_NE(r.messages.find(std::string(c.message) + " \a\n"), std::string::npos)
        << c.file << "\ngot: " << r.messages;
    EXPECT_EQ(r.messages.rfind("libmrv: ", 0), 0u) << r.messages;
  }
}

// keybind.dat through MRV_PATH that is a FIFO or a directory.
TEST(KoKeybind, SpecialFilesAreRefused) {
  mrv_test::expect_special_keybind_refused("MRV_PATH", "ko_keybind_special", [] {
    KeyBindings b;
    return keyinit(&b);
  });
}

TEST(KoKeybind, MutatedFilesAreReadSafely) {
  const std::string good = "%%KRV_DEFAULT\n%CM_ON: ^O : F1: \"on\"\n%CM_OFF: x :: \"off\"\n%AUTOMATA:\n" +
                           std::string(kSpecials);
  std::mt19937 rng(7);
  for (int round = 0; round < 500; ++round) {
    std::string text = good;
    std::uniform_int_distribution<size_t> at(0, text.size() - 1);
    // The literal holds eleven characters, the embedded NUL among them, so the modulus reaches
    // each of them but not the terminator.
    for (int n = 0; n < 3; ++n) text[at(rng)] = "^F:\"=%#\n \x00\xff"[rng() % 11];
    if (round % 4 == 0) text.resize(at(rng));
    Result r = read(text);
    EXPECT_TRUE(r.rc == 0 || r.rc == -1);
    // Checked after a failed read as well: the label must end within its array whatever the
    // outcome.
    EXPECT_LT(std::strlen(r.bindings.cm_on_mode), kLabelSize);
  }
}

}  // namespace
}  // namespace mrv_ko
