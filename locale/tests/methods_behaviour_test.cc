// The methods libraries' conversions at their edges: the cases below are
// the ones where a decoder, an encoder or a restartable conversion most
// easily goes wrong.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "locale/tests/methods_lib.h"

namespace {

constexpr size_t kFail = static_cast<size_t>(-1);
constexpr size_t kPartial = static_cast<size_t>(-2);

struct DecodeCase {
  const char *bytes;
  int user_result;  // mbtowc of the user form
  wchar_t user_value;
  int native_result;
  wchar_t native_value;
};

TEST(Methods, OneCharacterDecoding) {
  const DecodeCase cases[] = {
      {"\xE0\x9F\x80", -1, 0, -1, 0},                  // second byte below A0
      {"\xED\xA0\x80", 3, 0xD800, 3, 0xD800},          // a surrogate, accepted
      {"\xF4\x90\x80\x80", -1, 0, -1, 0},              // above U+10FFFF
      {"\xF0\x90\x8C\x80", 4, 0x10300, 4, 0x10000},    // packed into the dense code
      {"\xF0\x9F\x98\x80", 4, 0x1F600, -1, 0},         // no dense code
      {"\xF0\xA0\x80\x80", 4, 0x20000, 4, 0x10800},
      {"\xC2\xA9", 2, 0xA9, 2, 0xA9},
      {"\xC0\x80", -1, 0, -1, 0},                      // overlong
      {"", 0, 0, 0, 0},
  };
  MethodsLib lib(KIT_METHODS_ZH);
  for (const DecodeCase &c : cases) {
    const size_t n = std::strlen(c.bytes) + 1;
    wchar_t wc = 0;
    errno = 0;
    EXPECT_EQ(lib.mbtowc(&lib.cmap, &wc, c.bytes, n), c.user_result) << c.bytes;
    if (c.user_result > 0) {
      EXPECT_EQ(wc, c.user_value);
    }
    if (c.user_result < 0) {
      EXPECT_EQ(errno, EILSEQ);
    }
    wc = 0;
    EXPECT_EQ(lib.mbtowc_native(&lib.cmap, &wc, c.bytes, n), c.native_result) << c.bytes;
    if (c.native_result > 0) {
      EXPECT_EQ(wc, c.native_value);
    }
  }
  // Too few bytes is no encoding error.
  errno = 0;
  EXPECT_EQ(lib.mbtowc(&lib.cmap, nullptr, "\xE4\xB8", 2), -1);
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(lib.mbtowc(&lib.cmap, nullptr, nullptr, 4), 0);
  EXPECT_EQ(lib.mblen(&lib.cmap, "\xE4\xB8\x80", 3), 3);
}

TEST(Methods, LaxBuildAcceptsOldForms) {
  MethodsLib lib(KIT_METHODS_PT_BR);
  lc_mbstate st{};
  wchar_t wc = 1;
  EXPECT_EQ(lib.mbrtowc(&lib.cmap, &wc, "\xC0\x80", 2, &st), 0u);  // U+0000 ...
  EXPECT_EQ(wc, 0);
  const char *text = "\xC0\x80";
  size_t pos = 0;
  static const char *reader_text;
  static size_t *reader_pos;
  reader_text = text;
  reader_pos = &pos;
  char stored[8];
  int peek = 0;
  EXPECT_EQ(lib.mbftowc(&lib.cmap, stored, &wc, [] { return static_cast<int>(static_cast<unsigned char>(reader_text[(*reader_pos)++])); }, &peek), 2);  // ... of length 2
  // Six-byte form of the largest value, both ways.
  char out[8] = {};
  ASSERT_EQ(lib.wctomb(&lib.cmap, out, 0x7FFFFFFF), 6);
  EXPECT_EQ(std::string(out, 6), "\xFD\xBF\xBF\xBF\xBF\xBF");
  EXPECT_EQ(lib.mbtowc(&lib.cmap, &wc, out, 6), 6);
  EXPECT_EQ(wc, 0x7FFFFFFF);
  // The state keeps up to five bytes of a six-byte character.
  st = {};
  EXPECT_EQ(lib.mbrtowc(&lib.cmap, &wc, out, 5, &st), kPartial);
  EXPECT_EQ(lib.mbrtowc(&lib.cmap, &wc, out + 5, 1, &st), 1u);
  EXPECT_EQ(wc, 0x7FFFFFFF);
}

TEST(Methods, RestartableConversionKeepsPartialCharacters) {
  MethodsLib lib(KIT_METHODS_ZH);
  lc_mbstate st{};
  wchar_t wc = 0;
  EXPECT_EQ(lib.mbrtowc(&lib.cmap, &wc, "\xE4", 1, &st), kPartial);
  EXPECT_EQ(st.bytes[LC_MBSTATE_COUNT], 1);
  EXPECT_EQ(st.bytes[LC_MBSTATE_KEPT], 0xE4);
  EXPECT_EQ(lib.mbrtowc(&lib.cmap, &wc, "\xB8\x80", 2, &st), 2u);
  EXPECT_EQ(wc, 0x4E00);
  const lc_mbstate clear{};
  EXPECT_EQ(std::memcmp(&st, &clear, sizeof st), 0);  // cleared once complete
  EXPECT_EQ(lib.mbrtowc(&lib.cmap, &wc, "x", 0, &st), kPartial);  // empty input
  // A bad byte after kept bytes clears the state.
  EXPECT_EQ(lib.mbrtowc(&lib.cmap, &wc, "\xE4", 1, &st), kPartial);
  errno = 0;
  EXPECT_EQ(lib.mbrtowc(&lib.cmap, nullptr, "A", 1, &st), kFail);
  EXPECT_EQ(errno, EILSEQ);
  EXPECT_EQ(st.bytes[LC_MBSTATE_COUNT], 0);
  // A NULL text is the empty string; with bytes kept it is an error.
  EXPECT_EQ(lib.mbrtowc(&lib.cmap, &wc, nullptr, 5, &st), 0u);
  EXPECT_EQ(lib.mbrtowc(&lib.cmap, &wc, "\xE4", 1, &st), kPartial);
  EXPECT_EQ(lib.mbrtowc(&lib.cmap, &wc, nullptr, 5, &st), kFail);
  // A state that claims more bytes than a character holds is refused.
  lc_mbstate bad{};
  bad.bytes[LC_MBSTATE_COUNT] = 200;
  EXPECT_EQ(lib.mbrtowc(&lib.cmap, &wc, "\x80", 1, &bad), kFail);
  // The native form maps supplementary characters, and refuses unpacked ones.
  st = {};
  EXPECT_EQ(lib.mbrtowc_native(&lib.cmap, &wc, "\xF0\x90\x8C\x80", 4, &st), 4u);
  EXPECT_EQ(wc, 0x10000);
  EXPECT_EQ(lib.mbrtowc_native(&lib.cmap, &wc, "\xF0\x9F\x98\x80", 4, &st), kFail);
}

TEST(Methods, EncodingRefusesWhatDecodingRefuses) {
  MethodsLib lib(KIT_METHODS_ZH);
  char out[8];
  struct Case { wchar_t wc; int user; int native; };
  const Case cases[] = {{0x41, 1, 1},     {0x7FF, 2, 2},      {0x4E00, 3, 3},   {0x10000, 4, 4},
                        {0x10300, 4, 4},  {0x10FFFF, 4, -1}, {0x110000, -1, -1}, {-1, -1, -1},
                        {0x1B3FF, 4, 4},  {0x1B400, 4, -1}};
  for (const Case &c : cases) {
    EXPECT_EQ(lib.wctomb(&lib.cmap, out, c.wc), c.user) << std::hex << c.wc;
    EXPECT_EQ(lib.wctomb_native(&lib.cmap, out, c.wc), c.native) << std::hex << c.wc;
  }
  ASSERT_EQ(lib.wctomb_native(&lib.cmap, out, 0x10000), 4);
  EXPECT_EQ(std::string(out, 4), "\xF0\x90\x8C\x80");
  EXPECT_EQ(lib.wctomb(&lib.cmap, nullptr, 0x41), 0);
  lc_mbstate st{};
  st.bytes[LC_MBSTATE_COUNT] = 1;
  EXPECT_EQ(lib.wcrtomb(&lib.cmap, out, 0x4E00, &st), 3u);
  EXPECT_EQ(st.bytes[LC_MBSTATE_COUNT], 0);  // cleared first
  EXPECT_EQ(lib.wcrtomb(&lib.cmap, out, 0x110000, &st), kFail);
}

TEST(Methods, StringConversions) {
  MethodsLib lib(KIT_METHODS_ZH);
  const wchar_t one[] = {0x4E00, 0};
  char out[16];
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(lib.wcstombs(&lib.cmap, out, one, 2), 0u);  // whole characters only
  EXPECT_EQ(out[0], 'x');
  EXPECT_EQ(lib.wcstombs(&lib.cmap, out, one, 16), 3u);
  EXPECT_STREQ(out, "\xE4\xB8\x80");
  EXPECT_EQ(lib.wcstombs(&lib.cmap, nullptr, one, 0), 3u);
  const wchar_t bad[] = {0x41, 0x110000, 0};
  EXPECT_EQ(lib.wcstombs(&lib.cmap, out, bad, 16), kFail);
  const wchar_t dense[] = {0x10000, 0x10800, 0};
  EXPECT_EQ(lib.wcstombs_native(&lib.cmap, out, dense, 16), 8u);
  EXPECT_STREQ(out, "\xF0\x90\x8C\x80\xF0\xA0\x80\x80");

  wchar_t w[8];
  EXPECT_EQ(lib.mbstowcs(&lib.cmap, w, "a\xE4\xB8\x80" "b", 8), 3u);
  EXPECT_EQ(w[1], 0x4E00);
  EXPECT_EQ(w[3], 0);
  EXPECT_EQ(lib.mbstowcs(&lib.cmap, w, "abc", 2), 2u);
  EXPECT_EQ(lib.mbstowcs(&lib.cmap, nullptr, "a\xE4\xB8\x80", 0), 2u);
  EXPECT_EQ(lib.mbstowcs(&lib.cmap, w, "a\xE4\xB8", 8), kFail);  // cut short by the NUL
  EXPECT_EQ(lib.mbstowcs_native(&lib.cmap, w, "\xF0\x9F\x98\x80", 8), kFail);

  // Restartable string forms.
  const char *src = "x\xE4\xB8\x80y";
  lc_mbstate st{};
  EXPECT_EQ(lib.mbsrtowcs(&lib.cmap, w, &src, 2, &st), 2u);
  EXPECT_STREQ(src, "y");
  EXPECT_EQ(lib.mbsrtowcs(&lib.cmap, w, &src, 8, &st), 1u);
  EXPECT_EQ(src, nullptr);
  src = "ab\xFF";
  EXPECT_EQ(lib.mbsrtowcs(&lib.cmap, w, &src, 8, &st), kFail);
  EXPECT_STREQ(src, "ab\xFF");  // left at the start
  src = "ab";
  EXPECT_EQ(lib.mbsrtowcs(&lib.cmap, nullptr, &src, 0, &st), 2u);
  EXPECT_STREQ(src, "ab");
  const wchar_t wide[] = {0x41, 0x4E00, 0};
  const wchar_t *wsrc = wide;
  EXPECT_EQ(lib.wcsrtombs(&lib.cmap, out, &wsrc, 3, &st), 1u);
  EXPECT_EQ(wsrc, wide + 1);
  EXPECT_EQ(lib.wcsrtombs(&lib.cmap, out, &wsrc, 16, &st), 3u);
  EXPECT_EQ(wsrc, nullptr);
  wsrc = wide;
  EXPECT_EQ(lib.wcsrtombs(&lib.cmap, nullptr, &wsrc, 0, &st), 4u);
}

// wcstombs writes whole characters straight out while the longest one
// fits and through a buffer near the end: at every output size it gives
// what glibc's wcstombs gives (no surrogates here; glibc refuses them).
TEST(Methods, WcstombsAtEveryOutputSize) {
  MethodsLib lib(KIT_METHODS_ZH);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  const wchar_t text[] = {'a', 0xE9, 0x4E00, 0x20000, 'b', 0x7FF, 0x800, 0xFFFF, 0x10FFFF, 0x10000, 'c', 0};
  const size_t total = std::wcstombs(nullptr, text, 0);
  for (size_t n = 0; n <= total + 2; ++n) {
    char ours[64], theirs[64];
    std::memset(ours, 'x', sizeof ours);
    std::memset(theirs, 'x', sizeof theirs);
    EXPECT_EQ(lib.wcstombs(&lib.cmap, ours, text, n), std::wcstombs(theirs, text, n)) << n;
    EXPECT_EQ(std::memcmp(ours, theirs, sizeof ours), 0) << n;
  }
  // A character that cannot be encoded fails even once the output is full.
  const wchar_t bad_after[] = {'a', 'b', 0x110000, 0};
  char out[16];
  EXPECT_EQ(lib.wcstombs(&lib.cmap, out, bad_after, 2), kFail);
  std::setlocale(LC_CTYPE, "C");
  // The older build writes the five- and six-byte forms, whole.
  MethodsLib lax(KIT_METHODS_PT_BR);
  const wchar_t wide[] = {0x110000, 0x4000000, 'z', 0};
  EXPECT_EQ(lax.wcstombs(&lax.cmap, out, wide, 16), 11u);
  EXPECT_EQ(std::string(out, 11), std::string("\xF4\x90\x80\x80\xFC\x84\x80\x80\x80\x80z"));
  EXPECT_EQ(lax.wcstombs(&lax.cmap, out, wide, 9), 4u);
}

TEST(Methods, SingleBytesAndStreams) {
  MethodsLib lib(KIT_METHODS_ZH);
  EXPECT_EQ(lib.btowc(&lib.cmap, 'a'), static_cast<wint_t>('a'));
  EXPECT_EQ(lib.btowc(&lib.cmap, 0x80), WEOF);
  EXPECT_EQ(lib.btowc(&lib.cmap, -2), WEOF);  // never hands back a negative value
  EXPECT_EQ(lib.btowc(&lib.cmap, EOF), WEOF);
  EXPECT_EQ(lib.wctob(&lib.cmap, 0x7F), 0x7F);
  EXPECT_EQ(lib.wctob(&lib.cmap, 0x4E00), -1);
  EXPECT_EQ(lib.wctob(&lib.cmap, WEOF), -1);

  const char text[] = "\xE4\xB8\x80\xF0\x90\x8C\x80\xE4Z";
  FILE *fp = fmemopen(const_cast<char *>(text), sizeof text - 1, "r");
  ASSERT_NE(fp, nullptr);
  EXPECT_EQ(lib.fgetwc(&lib.cmap, fp), 0x4E00u);
  EXPECT_EQ(lib.fgetwc_native(&lib.cmap, fp), 0x10000u);
  errno = 0;
  EXPECT_EQ(lib.fgetwc(&lib.cmap, fp), WEOF);  // E4 followed by Z
  EXPECT_EQ(errno, EILSEQ);
  EXPECT_EQ(getc(fp), 'Z');  // the offending byte was pushed back
  EXPECT_EQ(lib.fgetwc(&lib.cmap, fp), WEOF);
  fclose(fp);
}

}  // namespace
