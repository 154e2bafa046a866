// The Traditional Chinese keybind.dat reader and its search list.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <random>
#include <string>

#include "kit/scratch_dir.h"
#include "mrv/tests/nonregular_files.h"
#include "mrv/zh_TW/keybind.h"

namespace mrv_zh {
namespace {

// What one run of the reader leaves behind: its return code, everything it wrote to standard
// error, and the table, which may be partly filled when rc is -1.
struct Result {
  int rc;
  std::string messages;
  KeyTable table;
};

Result read(const std::string& text) {
  Result r;
  // The stream reads the string's own memory, so text must outlive it. Mode "r" does not write,
  // which makes the const_cast harmless.
  std::FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  testing::internal::CaptureStderr();
  r.rc = keyinit_from(f, &r.table);
  r.messages = testing::internal::GetCapturedStderr();
  std::fclose(f);
  return r;
}

// A valid start with both mandatory mode lines but no %COMMON. Cases append to it to reach the
// later checks.
const std::string kHead = "%%HRV_DEFAULT\n%CM_ON: ^O : F1: \"on\"\n%CM_OFF: ^_ : F2: \"off\"\n";

// One file mixes the control, function-key, hexadecimal and octal notations, with a decoy %CM_OFF
// before the section and a method name among the special keys.
TEST(ZhKeybind, KeysInEveryNotation) {
  Result r = read("# comment\n%CM_OFF: x :: \"off first\"\n%%HRV_DEFAULT\n%CM_OFF: ^_ : F2: \"off\"\n"
                  "%CM_ON: ^O : F1: \"on\"\n%TSANGCHIEH: ^T : F3: \"tj\"\n%COMMON:\n"
                  "CV = \\x20\nNC = ^N = F3\nPC = \\020\nER = \\x08 = \\177\nTSANGCHIEH = ^Q\nNG = F4\n");
  ASSERT_EQ(r.rc, 0) << r.messages;
  EXPECT_EQ(r.table.kd[kCmOff].key[0], 0x1Fu);  // the section's line, not the one before it
  EXPECT_EQ(r.table.cm_off_mode, "off");
  // A control key is its letter's code less 0x40: ^T is 0x54 - 0x40 = 0x14. F3 is expected as
  // 0x8000F003, with the key's number in the low digits.
  EXPECT_EQ(r.table.kd[kTsangChieh].key[0], 0x14u);
  EXPECT_EQ(r.table.kd[kTsangChieh].key[1], 0x8000F003u);
  EXPECT_EQ(r.table.kd[kCV].key[0], 0x20u);
  EXPECT_EQ(r.table.kd[kCV].key[1], 0u);  // one key: key 2 becomes 0
  EXPECT_EQ(r.table.kd[kCV].key[2], kNoKey);
  EXPECT_EQ(r.table.kd[kNC].key[1], 0x8000F003u);
  EXPECT_EQ(r.table.kd[kNC].key[2], 0u);
  // Octal 020 is 2 * 8 = 16, or 0x10; below, octal 177 is 64 + 56 + 7 = 127, or 0x7F.
  EXPECT_EQ(r.table.kd[kPC].key[0], 0x10u);   // octal
  EXPECT_EQ(r.table.kd[kER].key[0], 0x08u);   // hexadecimal
  EXPECT_EQ(r.table.kd[kER].key[1], 0x7Fu);
  EXPECT_EQ(r.table.kd[kNG].key[0], 0x8000F004u);  // not overwritten by the TSANGCHIEH line
  // The file has no %CHIENI line, so the record keeps its reset value.
  EXPECT_EQ(r.table.kd[kChienI].key[0], kNoKey);
}

// Each file breaks one rule, in about the order the reader checks them. The one without CV still
// has NC and PC, showing that a single absent mandatory key is enough.
TEST(ZhKeybind, Errors) {
  struct Case {
    std::string file;
    const char* message;
  } cases[] = {
      {"nothing\n", "CM: no HRV_DEFAULT in keybind.dat\a\n"},
      {"%%HRV_DEFAULT\n%CM_ON: ^O : F1: \"on\"\n", "CM: missing keyword (CM_ON|CM_OFF) in keybind.dat\a\n"},
      {kHead + "%COMMON:\nNC = ^N\nPC = ^P\n",
       "CM: not enough special keys in keybind.dat\a\nCM: missing NC, PC, or CV key\a\n"},
      {"%%HRV_DEFAULT\n%CM_ON: ^O\n", "CM: missing ':' in keybind.dat\a\n"},
      {"%%HRV_DEFAULT\n%CM_ON: ^O : x\n", "CM: function key expected in keybind.dat\a\n"},
      {"%%HRV_DEFAULT\n%CM_ON: ^O : Fx\n", "CM: digit expected in keybind.dat\a\n"},
      {"%%HRV_DEFAULT\n%CM_ON: ^O : F1: on\n", "CM: invalid mode in keybind.dat\a\n"},
      {kHead + "%ITIEN: ^O : F1: it\n", "CM: invalid method in keybind.dat\a\n"},
      {kHead + "%COMMON:\nCV = F\n", "CM: bad function key\a\n"},
  };
  for (const Case& c : cases) {
    Result r = read(c.file);
    EXPECT_EQ(r.rc, -1) << c.file;
    // The whole output is compared, so a second, unexpected message fails the case too.
    EXPECT_EQ(r.messages, c.message) << c.file;
  }
}

TEST(ZhKeybind, SearchListPrefersMrvpathAndSkipsEmptyEntries) {
  kit::ScratchDir scratch("zh-keybind");
  const std::string& dir = scratch.path();
  scratch.write("keybind.dat", kHead);
  // The leading "::" makes two empty entries and /nowhere holds no file, so the search must pass
  // three entries before it reaches the scratch directory.
  setenv("MRVPATH", ("::/nowhere:" + dir).c_str(), 1);
  EXPECT_EQ(find_keybind_file(), dir + "/keybind.dat");
  setenv("MRVPATH", "/nowhere", 1);
  // With nothing usable in MRVPATH the search falls back to the installed directory, here under
  // the stage directory, where the file has to exist.
  EXPECT_EQ(find_keybind_file(), std::string(KIT_STAGE_DIR) + "/usr/lib/mrv/zh_TW/keybind.dat");
  // The environment belongs to the whole process; left set, it would steer the searches of later
  // tests.
  unsetenv("MRVPATH");
}

// keybind.dat through MRVPATH that is a FIFO or a directory.
TEST(ZhKeybind, SpecialFilesAreRefused) {
  mrv_test::expect_special_keybind_refused("MRVPATH", "zh_keybind_special", [] {
    KeyTable t;
    return keyinit(&t);
  });
}

TEST(ZhKeybind, MutatedFilesAreReadSafely) {
  const std::string good = kHead + "%COMMON:\nCV = \\x20\nNC = ^N = F3\nPC = \\020\n";
  // The fixed seed repeats the same run of files, so a failure can be reproduced.
  std::mt19937 rng(8);
  for (int round = 0; round < 500; ++round) {
    std::string text = good;
    std::uniform_int_distribution<size_t> at(0, text.size() - 1);
    // Up to three bytes are replaced by one of twelve that matter to the parser, plus 0xFF, which
    // is outside ASCII. The modulus equals the string's length, leaving out its terminating NUL.
    for (int n = 0; n < 3; ++n) text[at(rng)] = "^F:\"=%#\n\\x0\xff"[rng() % 12];
    // Every fourth file is also cut at a random place, possibly in the middle of a key or a label.
    if (round % 4 == 0) text.resize(at(rng));
    Result r = read(text);
    EXPECT_TRUE(r.rc == 0 || r.rc == -1);
    // Holds for failed reads as well, since an untouched label is empty.
    EXPECT_LT(r.table.cm_on_mode.size(), kLabelSize);
  }
}

}  // namespace
}  // namespace mrv_zh
