// The hangul automaton against libhangul's two-set keyboard, and the
// syllable-code conversion against the Unicode composition formula.
#include <gtest/gtest.h>
#include <hangul.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "mrv/ko/automaton.h"

namespace mrv_ko {
namespace {

// Random key strings are fed both to the automaton and to a libhangul two-set context, and the two
// texts must be equal. Both drivers gather what is committed after each key and then add the
// syllable still being composed, so the moment of a commit does not matter, only the whole text.
// Strings with jamo the two sides group differently are left out. The remaining tests take fixed
// examples, the syllable codes and the inverse tables on their own.
std::string utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | c >> 6);
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Three bytes are the longest form written, enough up to U+FFFF: U+AC00 gives EA B0 80.
    s += static_cast<char>(0xE0 | c >> 12);
    s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

std::u32string decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    // The lead byte alone decides the length, at most three here. A sequence cut off by the end of
    // the string is decoded from the bytes there are, and the step by n then ends the loop.
    size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : (b & 0x0F);
    for (size_t k = 1; k < n && i + k < s.size(); ++k) c = c << 6 | (s[i + k] & 0x3F);
    out += c;
    i += n;
  }
  return out;
}

// Everything the automaton commits for a key string, then what it composes.
std::string ours(const std::string& keys) {
  Automaton a;
  auto_init(&a);
  std::string text;
  for (char k : keys) {
    automata(static_cast<unsigned char>(k), &a);
    // The output field holds only what the latest key committed, so it has to be collected before
    // the next key.
    text += a.output;
  }
  return text + a.composing;
}

std::string theirs(HangulInputContext* ic, const std::string& keys) {
  // One context serves all samples; the reset drops whatever the previous string left in it.
  hangul_ic_reset(ic);
  std::string text;
  auto take = [&](const ucschar* s) {
    for (; s && *s; ++s) text += utf8(static_cast<char32_t>(*s));
  };
  for (char k : keys) {
    hangul_ic_process(ic, k);
    take(hangul_ic_get_commit_string(ic));
  }
  // The flush hands over the unfinished syllable, the counterpart of appending the composing text
  // in ours().
  take(hangul_ic_flush(ic));
  return text;
}

// Where the two keyboards differ by design: a compound vowel typed without
// an initial (two jamo here, one there) and a consonant cluster typed
// without a vowel (two jamo here, one there).
bool differs_by_design(const std::string& libhangul_text) {
  // It is libhangul's text that is searched, because only there does the pair become one letter:
  // "hk" gives U+3158 there, but two separate vowels here.
  for (char32_t c : decode(libhangul_text)) {
    bool compound_vowel = c == 0x3158 || c == 0x3159 || c == 0x315A || c == 0x315D ||
                          c == 0x315E || c == 0x315F || c == 0x3162;
    // Doubled consonants such as U+3132 are not in the list: they have a shifted key of their own,
    // so both sides give one letter.
    bool cluster = c == 0x3133 || c == 0x3135 || c == 0x3136 || (c >= 0x313A && c <= 0x3140) ||
                   c == 0x3144;
    if (compound_vowel || cluster) return true;
  }
  return false;
}

TEST(HangulAutomaton, AgreesWithLibhangulOnRandomTwoSetKeys) {
  static const char kKeys[] = "qwertasdfgzxcvyuiophjklbnmQWERTOP";
  HangulInputContext* ic = hangul_ic_new("2");
  ASSERT_NE(ic, nullptr);
  std::mt19937 rng(20240601);
  // Both bounds are inclusive and sizeof counts the terminator, so the last key's index is sizeof
  // minus 2.
  std::uniform_int_distribution<size_t> key(0, sizeof kKeys - 2);
  std::uniform_int_distribution<int> length(1, 12);
  int compared = 0, by_design = 0;
  for (int sample = 0; sample < 20000; ++sample) {
    std::string keys;
    for (int n = length(rng); n > 0; --n) keys += kKeys[key(rng)];
    std::string expected = theirs(ic, keys);
    if (differs_by_design(expected)) {
      ++by_design;
      continue;
    }
    ++compared;
    ASSERT_EQ(ours(keys), expected) << "keys " << keys;
  }
  hangul_ic_delete(ic);
  std::printf("compared %d, %d differ by design\n", compared, by_design);
  // More than half of the samples must really be compared; otherwise the filter could hide a
  // disagreement by skipping nearly everything.
  EXPECT_GT(compared, 10000);
}

TEST(HangulAutomaton, PartExamples) {
  struct Case {
    const char* keys;
    const char* output;     // of the last key
    const char* composing;  // after the last key
  } cases[] = {
      {"gks", "", "한"},   {"gksk", "하", "나"}, {"dlfr", "", "읽"}, {"dlfrt", "읽", "ㅅ"},
      {"hk", "ㅏ", ""},    {"h", "ㅗ", ""},      {"rk1", "가1", ""}, {"R", "", "ㄲ"},
      {"kE", "", "ㄸ"},    {"rkE", "가", "ㄸ"},  {"rkQ", "가", "ㅃ"}, {"rkW", "가", "ㅉ"},
      {"rhk", "", "과"},   {"dml", "", "의"},    {"rhkfr", "", "괅"}, {"qkqt", "", "밦"},
  };
  for (const Case& c : cases) {
    Automaton a;
    auto_init(&a);
    // Earlier output is overwritten on the way. With "gksk" the first three keys compose one
    // syllable; the vowel then takes its final consonant as a new initial, which commits the
    // shortened syllable and leaves the new one composing.
    for (const char* k = c.keys; *k; ++k) automata(static_cast<unsigned char>(*k), &a);
    EXPECT_STREQ(a.output, c.output) << c.keys;
    EXPECT_STREQ(a.composing, c.composing) << c.keys;
  }
}

TEST(HangulAutomaton, EverySyllableCodeGivesItsUnicodeSyllable) {
  // The vowel codes skip each multiple of four from 4 to 28, so a table is needed where the other
  // two fields take a plain offset.
  static const int kVowelCodes[21] = {2,  3,  5,  6,  7,  9,  10, 11, 13, 14, 15,
                                      17, 18, 19, 21, 22, 23, 25, 26, 27, 29};
  int checked = 0;
  for (int l = 0; l < 19; ++l) {
    for (int v = 0; v < 21; ++v) {
      for (int t = 0; t < 28; ++t) {
        // The top bit is set and three five-bit fields follow; final 1 means none. For l 18, v 0,
        // t 4 the code is 0xF045, and the formula gives U+D55C.
        uint16_t code = static_cast<uint16_t>(0x8000 | (l + 10) << 10 | kVowelCodes[v] << 5 | (t + 1));
        char out[3];
        ASSERT_EQ(ojh2utf(code, out), 3);
        char32_t expected = 0xAC00 + (l * 21 + v) * 28 + t;
        ASSERT_EQ(std::string(out, 3), utf8(expected)) << std::hex << code;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 11172);
}

TEST(HangulAutomaton, CodesOutsideTheSyllableRangeBecomeSpaces) {
  // The fields are checked one by one: 0xF3BD has initial 28 and vowel 29, both the highest in
  // use, but its final 29 is one too many.
  for (uint16_t code : {0xA1A1, 0xA440, 0xF3BD, 0xFFFF, 0xA421 /* I 9, M 1 */}) {
    char out[3] = {};
    EXPECT_EQ(ojh2utf(code, out), 1) << std::hex << code;
    EXPECT_EQ(out[0], ' ');
  }
}

TEST(HangulAutomaton, ExportedInverseTablesMatchTheCodes) {
  // Each letter put into a slot gives a code whose field indexes back to it.
  for (unsigned letter = 0x41; letter <= 0x5E; ++letter) {
    Automaton a;
    a.initial = static_cast<unsigned char>(letter);
    // The table begins at field 9, hence the offset. Letters that cannot be an initial give a
    // field outside 9 to 28 and are passed over.
    unsigned i = make_code(&a, 2) >> 10 & 0x1F;
    if (i >= 9 && i <= 28) {
      EXPECT_EQ(Y19_32[i - 9], static_cast<short>(letter - 0x40));
    }
    Automaton b;
    b.final1 = static_cast<unsigned char>(letter);
    uint16_t code = make_code(&b, 2);
    unsigned f = code & 0x1F;
    // 0xFFFF marks a letter that has no final code; its field would index past the letters'
    // entries.
    if (code != 0xFFFF) {
      EXPECT_EQ(Y28_32[f - 1], static_cast<short>(letter - 0x40)) << std::hex << letter;
    }
  }
  for (unsigned letter = 0x62; letter <= 0x7C; ++letter) {
    Automaton a;
    a.vowel = static_cast<unsigned char>(letter);
    uint16_t code = make_code(&a, 2);
    unsigned m = code >> 5 & 0x1F;
    // Only the initial and vowel fields are tested for all ones, since the final field does not
    // matter here. The vowel table is indexed by the field without an offset.
    if ((code & 0xFFE0) != 0xFFE0) {
      EXPECT_EQ(Y21_32[m], static_cast<short>(letter - 0x60));
    }
  }
  // These entries belong to the empty slots, fields 9, 1 and 1, and therefore name no letter.
  EXPECT_EQ(Y19_32[0], 0);
  EXPECT_EQ(Y21_32[1], 0);
  EXPECT_EQ(Y28_32[0], 0);
}

}  // namespace
}  // namespace mrv_ko
