// tamvik through the real libX11: loader, GB2312 and GBK compound text,
// charsets, round trips of every code and agreement of the wide side with
// glibc's GBK locale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "xlc/tests/harness.h"

// Checks a locale loader through libX11's converter interface, comparing bytes, charset, consumed
// count and status with expected values. Two fixtures share the work: the environment variable
// decides which of them runs and which one skips, because they need different locale data. SetUp
// opens the locale before a test body converts anything. Tables of short inputs pin down the edge
// cases, and a sweep over the two-byte codes then holds the multibyte, wide and compound text
// paths against one another.
extern "C" XLCd _XtamvikLoader(const char* name);

namespace {

using namespace xlc_test;
using namespace std::string_literals;

// This escape puts GB2312 in the 7-bit half, so its codes follow with the high bits off: B0 A1 is
// written 30 21.
const std::string kGb2312 = "\x1b$(A"s;
const std::string kGbk = "\x1b%/2"s;
const std::string kAscii = "\x1b(B"s;

// Only the presence of the variable counts; an empty value also selects the Debian run.
bool debian_run() { return std::getenv("XLC_DEBIAN_LOCALE") != nullptr; }

class Tamvik : public ::testing::Test {
 protected:
  // A skip and a failed ASSERT both return from here, and GoogleTest then leaves out the test
  // body, so no test runs with a null lcd.
  void SetUp() override {
    if (debian_run()) GTEST_SKIP() << "run against our own locale data only";
    lcd = open_locale(_XtamvikLoader, "zh_CN.gbk", "zh_CN.GBK");
    ASSERT_NE(lcd, nullptr) << "test locales missing (LOCPATH, XLOCALEDIR)";
  }
  // libX11 keeps one object for each charset name, so the tests can compare pointers.
  XlcCharSet charset(const char* name) { return _XlcGetCharSet(name); }
  XLCd lcd = nullptr;
};

// Null is how a loader declines a name, which lets libX11 try the next loader.
TEST_F(Tamvik, LoaderKeepsOnlyGbk) {
  XLCd gbk = _XtamvikLoader("zh_CN.gbk");
  ASSERT_NE(gbk, nullptr);
  _XlcDestroyLC(gbk);
  EXPECT_EQ(_XtamvikLoader("zh_CN.gb2312"), nullptr);
  EXPECT_EQ(_XtamvikLoader("zh_HK.big5hkscs"), nullptr);
}

// Literals are split before letters such as b, since the compiler would read A1b as one hex
// escape.
TEST_F(Tamvik, MultibyteToCompoundText) {
  struct Case {
    std::string in;
    std::string out;
    // Counts what could not be converted: in FF 80 neither byte begins a character, so both are
    // dropped and the status is 2.
    int status;
  } cases[] = {
      {"\xB0\xA1"s, kGb2312 + "\x30\x21"s, 0},
      {"\x81\x40"s, kGbk + "\x81\x40"s, 0},
      {"\xB0\xA1\x81\x40"s, kGb2312 + "\x30\x21"s + kGbk + "\x81\x40"s, 0},
      {"a\xB0\xA1" "b"s, kAscii + "a" + kGb2312 + "\x30\x21"s + kAscii + "b", 0},
      {"\xA0\xA1"s, kGbk + "\xA0\xA1"s, 0},  // row A0 is not GB2312
      {"\xF8\xA1"s, kGbk + "\xF8\xA1"s, 0},  // nor are rows past F7
      {"\x81\x7F"s, kAscii + "\x7F", 1},
      {"\xFF\x80"s, "", 2},
  };
  for (const Case& c : cases) {
    const Result r = convert(lcd, "multiByte", "compoundText", c.in);
    EXPECT_EQ(hex(r.bytes), hex(c.out)) << hex(c.in);
    EXPECT_EQ(r.status, c.status) << hex(c.in);
  }
}

TEST_F(Tamvik, CompoundTextToMultibyte) {
  struct Case {
    std::string in;
    std::string out;
    int status;
  } cases[] = {
      {kGb2312 + "\x30\x21"s, "\xB0\xA1"s, 0},
      {kGb2312 + "\xB0\xA1"s, "\xB0\xA1"s, 0},  // GR form read too
      {kGbk + "\x81\x40\xB0\xA1"s, "\x81\x40\xB0\xA1"s, 0},
      {kAscii + "ab" + kGb2312 + "\x30\x21" + kAscii + "c", "ab\xB0\xA1" "c"s, 0},
      // A pair that is not GB2312 ends the segment: "  " and "!" are text.
      {kGb2312 + "\x30\x21\x20\x20"s, "\xB0\xA1  "s, 0},
      {"\x1b$(", "(", 1},  // cut short: ESC $ is one unknown escape
      {"\x1b%/", "/", 1},
  };
  for (const Case& c : cases) {
    const Result r = convert(lcd, "compoundText", "multiByte", c.in);
    EXPECT_EQ(hex(r.bytes), hex(c.out)) << hex(c.in);
    EXPECT_EQ(r.status, c.status) << hex(c.in);
    // Even a cut-short escape leaves no input over: its remaining bytes are read as text instead
    // of being held back for more.
    EXPECT_EQ(r.from_left, 0);
  }
}

TEST_F(Tamvik, MultibyteToCharset) {
  // 81 7F: 81 is skipped and counted, 7F is ASCII and fixes the charset.
  Result r = convert(lcd, "multiByte", "charSet", "\x81\x7F\xB0\xA1"s);
  EXPECT_EQ(r.status, 1);
  // One call yields a run of one charset, so it stops before B0 A1.
  EXPECT_EQ(r.consumed, 2);
  EXPECT_EQ(hex(r.bytes), "7F");
  EXPECT_EQ(r.charset, charset("ISO8859-1:GL"));

  r = convert(lcd, "multiByte", "charSet", "\xB0\xA1\x81\x40" "A"s);
  EXPECT_EQ(r.status, 0);
  // Here GB2312 and other GBK codes stay in one run, unlike in compound text; only the A, the
  // fifth byte, ends it.
  EXPECT_EQ(r.consumed, 4);
  EXPECT_EQ(r.charset, charset("GBK-0:GLGR"));

  r = convert(lcd, "multiByte", "char", "\x81\x40"s);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.charset, charset("GBK-0:GLGR"));

  r = convert(lcd, "charSet", "multiByte", "\x81\x40\x81\x7F"s, 16, charset("GBK-0:GLGR"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(hex(r.bytes), "81 40 7F");
}

TEST_F(Tamvik, WideSide) {
  const std::wstring wide = glibc_mbstowcs("\xB0\xA1"s);
  // Also catches the "<invalid>" text that stands for a code glibc refuses, as it is longer than
  // one character.
  ASSERT_EQ(wide.size(), 1u);
  Result r = convert_wide(lcd, "wideChar", "compoundText", wide);
  EXPECT_EQ(hex(r.bytes), hex(kGb2312 + "\x30\x21"s));
  r = convert(lcd, "compoundText", "wideChar", kGb2312 + "\x30\x21"s);
  EXPECT_TRUE(r.wide == wide);
  r = convert_wide(lcd, "wideChar", "charSet", glibc_mbstowcs("\xB0\xA1\x81\x40" "A"s));
  // Counted in wide characters: two of three are taken and give four bytes.
  EXPECT_EQ(r.consumed, 2);
  EXPECT_EQ(hex(r.bytes), "B0 A1 81 40");
  // With room for one wide character, the converter must stop after the first code, two of the
  // four input bytes.
  r = convert(lcd, "charSet", "wideChar", "\xB0\xA1\x81\x40"s, 1, charset("GBK-0:GLGR"));
  EXPECT_NE(r.status, -99) << "wrote past the room";
  EXPECT_EQ(r.consumed, 2);
}

TEST_F(Tamvik, EveryCodeRoundTripsAndAgreesWithGlibc) {
  std::string all;
  std::string expected;
  int checked = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      // Added before glibc is asked, so codes it refuses still take part in the final round trip:
      // 126 leads times 190 trails, 23940 codes.
      all += code;
      const std::wstring wide = glibc_mbstowcs(code);
      if (wide == L"<invalid>") continue;
      const Result ct = convert(lcd, "multiByte", "compoundText", code);
      ASSERT_EQ(ct.status, 0) << hex(code);
      const Result from_wide = convert_wide(lcd, "wideChar", "compoundText", wide);
      ASSERT_EQ(hex(from_wide.bytes), hex(ct.bytes)) << hex(code);
      const Result to_wide = convert(lcd, "compoundText", "wideChar", ct.bytes);
      ASSERT_TRUE(to_wide.wide == wide) << hex(code);
      ++checked;
    }
  }
  // Without this floor, a glibc locale that refused every code would skip all the comparisons and
  // still pass.
  EXPECT_GT(checked, 21000);
  // The room is ample: even a four-byte escape before every code would need only 143640 bytes.
  const Result ct = convert(lcd, "multiByte", "compoundText", all, 1 << 20);
  ASSERT_EQ(ct.status, 0);
  const Result back = convert(lcd, "compoundText", "multiByte", ct.bytes, 1 << 20);
  EXPECT_EQ(back.status, 0);
  EXPECT_TRUE(back.bytes == all);
}

class DebianLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!debian_run()) GTEST_SKIP() << "run with Debian's X locale data only";
    lcd = open_locale(_XtamvikLoader, "zh_CN.gbk", "zh_CN.GBK");
    ASSERT_NE(lcd, nullptr);
  }
  XLCd lcd = nullptr;
};

TEST_F(DebianLocale, Libx11ConvertersSplitTheSameByteClasses) {
  // libX11's generic converters take the same runs of ASCII and GBK text
  // to the same charsets; their compound text is a standard extended
  // segment (length bytes, "gbk-0", STX) where ours splits GB2312 off.
  XLCd generic = _XlcGenericLoader("zh_CN.gbk");
  ASSERT_NE(generic, nullptr);
  for (const std::string& text : {"ab\xB0\xA1"s, "\xB0\xA1\x81\x40" "c"s, "\x81\x40"s}) {
    const Result theirs = convert(generic, "multiByte", "charSet", text);
    const Result ours = convert(lcd, "multiByte", "charSet", text);
    EXPECT_EQ(theirs.consumed, ours.consumed) << hex(text);
    EXPECT_EQ(theirs.bytes, ours.bytes) << hex(text);
    EXPECT_EQ(theirs.charset, ours.charset) << hex(text);
  }
  const Result their_ct = convert(generic, "multiByte", "compoundText", "\x81\x40"s);
  EXPECT_EQ(their_ct.bytes.substr(0, 4), kGbk);
  EXPECT_NE(their_ct.bytes.find("\x02\x81\x40"s), std::string::npos) << hex(their_ct.bytes);
  // The checks since the null test are EXPECTs, so a mismatch still reaches this release.
  _XlcDestroyLC(generic);
}

}  // namespace
