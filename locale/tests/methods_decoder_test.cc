// The methods libraries' UTF-8 decoder against glibc's mbrtowc in C.UTF-8,
// exhaustively over two- and three-byte sequences and over every four-byte
// lead with a spread of later bytes. Where the builds differ from glibc on
// purpose, the difference is listed below as data and must occur.
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "locale/tests/methods_lib.h"

namespace {

struct Outcome {
  long result;  // length, -1 invalid, -2 incomplete
  wchar_t value;
  // Where the result is 0, -1 or -2 the value is ignored, so two decoders that store different
  // things in wc on failure still count as equal.
  bool operator==(const Outcome &o) const { return result == o.result && (result <= 0 || value == o.value); }
};

Outcome glibc_decode(const unsigned char *s, size_t n) {
  // A fresh state for each call keeps an incomplete sequence from running into the next one. The
  // cast to long below turns mbrtowc's size_t error values into -1 and -2.
  mbstate_t st{};
  wchar_t wc = 0;
  const size_t r = std::mbrtowc(&wc, reinterpret_cast<const char *>(s), n, &st);
  return {static_cast<long>(r), wc};
}

Outcome ours_decode(MethodsLib &lib, const unsigned char *s, size_t n) {
  lc_mbstate st{};
  wchar_t wc = 0;
  const size_t r = lib.mbrtowc(&lib.cmap, &wc, reinterpret_cast<const char *>(s), n, &st);
  return {static_cast<long>(r), wc};
}

struct Difference {
  const char *what;
  std::function<bool(const unsigned char *, size_t)> covers;
};

// ED A0 80 would decode to U+D800 and ED BF BF to U+DFFF.
bool surrogate(const unsigned char *s, size_t n) { return n >= 2 && s[0] == 0xED && s[1] >= 0xA0 && s[1] <= 0xBF; }
// Leads C0 and C1 reach at most 0x7F (C1 BF), E0 9F BF is only 0x7FF and F0 8F BF BF only 0xFFFF,
// so each of these fits a shorter form.
bool overlong(const unsigned char *s, size_t n) {
  return s[0] == 0xC0 || s[0] == 0xC1 || (n >= 2 && s[0] == 0xE0 && s[1] < 0xA0) ||
         (n >= 2 && s[0] == 0xF0 && s[1] < 0x90);
}
// F4 90 80 80 is 0x110000, one past the last code point.
bool beyond_unicode(const unsigned char *s, size_t n) {
  return (s[0] == 0xF4 && n >= 2 && s[1] >= 0x90) || (s[0] >= 0xF5 && s[0] <= 0xF7);
}
bool long_form(const unsigned char *s, size_t) { return s[0] >= 0xF8 && s[0] <= 0xFD; }
// glibc checks the narrower range of the first continuation byte (E0, F0,
// F4) only once the character is complete; an incomplete one it calls -2.
bool early_range_check(const unsigned char *s, size_t n) {
  // Of the three-byte leads only E0 passes the test below, so 3 is right for it. Reading s[1]
  // relies on for_each_sequence passing at least two bytes.
  const size_t needed = s[0] >= 0xF0 ? 4 : 3;
  return n < needed && s[1] >= 0x80 && s[1] <= 0xBF &&
         ((s[0] == 0xE0 && s[1] < 0xA0) || (s[0] == 0xF0 && s[1] < 0x90) || (s[0] == 0xF4 && s[1] > 0x8F));
}

// A disagreement is counted for the first entry that covers it, so order matters: F4 90 alone goes
// to the early check, while the full F4 90 80 80 falls through to the entry for forms above
// U+10FFFF.
const std::vector<Difference> kReferenceDifferences = {
    {"surrogates ED A0..BF are accepted", surrogate},
    {"a bad first continuation byte fails before the character is complete", early_range_check},
    {"glibc decodes four-byte forms above U+10FFFF, which are refused", beyond_unicode},
    {"glibc takes five- and six-byte leads, which are refused", long_form},
};
const std::vector<Difference> kLaxDifferences = {
    {"surrogates ED A0..BF are accepted", surrogate},
    {"overlong forms are accepted", overlong},
};

// Runs `each` over every sequence the comparison covers.
template <typename F>
void for_each_sequence(F each) {
  // The buffer is reused for each sequence, so the callback must not keep the pointer. The loops
  // make 128 * 256 * 257 short sequences and 16 * 256 * 20 of four bytes, 8503296 in total.
  unsigned char s[4];
  for (int a = 0x80; a <= 0xFF; ++a)
    for (int b = 0; b <= 0xFF; ++b) {
      s[0] = static_cast<unsigned char>(a);
      s[1] = static_cast<unsigned char>(b);
      each(s, 2);
      for (int c = 0; c <= 0xFF; ++c) {
        s[2] = static_cast<unsigned char>(c);
        each(s, 3);
      }
      if (a >= 0xF0) {
        // 0x80 and 0xBF are the ends of the continuation range; 0x7F and 0xC0 lie just outside it.
        for (int c : {0x7F, 0x80, 0xBF, 0xC0})
          for (int d : {0x00, 0x80, 0x9F, 0xBF, 0xC0}) {
            s[2] = static_cast<unsigned char>(c);
            s[3] = static_cast<unsigned char>(d);
            each(s, 4);
          }
      }
    }
}

void compare_with_glibc(const char *path, const std::vector<Difference> &allowed) {
  // glibc's mbrtowc follows the process locale, so this must come before the first comparison.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  MethodsLib lib(path);
  std::vector<size_t> seen(allowed.size());
  size_t unexplained = 0;
  for_each_sequence([&](const unsigned char *s, size_t n) {
    const Outcome ours = ours_decode(lib, s, n);
    const Outcome theirs = glibc_decode(s, n);
    if (ours == theirs) return;
    // The covers functions are asked only about sequences that already disagree, so they may be
    // wider than the real difference.
    for (size_t i = 0; i < allowed.size(); ++i)
      if (allowed[i].covers(s, n)) {
        ++seen[i];
        return;
      }
    // Only the first ten are printed, with their bytes in decimal, but all are counted.
    if (++unexplained <= 10) {
      std::string bytes;
      for (size_t i = 0; i < n; ++i) bytes += std::to_string(s[i]) + " ";
      ADD_FAILURE() << "bytes " << bytes << ": ours " << ours.result << " glibc " << theirs.result;
    }
  });
  EXPECT_EQ(unexplained, 0u);
  for (size_t i = 0; i < allowed.size(); ++i) {
    std::printf("  %s: %zu sequences\n", allowed[i].what, seen[i]);
    // An entry that no sequence needs fails the test, which keeps the lists from going stale.
    EXPECT_GT(seen[i], 0u) << "listed but never seen: " << allowed[i].what;
  }
  std::setlocale(LC_CTYPE, "C");
}

TEST(MethodsDecoder, ReferenceBuildAgreesWithGlibc) { compare_with_glibc(KIT_METHODS_ZH, kReferenceDifferences); }
TEST(MethodsDecoder, KoreanBuildAgreesWithGlibc) { compare_with_glibc(KIT_METHODS_KO, kReferenceDifferences); }
TEST(MethodsDecoder, LaxBuildDiffersOnlyWhereListed) { compare_with_glibc(KIT_METHODS_PT_BR, kLaxDifferences); }

// Feeding a text one byte at a time must give what the whole buffer gives.
TEST(MethodsDecoder, ByteAtATimeEqualsWholeBuffer) {
  // Seven characters of one to four bytes: A, U+00E9, U+4E00, U+10300, U+20000, U+1F600 and z.
  const char text[] = "A\xC3\xA9\xE4\xB8\x80\xF0\x90\x8C\x80\xF0\xA0\x80\x80\xF0\x9F\x98\x80z";
  for (const char *path : {KIT_METHODS_ZH, KIT_METHODS_PT_BR}) {
    MethodsLib lib(path);
    wchar_t whole[32];
    const size_t n = lib.mbstowcs(&lib.cmap, whole, text, 32);
    ASSERT_EQ(n, 7u);
    std::vector<wchar_t> bytewise;
    // One state serves the whole loop, since it carries the bytes of an unfinished character
    // between calls.
    lc_mbstate st{};
    for (const char *p = text; *p != 0; ++p) {
      wchar_t wc = 0;
      const size_t r = lib.mbrtowc(&lib.cmap, &wc, p, 1, &st);
      ASSERT_NE(r, static_cast<size_t>(-1));
      // A byte that leaves the character unfinished gives -2 and stores nothing; the byte that
      // completes it gives 1.
      if (r == 1) bytewise.push_back(wc);
    }
    EXPECT_EQ(std::vector<wchar_t>(whole, whole + n), bytewise) << path;
  }
}

TEST(DenseCode, RoundTripsOverEveryCodePoint) {
  MethodsLib lib(KIT_METHODS_ZH);
  size_t mapped = 0;
  for (int u = 0; u <= 0x10FFFF; ++u) {
    const int d = lib.to_dense(&lib.cmap, u);
    if (d < 0) continue;
    ++mapped;
    ASSERT_LE(d, 0x1B3FF);
    ASSERT_EQ(lib.to_ucs(&lib.cmap, d), u) << std::hex << u;
  }
  // The round trip proves the dense values distinct and the bound keeps them within 0..0x1B3FF, so
  // this count means that none is left out.
  EXPECT_EQ(mapped, 0x1B400u);  // every dense value has exactly one code point
  struct Case { int ucs; int dense; };
  const Case cases[] = {{0xFFFF, 0xFFFF}, {0x10300, 0x10000}, {0x1D000, 0x10200}, {0x1D7FF, 0x107FF},
                        {0x20000, 0x10800}, {0x2A7FF, 0x1AFFF}, {0x2F800, 0x1B000}, {0xE0000, 0x1B300},
                        {0xE00FF, 0x1B3FF}, {0x1F600, -1}, {0x10000, -1}, {0x110000, -1}, {-1, -1}, {-2, -1}};
  // U+20000 and U+2A7FF both lie 0xF800 above their dense values; U+1F600 and U+10000 fall in gaps
  // and give -1.
  for (const Case &c : cases) EXPECT_EQ(lib.to_dense(&lib.cmap, c.ucs), c.dense) << std::hex << c.ucs;
  for (int bad : {0x1B400, 0x7FFFFFFF, -1, -0x10000}) EXPECT_EQ(lib.to_ucs(&lib.cmap, bad), -1) << bad;
}

}  // namespace
