// The six Japanese modules through the loader: their edge cases as a table,
// the reset rules, and every split of input and output chunks.
#include <gtest/gtest.h>

#include <vector>

#include "iconv/tests/icv_harness.h"

namespace {

using icvtest::bytes;
using icvtest::hex;

// Feeds short byte strings to converters opened by name and checks what one call wrote, its error
// and how much input it used. The rows of the case table each run on a fresh converter. The later
// tests keep one converter across several calls, because what they check is the shift state it
// carries from call to call and what a reset does to it. The last test compares chunked conversion
// with conversion in one piece, so it relies on the whole-text result being free of errors.
struct Case {
  const char* from;
  const char* to;
  std::string in;
  // Holds no closing shift, since a single call leaves the converter in double-byte mode: 0xA1
  // 0xA1 to JEF gives 0x28 0x40 0x40 without 0x29.
  std::string out;       // what the call wrote
  int error;             // errno of the call, 0 for success
  // Also checked for failing calls, where it shows how far the converter got. A shift byte in the
  // input counts as consumed even if the character after it fails: 0x28 0xB0 uses 1 byte and ends
  // in EINVAL.
  std::size_t used;      // input bytes consumed
  const char* why;
};

// The reset tests compare these names by pointer (pair.first == kEuc), so their pairs must be
// built from these constants and not from equal string literals.
const char* const kEuc = "eucJP";
const char* const kJef = "FujitsuJEF-kana-face";
const char* const kPck = "PCK";
const char* const kJips = "NECJIPS";
const char* const kIbm = "ibmj";

// The rows separate three outcomes. A well-formed code without a counterpart succeeds with a
// substitute: the geta mark for double-byte codes (0xA2 0xAE, 0x81 0xAC or 0x44 0x7D by target),
// '?' or 0x6F for single bytes. A malformed code gives EILSEQ, and input that ends inside a
// character gives EINVAL; both leave that character unconsumed. Input for the JEF, JIPS and IBM
// readers must carry its own shift byte, as every row starts in single-byte mode.
std::vector<Case> cases() {
  // The n in the user-defined rows is a running index that both encodings share. JEF 0x8A 0xA1 is
  // (0x8A - 0x80) * 94 = 940; EUC-JP rows 0xF5 to 0xFE take the first 940, so it becomes 0x8F 0xF5
  // 0xA1. Shift-JIS holds 188 per lead byte and skips trail 0x7F: n = 1034 is 5 * 188 + 94, which
  // gives lead 0xF5 and trail 0x40 + 94 + 1 = 0x9F. IBM holds 190 per row: 0x6E 0x41 is 5 * 190 =
  // 950, ten past 940, hence 0xAB.
  return {
      // EUC-JP -> JEF
      {kEuc, kJef, bytes({0x41, 0xB0, 0xA1, 0x42}), bytes({0xC1, 0x28, 0xB0, 0xA1, 0x29, 0xC2}), 0, 4, "shift in and out"},
      {kEuc, kJef, bytes({0xA1, 0xA1}), bytes({0x28, 0x40, 0x40}), 0, 2, "ideographic space"},
      {kEuc, kJef, bytes({0xB0, 0xB3}), bytes({0x28, 0xF2, 0xCD}), 0, 2, "exchanged 1978/1983 pair"},
      {kEuc, kJef, bytes({0xF4, 0xA1}), bytes({0x28, 0xA2, 0xAE}), 0, 2, "JEF row 0x74 has no kanji"},
      {kEuc, kJef, bytes({0xF5, 0xA1}), bytes({0x28, 0x80, 0xA1}), 0, 2, "user-defined row"},
      {kEuc, kJef, bytes({0x8F, 0xF5, 0xA1}), bytes({0x28, 0x8A, 0xA1}), 0, 3, "JIS X 0212 user-defined row"},
      {kEuc, kJef, bytes({0x8F, 0xB0, 0xA1}), bytes({0x28, 0x41, 0xA1}), 0, 3, "JIS X 0212 through the row table"},
      {kEuc, kJef, bytes({0x8F, 0xA2, 0xAF}), bytes({0x28, 0xA2, 0xAE}), 0, 3, "JIS X 0212 row without table"},
      {kEuc, kJef, bytes({0x8F, 0xB1, 0xC2}), bytes({0x28, 0xB6, 0xA2}), 0, 3, "1978 form kept on a JIS X 0208 cell"},
      {kEuc, kJef, bytes({0x8E, 0xB1}), bytes({0x81}), 0, 2, "half-width katakana"},
      {kEuc, kJef, bytes({0x88, 0x89}), bytes({0x6F, 0x6F}), 0, 2, "C1 bytes that would be shift bytes"},
      {kEuc, kJef, bytes({0x41, 0xB0}), bytes({0xC1}), EINVAL, 1, "input ends inside a kanji"},
      {kEuc, kJef, bytes({0x8F, 0xB0}), "", EINVAL, 0, "input ends inside JIS X 0212"},
      {kEuc, kJef, bytes({0xB0, 0x41}), "", EILSEQ, 0, "bad second byte"},
      {kEuc, kJef, bytes({0x8E, 0xE0}), "", EILSEQ, 0, "bad katakana byte"},
      {kEuc, kJef, bytes({0xA0}), "", EILSEQ, 0, "0xA0 starts nothing"},
      {kEuc, kJef, bytes({0xFF}), "", EILSEQ, 0, "0xFF starts nothing"},
      // JEF -> EUC-JP
      {kJef, kEuc, bytes({0x28, 0x40, 0x40}), bytes({0xA1, 0xA1}), 0, 3, "ideographic space"},
      {kJef, kEuc, bytes({0x28, 0xF2, 0xCD}), bytes({0xB0, 0xB3}), 0, 3, "exchanged pair back"},
      {kJef, kEuc, bytes({0x28, 0x8A, 0xA1}), bytes({0x8F, 0xF5, 0xA1}), 0, 3, "user-defined n = 940"},
      {kJef, kEuc, bytes({0x28, 0x80, 0xA1}), bytes({0xF5, 0xA1}), 0, 3, "user-defined n = 0"},
      {kJef, kEuc, bytes({0x28, 0xA0, 0xFE}), bytes({0xA2, 0xAE}), 0, 3, "user-defined n beyond EUC-JP"},
      {kJef, kEuc, bytes({0x28, 0x41, 0xA1}), bytes({0x8F, 0xB0, 0xA1}), 0, 3, "row table, JIS X 0212"},
      {kJef, kEuc, bytes({0x28, 0x41, 0xA3}), bytes({0x8F, 0xB0, 0xA8}), 0, 3, "row table, JIS X 0212"},
      {kJef, kEuc, bytes({0x28, 0x70, 0xA5}), bytes({0x8F, 0xED, 0xDD}), 0, 3, "row 0x70"},
      {kJef, kEuc, bytes({0x28, 0x41, 0xAC}), bytes({0x8F, 0xB0, 0xA9}), 0, 3, "JIS X 0212 where ICU encodes elsewhere"},
      {kJef, kEuc, bytes({0x28, 0x70, 0xEA}), bytes({0x8F, 0xDA, 0xA9}), 0, 3, "first of two listed characters"},
      {kJef, kEuc, bytes({0x28, 0x7F, 0xA1}), bytes({0xA2, 0xAE}), 0, 3, "row without table"},
      {kJef, kEuc, bytes({0xC1, 0x81, 0x29}), bytes({0x41, 0x8E, 0xB1}), 0, 3, "single bytes, katakana"},
      {kJef, kEuc, bytes({0x2A}), bytes({0x8A}), 0, 1, "C1 control"},
      {kJef, kEuc, bytes({0x0A}), bytes({'?'}), 0, 1, "byte without counterpart"},
      {kJef, kEuc, bytes({0x28, 0x40, 0x41}), "", EILSEQ, 1, "0x40 with another byte"},
      {kJef, kEuc, bytes({0x28, 0xB0, 0x41}), "", EILSEQ, 1, "kanji with a bad second byte"},
      {kJef, kEuc, bytes({0x28, 0x85, 0x30}), "", EILSEQ, 1, "user-defined with a bad second byte"},
      {kJef, kEuc, bytes({0x28, 0x41, 0x41}), "", EILSEQ, 1, "row code with a bad second byte"},
      {kJef, kEuc, bytes({0x28, 0xF4, 0xA1}), "", EILSEQ, 1, "first byte 0xF4"},
      {kJef, kEuc, bytes({0x28, 0x3F, 0xA1}), "", EILSEQ, 1, "first byte below 0x40"},
      {kJef, kEuc, bytes({0x28, 0xB0}), "", EINVAL, 1, "input ends inside a kanji"},
      // JEF -> Shift-JIS
      {kJef, kPck, bytes({0x28, 0x40, 0x40, 0x29, 0xC1}), bytes({0x81, 0x40, 0x41}), 0, 5, "space, then a letter"},
      {kJef, kPck, bytes({0x28, 0xB0, 0xA1}), bytes({0x88, 0x9F}), 0, 3, "kanji"},
      {kJef, kPck, bytes({0x28, 0x80, 0xA1}), bytes({0xF0, 0x40}), 0, 3, "user-defined n = 0"},
      {kJef, kPck, bytes({0x28, 0x80, 0xE0}), bytes({0xF0, 0x80}), 0, 3, "user-defined skips trail 0x7F"},
      {kJef, kPck, bytes({0x28, 0x94, 0xA1}), bytes({0x81, 0xAC}), 0, 3, "user-defined beyond Shift-JIS"},
      {kJef, kPck, bytes({0x28, 0x41, 0xA1}), bytes({0x81, 0xAC}), 0, 3, "JIS X 0212 entry has no Shift-JIS"},
      {kJef, kPck, bytes({0x2A}), bytes({'?'}), 0, 1, "C1 has no Shift-JIS"},
      // NEC JIPS -> Shift-JIS
      {kJips, kPck, bytes({0x0E, 0x30, 0x21, 0x0F, 0xC1}), bytes({0x88, 0x9F, 0x41}), 0, 5, "JIS kanji, then a letter"},
      {kJips, kPck, bytes({0x0E, 0x74, 0x21}), bytes({0xF0, 0x40}), 0, 3, "user-defined area 1"},
      {kJips, kPck, bytes({0x0E, 0xE0, 0xA1}), bytes({0xF5, 0x9F}), 0, 3, "user-defined area 2, n = 1034"},
      {kJips, kPck, bytes({0x0E, 0xFE, 0xFE}), bytes({0x81, 0xAC}), 0, 3, "user-defined beyond Shift-JIS"},
      {kJips, kPck, bytes({0x0E, 0xB2, 0xA1}), bytes({0x81, 0xAC}), 0, 3, "row table, JIS X 0212 entry"},
      {kJips, kPck, bytes({0x0E, 0xB3, 0xA1}), bytes({0x81, 0xAC}), 0, 3, "row table, no entry"},
      {kJips, kPck, bytes({0x0E, 0xB2, 0x41}), "", EILSEQ, 1, "row table, bad second byte"},
      {kJips, kPck, bytes({0x0E, 0x74, 0xA1}), "", EILSEQ, 1, "user-defined 1, bad second byte"},
      {kJips, kPck, bytes({0x0E, 0xE0, 0x21}), "", EILSEQ, 1, "user-defined 2, bad second byte"},
      {kJips, kPck, bytes({0x0E, 0x30, 0x0F}), "", EILSEQ, 1, "JIS kanji, bad second byte"},
      {kJips, kPck, bytes({0x0E, 0xD8, 0xA1}), "", EILSEQ, 1, "first byte 0xD8"},
      {kJips, kPck, bytes({0x0E, 0x20, 0x21}), "", EILSEQ, 1, "first byte 0x20"},
      // IBM -> EUC-JP
      {kIbm, kEuc, bytes({0x0E, 0x40, 0x40, 0x0F}), bytes({0xA1, 0xA1}), 0, 4, "ideographic space"},
      {kIbm, kEuc, bytes({0x0E, 0x41, 0x41}), bytes({0xA6, 0xC1}), 0, 3, "row 0x41"},
      {kIbm, kEuc, bytes({0x0E, 0x45, 0x41}), bytes({0xB0, 0xEC}), 0, 3, "row 0x45"},
      {kIbm, kEuc, bytes({0x0E, 0x69, 0x41}), bytes({0xF5, 0xA1}), 0, 3, "user-defined n = 0"},
      {kIbm, kEuc, bytes({0x0E, 0x6E, 0x41}), bytes({0x8F, 0xF5, 0xAB}), 0, 3, "user-defined n = 950"},
      {kIbm, kEuc, bytes({0x0E, 0x7F, 0xFE}), bytes({0xA2, 0xAE}), 0, 3, "user-defined beyond EUC-JP"},
      {kIbm, kEuc, bytes({0x0E, 0x40, 0x41}), "", EILSEQ, 1, "0x40 with another byte"},
      {kIbm, kEuc, bytes({0x0E, 0x45, 0x40}), "", EILSEQ, 1, "bad second byte"},
      {kIbm, kEuc, bytes({0x0E, 0x80, 0x41}), "", EILSEQ, 1, "first byte 0x80"},
      {kIbm, kEuc, bytes({0x0E, 0x45}), "", EINVAL, 1, "input ends inside a kanji"},
      // Shift-JIS -> IBM
      {kPck, kIbm, bytes({0x81, 0x40}), bytes({0x0E, 0x40, 0x40}), 0, 2, "ideographic space"},
      {kPck, kIbm, bytes({0x81, 0x41}), bytes({0x0E, 0x43, 0x44}), 0, 2, "ideographic comma"},
      {kPck, kIbm, bytes({0xF0, 0x40}), bytes({0x0E, 0x69, 0x41}), 0, 2, "user-defined n = 0"},
      {kPck, kIbm, bytes({0xF0, 0x9E, 0x41}), bytes({0x0E, 0x69, 0x9E, 0x0F, 0xC1}), 0, 3, "n = 93, then a letter"},
      {kPck, kIbm, bytes({0x85, 0x40}), bytes({0x0E, 0x44, 0x7D}), 0, 2, "row without table"},
      {kPck, kIbm, bytes({0xB1}), bytes({0x6F}), 0, 1, "katakana has no Latin EBCDIC"},
      {kPck, kIbm, bytes({0x0E, 0x0F}), bytes({0x6F, 0x6F}), 0, 2, "SO and SI in the text"},
      {kPck, kIbm, bytes({0x88}), "", EINVAL, 0, "lead at the end of the input"},
      {kPck, kIbm, bytes({0x88, 0x20}), "", EILSEQ, 0, "bad trail"},
      {kPck, kIbm, bytes({0xFD, 0x40}), "", EILSEQ, 0, "lead 0xFD"},
      {kPck, kIbm, bytes({0x80}), "", EILSEQ, 0, "lead 0x80"},
  };
}

TEST(JpModules, EdgeCases) {
  for (const Case& c : cases()) {
    // All rows share the assertions below, so the trace is what tells which row failed.
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to + ": " + c.why + " [" + hex(c.in) + "]");
    // A new converter for each row keeps the shift state left by one row out of the next.
    auto conv = icvtest::open(c.from, c.to);
    const icvtest::Call r = icvtest::call(*conv, c.in);
    EXPECT_EQ(hex(r.out), hex(c.out));
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.used, c.used);
    // Substitutions are not counted in the return value: a row that ends in the geta mark or '?'
    // still expects 0.
    EXPECT_EQ(r.rc, c.error ? static_cast<std::size_t>(-1) : 0u);
  }
}

// A shift byte and the character that needs it are written together or not at all. If the shift
// went out alone and the state changed without the caller being told of the byte, the output would
// lose its shift.
TEST(JpModules, ShiftByteIsNotCountedWhenTheCharacterDoesNotFit) {
  auto conv = icvtest::open(kEuc, kJef);
  // Room for one byte would hold the shift 0x28 but not the two kanji bytes after it.
  icvtest::Call r = icvtest::call(*conv, bytes({0xB0, 0xA1}), 1);
  EXPECT_EQ(r.error, E2BIG);
  EXPECT_EQ(r.used, 0u);
  EXPECT_EQ(r.out, "");
  r = icvtest::call(*conv, bytes({0xB0, 0xA1}), 3);  // state still single-byte: the shift comes again
  EXPECT_EQ(hex(r.out), hex(bytes({0x28, 0xB0, 0xA1})));
}

// Each of the three parts converts a kanji first, because a completed reset leaves the converter
// in single-byte mode with nothing to close.
TEST(JpModules, ResetWritesTheClosingShiftOnlyWithRoom) {
  // These are the two directions whose output has shift bytes; the other four read them.
  for (const auto& pair : {std::pair{kEuc, kJef}, std::pair{kPck, kIbm}}) {
    // The same kanji in both source encodings: EUC-JP 0xB0 0xA1 is Shift-JIS 0x88 0x9F.
    const std::string kanji = pair.first == kEuc ? bytes({0xB0, 0xA1}) : bytes({0x88, 0x9F});
    const char closing = pair.first == kEuc ? 0x29 : 0x0F;
    auto conv = icvtest::open(pair.first, pair.second);
    icvtest::call(*conv, kanji);
    EXPECT_EQ(hex(icvtest::reset(*conv)), hex(std::string(1, closing)));
    EXPECT_EQ(icvtest::reset(*conv), "");  // already single-byte

    // No output buffer: nothing written, state cleared.
    icvtest::call(*conv, kanji);
    EXPECT_EQ(conv->reset(nullptr, nullptr), 0u);
    // An empty result here proves that the reset without a buffer cleared the state; otherwise the
    // closing shift would appear now.
    EXPECT_EQ(icvtest::reset(*conv), "");

    // An output buffer without room: E2BIG, and the shift byte is kept.
    icvtest::call(*conv, kanji);
    // Gives the reset a real, non-null output pointer, so that only the zero count says there is
    // no room. A null pointer would take the other path and clear the state.
    char byte = 0;
    char* out = &byte;
    std::size_t left = 0;
    // The reset is called directly here, so an errno left by an earlier call must not pass for
    // E2BIG.
    errno = 0;
    EXPECT_EQ(conv->reset(&out, &left), static_cast<std::size_t>(-1));
    EXPECT_EQ(errno, E2BIG);
    // The failed reset must not have changed the state, so a caller can retry with more room and
    // still get the shift byte.
    EXPECT_EQ(hex(icvtest::reset(*conv)), hex(std::string(1, closing)));
  }
}

TEST(JpModules, ReadersWriteNothingOnReset) {
  for (const auto& pair : {std::pair{kJef, kEuc}, std::pair{kJef, kPck}, std::pair{kJips, kPck}, std::pair{kIbm, kEuc}}) {
    auto conv = icvtest::open(pair.first, pair.second);
    // Sends only the shift into double-byte mode, which writes nothing but leaves state for the
    // reset to clear.
    icvtest::call(*conv, bytes({pair.first == kJef ? 0x28 : 0x0E}));
    EXPECT_EQ(icvtest::reset(*conv), "") << pair.first;
    // After the reset the reader is back in single-byte mode.
    EXPECT_EQ(hex(icvtest::call(*conv, bytes({0xC1})).out), "41") << pair.first;
  }
}

// Every split of the input and output into chunks of 1 to 8 bytes gives the
// output of one whole call.
TEST(JpModules, EverySplitGivesTheWholeResult) {
  // Each text mixes single-byte and double-byte runs, so the cuts fall inside characters as well
  // as next to shift bytes. With 1-byte input chunks the EUC-JP code 0x8F 0xB0 0xA1 arrives in
  // three pieces. The texts must be complete and well formed, or the reference conversion fails.
  const struct {
    const char* from;
    const char* to;
    std::string text;
  } samples[] = {
      {kEuc, kJef, bytes({0x41, 0xB0, 0xA1, 0x8E, 0xB1, 0x8F, 0xB0, 0xA1, 0xF5, 0xA1, 0x42, 0xA1, 0xA1, 0x43})},
      {kJef, kEuc, bytes({0xC1, 0x28, 0xB0, 0xA1, 0x41, 0xA1, 0x8A, 0xA1, 0x29, 0x81, 0x28, 0x40, 0x40})},
      {kJef, kPck, bytes({0xC1, 0x28, 0xB0, 0xA1, 0x80, 0xFE, 0x29, 0x81, 0xC2})},
      {kJips, kPck, bytes({0xC1, 0x0E, 0x30, 0x21, 0xE0, 0xA1, 0x0F, 0xC2, 0x0E, 0x74, 0x21})},
      {kIbm, kEuc, bytes({0xC1, 0x0E, 0x45, 0x41, 0x6E, 0x41, 0x40, 0x40, 0x0F, 0xC2})},
      {kPck, kIbm, bytes({0x41, 0x88, 0x9F, 0xF0, 0x9E, 0x42, 0x81, 0x40, 0x43})},
  };
  for (const auto& s : samples) {
    const icvtest::Whole one = icvtest::whole(s.from, s.to, s.text);
    // Stops the test at once, since a failed conversion is no reference for the splits.
    ASSERT_EQ(one.error, 0) << s.from;
    for (std::size_t in = 1; in <= 8; ++in) {
      // With less room, a shift plus a two-byte code such as 0x28 0xB0 0xA1 could never be
      // written, and the conversion would stay at E2BIG. Eight input sizes and six output sizes
      // make 48 splits for each sample.
      for (std::size_t out = 3; out <= 8; ++out) {  // 3: the longest character with its shift
        const icvtest::Whole split = icvtest::chunked(s.from, s.to, s.text, in, out);
        EXPECT_EQ(split.error, 0) << s.from << " in " << in << " out " << out;
        EXPECT_EQ(hex(split.out), hex(one.out)) << s.from << " in " << in << " out " << out;
      }
    }
  }
}

}  // namespace
