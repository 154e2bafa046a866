// tamlor through the real libX11: loader, the nine converters, the Big5 and
// HKSCS compound-text segments, round trips of every code, and agreement
// of the wide side with glibc's BIG5-HKSCS locale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "xlc/tests/harness.h"

extern "C" XLCd _XlcHkbig5Loader(const char* name);
extern "C" int big5hk_ctstombs(XlcConv, XPointer*, int*, XPointer*, int*, XPointer*, int);

namespace {

using namespace xlc_test;
using namespace std::string_literals;

const std::string kBig5 = "\x1b%/2??VARNEL-BIG5-1"s;
const std::string kHkscs = "\x1b%/2??VARNEL-HKSCS-1"s;
const std::string kAscii = "\x1b(B"s;

bool debian_run() { return std::getenv("XLC_DEBIAN_LOCALE") != nullptr; }

class Tamlor : public ::testing::Test {
 protected:
  void SetUp() override {
    if (debian_run()) GTEST_SKIP() << "run against our own locale data only";
    lcd = open_locale(_XlcHkbig5Loader, "zh_HK.big5hkscs", "zh_HK.BIG5-HKSCS");
    ASSERT_NE(lcd, nullptr) << "test locales missing (LOCPATH, XLOCALEDIR)";
  }
  XlcCharSet charset(const char* name) { return _XlcGetCharSet(name); }
  XLCd lcd = nullptr;
};

TEST_F(Tamlor, LoaderKeepsOnlyBig5CodeSets) {
  // Only the first four characters of the code set count, case ignored.
  XLCd hk = _XlcHkbig5Loader("zh_HK.big5hkscs");
  ASSERT_NE(hk, nullptr);
  _XlcDestroyLC(hk);
  EXPECT_EQ(_XlcHkbig5Loader("zh_CN.gbk"), nullptr);
  EXPECT_EQ(_XlcHkbig5Loader("C"), nullptr);
  EXPECT_EQ(_XlcHkbig5Loader("no_SUCH.locale"), nullptr);
}

TEST_F(Tamlor, MultibyteToCompoundText) {
  struct Case {
    std::string in;
    std::string out;
    int status;
  } cases[] = {
      {"A\xA4\x40"s, kAscii + "A" + kBig5 + "\xA4\x40"s, 0},
      {"\xC7\xA1"s, kHkscs + "\xC7\xA1"s, 0},  // not Big5, passes the HKSCS test
      {"\xA4\x40\xA4\x41"s, kBig5 + "\xA4\x40\xA4\x41"s, 0},
      {"\xA4\x40\x88\x62Z"s, kBig5 + "\xA4\x40"s + kHkscs + "\x88\x62"s + kAscii + "Z", 0},
      {"\x80" "A\xFF"s, kAscii + "A", 2},
      {"\xA4"s, "", 1},  // a lead byte at the end
      {"\xC6\xA1"s, kHkscs + "\xC6\xA1"s, 0},  // second half of row C6 is not Big5
      {"\xF9\xD6"s, kHkscs + "\xF9\xD6"s, 0},
  };
  for (const Case& c : cases) {
    const Result r = convert(lcd, "multiByte", "compoundText", c.in);
    EXPECT_EQ(hex(r.bytes), hex(c.out)) << hex(c.in);
    EXPECT_EQ(r.status, c.status) << hex(c.in);
    EXPECT_EQ(r.from_left, 0) << hex(c.in);
  }
}

TEST_F(Tamlor, CompoundTextWritesStopAtTheRoom) {
  const std::string in = "A\xA4\x40"s;
  // Room for ESC ( B A and part of the Big5 designation: the character
  // stays in the input whole.
  const Result r = convert(lcd, "multiByte", "compoundText", in, 4 + 19 + 1);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(hex(r.bytes), hex(kAscii + "A"));
  EXPECT_EQ(r.consumed, 1);
  EXPECT_EQ(r.from_left, 2);
}

TEST_F(Tamlor, CompoundTextToMultibyte) {
  struct Case {
    std::string in;
    std::string out;
    int status;
  } cases[] = {
      {kAscii + "A" + kBig5 + "\xA4\x40"s, "A\xA4\x40"s, 0},
      {kHkscs + "\x88\x62\x81\x7F"s, "\x88\x62\x81\x7F"s, 0},
      // A failing pair ends the segment and is read as plain bytes.
      {kBig5 + "\xA4\x40\x80" "A"s, "\xA4\x40" "A"s, 1},
      {"tab\there\n"s, "tab\there\n"s, 0},
      {"\x01\x80"s, "", 2},
      // Unknown escapes: ESC and the next byte count as one character.
      {"\x1b$A"s, "A", 1},
      // A designation cut short is not read past the input.
      {"\x1b%/2??VARNEL-BIG"s, "/2??VARNEL-BIG", 1},
      {"\x1b"s, "", 1},
      // The name decides the segment, not one byte of it.
      {"\x1b%/2??VARNEL-BXXX-1\xA4\x40"s, "/2??VARNEL-BXXX-1@", 2},
  };
  for (const Case& c : cases) {
    const Result r = convert(lcd, "compoundText", "multiByte", c.in);
    EXPECT_EQ(hex(r.bytes), hex(c.out)) << hex(c.in);
    EXPECT_EQ(r.status, c.status) << hex(c.in);
    EXPECT_EQ(r.from_left, 0) << hex(c.in);
  }
}

TEST_F(Tamlor, CompoundTextReaderOutOfRoomCountsTheRest) {
  const std::string in = kBig5 + "\xA4\x40\xA4\x41"s;
  const Result r = convert(lcd, "compoundText", "multiByte", in, 3);
  EXPECT_EQ(hex(r.bytes), "A4 40");
  EXPECT_EQ(r.from_left, 2);
  EXPECT_EQ(r.status, 2);
}

TEST_F(Tamlor, CompoundTextReaderWithoutOutputOnlyCounts) {
  XlcConv conv = _XlcOpenConverter(lcd, "compoundText", lcd, "multiByte");
  ASSERT_NE(conv, nullptr);
  const std::string in = kAscii + "AB" + kBig5 + "\xA4\x40"s;
  XPointer from = const_cast<char*>(in.data());
  int from_left = static_cast<int>(in.size());
  XPointer to = nullptr;
  int to_left = 10;
  EXPECT_EQ(_XlcConvert(conv, &from, &from_left, &to, &to_left, nullptr, 0), 0);
  EXPECT_EQ(to, nullptr);
  EXPECT_EQ(to_left, 6);
  EXPECT_EQ(from_left, 0);
  _XlcCloseConverter(conv);
}

TEST_F(Tamlor, MultibyteToCharset) {
  struct Case {
    std::string in;
    int status;
    int consumed;
    std::string out;
    const char* charset;
  } cases[] = {
      // The first character fixes the charset; a change ends the call.
      {"AB\xA4\x40"s, 0, 2, "AB", "ISO8859-1:GL"},
      {"\xA4\x40\xA4\x41" "A"s, 0, 4, "\xA4\x40\xA4\x41"s, "BIG5-0:GLGR"},
      {"\x88\x62\xA4\x40"s, 0, 2, "\x88\x62"s, "BIG5HKSCS-0:GLGR"},
      {"\xA4"s, 1, 1, "", nullptr},
      {"\xFF" "A"s, 1, 2, "A", "ISO8859-1:GL"},
  };
  for (const Case& c : cases) {
    const Result r = convert(lcd, "multiByte", "charSet", c.in);
    EXPECT_EQ(r.status, c.status) << hex(c.in);
    EXPECT_EQ(r.consumed, c.consumed) << hex(c.in);
    EXPECT_EQ(hex(r.bytes), hex(c.out)) << hex(c.in);
    EXPECT_EQ(r.charset, c.charset ? charset(c.charset) : nullptr) << hex(c.in);
  }
}

TEST_F(Tamlor, OneMultibyteCharacterToCharset) {
  Result r = convert(lcd, "multiByte", "char", "\xA4\x40\xA4\x41"s);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.consumed, 2);
  EXPECT_EQ(r.charset, charset("BIG5-0:GLGR"));
  r = convert(lcd, "multiByte", "char", "\xA4"s);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.consumed, 1);
  // Too little room for a two-byte character.
  r = convert(lcd, "multiByte", "char", "\x88\x62"s, 1);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.consumed, 0);
}

TEST_F(Tamlor, CharsetRoomAndProgress) {
  // No room at all for the first character: -1. Room after progress: the
  // count of what was done, the rest stays.
  Result r = convert(lcd, "multiByte", "charSet", "\xA4\x40"s, 1);
  EXPECT_EQ(r.status, -1);
  r = convert(lcd, "multiByte", "charSet", "\xA4\x40\xA4\x41"s, 3);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.consumed, 2);
  r = convert(lcd, "charSet", "multiByte", "\xA4\x40\xA4\x41"s, 3, charset("BIG5-0:GLGR"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.consumed, 2);
  EXPECT_EQ(hex(r.bytes), "A4 40");
  r = convert(lcd, "charSet", "multiByte", "\xA4\x40"s, 1, charset("BIG5-0:GLGR"));
  EXPECT_EQ(r.status, -1);
  r = convert(lcd, "charSet", "multiByte", "\x80\xA4\x40\x41"s, 10, charset("BIG5-0:GLGR"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(hex(r.bytes), "A4 40 41");
}

TEST_F(Tamlor, WideSideAgreesWithGlibc) {
  const std::string text = "A\xA4\x40\x88\x62\xC7\xA1z"s;
  const std::wstring wide = glibc_mbstowcs(text);
  ASSERT_NE(wide, L"<invalid>");

  Result r = convert_wide(lcd, "wideChar", "compoundText", wide);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(hex(r.bytes), hex(convert(lcd, "multiByte", "compoundText", text).bytes));

  r = convert(lcd, "compoundText", "wideChar", r.bytes);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.wide == wide);

  r = convert(lcd, "charSet", "wideChar", "\xA4\x40\x88\x62"s, 512, charset("BIG5-0:GLGR"));
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.wide == glibc_mbstowcs("\xA4\x40\x88\x62"s));

  r = convert_wide(lcd, "wideChar", "charSet", wide);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.consumed, 1);
  EXPECT_EQ(r.charset, charset("ISO8859-1:GL"));
}

TEST_F(Tamlor, WideOutputStaysInsideTheRoom) {
  // 88 62 decodes to two wide characters in glibc's BIG5-HKSCS.
  const std::wstring pair = glibc_mbstowcs("\x88\x62"s);
  ASSERT_EQ(pair.size(), 2u);
  const std::string ct = kHkscs + "\x88\x62\xA4\x40"s;
  Result r = convert(lcd, "compoundText", "wideChar", ct, 2);
  EXPECT_NE(r.status, -99) << "wrote past the room";
  EXPECT_TRUE(r.wide == pair);
  EXPECT_EQ(r.from_left, 2);
  r = convert(lcd, "compoundText", "wideChar", ct, 1);
  EXPECT_NE(r.status, -99);
  EXPECT_EQ(r.room_left, 1);
  EXPECT_EQ(r.from_left, 4);
  r = convert(lcd, "charSet", "wideChar", "\xA4\x40\x88\x62"s, 2, charset("BIG5-0:GLGR"));
  EXPECT_NE(r.status, -99);
  EXPECT_EQ(r.consumed, 2);
  EXPECT_EQ(r.wide.size(), 1u);
}

TEST_F(Tamlor, WideCharactersTheLocaleCannotEncode) {
  // U+0E01 (Thai) has no Big5-HKSCS code.
  Result r = convert_wide(lcd, "wideChar", "compoundText", L"\x0E01");
  EXPECT_EQ(r.status, -1);
  r = convert_wide(lcd, "wideChar", "compoundText", L"A\x0E01");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.consumed, 1);
}

// Every two-byte code the converters accept, and every ASCII byte.
std::vector<std::string> all_codes() {
  std::vector<std::string> codes;
  for (int b = 0; b < 0x80; ++b) codes.push_back(std::string(1, static_cast<char>(b)));
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail > 0x7F && trail < 0xA1) continue;
      codes.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  return codes;
}

TEST_F(Tamlor, EveryCodeRoundTripsThroughCompoundText) {
  std::string all;
  for (const std::string& code : all_codes()) {
    if (code[0] == '\x1b') continue;  // ESC in multibyte text is not text
    all += code;
  }
  const Result ct = convert(lcd, "multiByte", "compoundText", all, 1 << 20);
  ASSERT_EQ(ct.status, 0);
  const Result back = convert(lcd, "compoundText", "multiByte", ct.bytes, 1 << 20);
  // Control bytes other than tab and newline are not compound text.
  std::string expected;
  for (unsigned char c : all) {
    expected += c;
  }
  std::string kept;
  for (std::size_t i = 0; i < expected.size();) {
    const auto c = static_cast<unsigned char>(expected[i]);
    if (c >= 0x80) {
      kept += expected.substr(i, 2);
      i += 2;
    } else {
      if (c >= 0x20 || c == '\t' || c == '\n') kept += expected[i];
      ++i;
    }
  }
  EXPECT_EQ(back.bytes.size(), kept.size());
  EXPECT_TRUE(back.bytes == kept);
}

TEST_F(Tamlor, EveryCodeOfGlibcAgreesOnTheWideSide) {
  int checked = 0;
  for (const std::string& code : all_codes()) {
    if (static_cast<unsigned char>(code[0]) < 0x20) continue;
    const std::wstring wide = glibc_mbstowcs(code);
    if (wide == L"<invalid>") continue;
    const Result ct = convert(lcd, "multiByte", "compoundText", code);
    ASSERT_EQ(ct.status, 0) << hex(code);
    const Result to_wide = convert(lcd, "compoundText", "wideChar", ct.bytes);
    ASSERT_TRUE(to_wide.wide == wide) << hex(code);
    // Some codes share a character (A2 7E and F9 FA); from the wide side
    // the converters write the code glibc's wcstombs chooses.
    const Result from_wide = convert_wide(lcd, "wideChar", "compoundText", wide);
    const Result expected = convert(lcd, "multiByte", "compoundText", glibc_wcstombs(wide));
    ASSERT_EQ(hex(from_wide.bytes), hex(expected.bytes)) << hex(code);
    ++checked;
  }
  EXPECT_GT(checked, 18000);
}

// Debian's zh_HK.big5hkscs defines ASCII and one double-byte code set.
class DebianLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!debian_run()) GTEST_SKIP() << "run with Debian's X locale data only";
    lcd = open_locale(_XlcHkbig5Loader, "zh_HK.big5hkscs", "zh_HK.BIG5-HKSCS");
    ASSERT_NE(lcd, nullptr);
  }
  XLCd lcd = nullptr;
};

TEST_F(DebianLocale, HkscsCharactersNeedTheThirdCodeSet) {
  EXPECT_EQ(convert(lcd, "multiByte", "charSet", "\x88\x62"s).status, -1);
  EXPECT_EQ(convert(lcd, "multiByte", "char", "\x88\x62"s).status, -1);
  const Result big5 = convert(lcd, "multiByte", "charSet", "\xA4\x40"s);
  EXPECT_EQ(big5.status, 0);
  EXPECT_EQ(big5.consumed, 2);
}

TEST_F(DebianLocale, Libx11ConvertersSplitTheSameByteClasses) {
  // libX11's generic converters for the same locale: the same runs of
  // ASCII and double-byte text, but standard compound text (an extended
  // segment with length bytes, a name and STX, and no ESC ( B for ASCII at
  // the start) where ours writes the VARNEL segments.
  XLCd generic = _XlcGenericLoader("zh_HK.big5hkscs");
  ASSERT_NE(generic, nullptr);
  const std::string text = "AB\xA4\x40"s;
  const Result theirs = convert(generic, "multiByte", "charSet", text);
  const Result ours = convert(lcd, "multiByte", "charSet", text);
  EXPECT_EQ(theirs.consumed, ours.consumed);
  EXPECT_EQ(theirs.bytes, ours.bytes);
  const Result their_ct = convert(generic, "multiByte", "compoundText", text);
  EXPECT_EQ(their_ct.bytes.substr(0, 6), "AB\x1b%/2"s) << hex(their_ct.bytes);
  EXPECT_NE(their_ct.bytes.find("-0\x02\xA4\x40"s), std::string::npos) << hex(their_ct.bytes);
  EXPECT_EQ(convert(lcd, "multiByte", "compoundText", text).bytes.substr(0, 3), kAscii);
  _XlcDestroyLC(generic);
}

}  // namespace
