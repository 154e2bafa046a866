// pirrel (Wansung <-> Johap) and tesko (UTF-8 <-> EUC-KR) on the stream,
// over every code against glibc's JOHAB and EUC-KR.
#include <gtest/gtest.h>

#include "platform/streams/termio.h"
#include "strmod/tests/strmod_test_util.h"

namespace {

using strmodtest::bytes;
using strmodtest::hex;
using strmodtest::utf8;

using Korean = strmodtest::ModuleStream;

// down() runs Wansung to Johap and up() the way back. A pair without a counterpart becomes two
// question marks, one for each byte, so the byte count is kept.
TEST_F(Korean, PirrelConversions) {
  open("pirrel");
  EXPECT_EQ(hex(down("\xB0\xA1")), "88 61");
  EXPECT_EQ(hex(down("\xCA\xA1")), "E0 31");
  EXPECT_EQ(hex(down("\xA1\xA1")), "D9 31");
  EXPECT_EQ(hex(down("\xA8\xA1")), "3F 3F");
  // Both user-defined rows share the Johap lead byte 0xD8: row 0xC9 takes the second bytes from
  // 0x31 on, row 0xFE those from 0xA1 on.
  EXPECT_EQ(hex(down("\xC9\xA1\xFE\xA1")), "D8 31 D8 A1");
  EXPECT_EQ(hex(up("\x88\x61")), "B0 A1");
  // Johap packs a set top bit, then five bits each of initial, vowel and final: 0x8861 is 2, 3, 1,
  // where final 1 means none. 0x8863 differs just in its final, 3, and is outside the 2350
  // syllables of KS X 1001.
  EXPECT_EQ(hex(up("\x88\x63")), "3F 3F") << "a syllable KS X 1001 lacks";
  EXPECT_EQ(hex(down("\xA4\xA1\xA4\xA3\xA4\xBF")), "88 41 84 44 84 61") << "jamo are hangul codes in Johap";
  EXPECT_EQ(hex(down("\xA4\xD4")), "DA D4") << "old jamo stay in the symbol rows";
  // The fill codes are initial 1, vowel 2 and final 1, which together make 0x8441. A code with a
  // single part that is not fill stands for a lone jamo, as 0x8444 with final 4 does.
  EXPECT_EQ(hex(up("\x84\x41")), "3F 3F") << "the all-fill code has no KS X 1001 form";
  EXPECT_EQ(hex(up("\x84\x44")), "A4 A3") << "a final cluster alone is its jamo";
  EXPECT_EQ(hex(up("\x88\x41")), "A4 A1") << "an initial alone";
  EXPECT_EQ(hex(up("\x84\x61")), "A4 BF") << "a vowel alone";
  // 0x8901 has initial 2, vowel 8 and final 1; the vowel codes in use skip 8 and 9.
  EXPECT_EQ(hex(up("\x89\x01")), "3F 3F") << "a vowel code no vowel has";
}

TEST_F(Korean, PirrelFakedInputPassesUnconverted) {
  open("pirrel");
  // The ioctl goes down to the driver, which hands its byte back up the read side. The module has
  // to let that byte by: taken as Johap, 0xB0 would be a lead byte and be held for a second one.
  s.ioctl(TIOCSTI, "\xB0");
  EXPECT_EQ(s.down_of(M_IOCTL).size(), 1u);
  EXPECT_EQ(hex(s.up_data()), "B0") << "the faked byte comes back up as it went";
  EXPECT_EQ(hex(up("\x88\x61")), "B0 A1") << "and the next input converts again";
  s.clear();
  s.ioctl(TIOCSTI, "\xB0");
  s.ioctl(TIOCSTI, "\xA1");
  EXPECT_EQ(hex(s.up_data()), "B0 A1") << "two faked bytes, two unconverted";
}

TEST_F(Korean, PirrelEverySplit) {
  open("pirrel");
  // The literal is cut before b because a hex escape takes in every hex digit that follows. Its
  // eight bytes give cuts at 0 to 8, some of them inside a syllable, a hanja and a symbol.
  strmodtest::expect_every_split_same("a\xB0\xA1\xCA\xA1" "b\xA1\xA1", [&](const std::string& t,
                                                                         const std::vector<std::size_t>& at) {
    return down(t, at);
  });
  strmodtest::expect_every_split_same("a\x88\x61\xE0\x31" "b\xD9\x31", [&](const std::string& t,
                                                                         const std::vector<std::size_t>& at) {
    return up(t, at);
  });
}

// Wansung -> Johap over all of KS X 1001, against glibc's EUC-KR -> JOHAB.
TEST_F(Korean, PirrelDownAgainstGlibc) {
  open("pirrel");
  int same = 0;
  for (unsigned b0 = 0xA1; b0 <= 0xFE; ++b0) {
    for (unsigned b1 = 0xA1; b1 <= 0xFE; ++b1) {
      const std::string code = bytes({int(b0), int(b1)});
      const std::string mine = down(code);
      const auto peer = strmodtest::glibc("JOHAB", "EUC-KR", code);
      if (b0 >= 0xA7 && b0 <= 0xAF) {
        EXPECT_EQ(mine, "??") << hex(code) << ": rows 0xA7 to 0xAF have no Johap code here";
        continue;
      }
      if (b0 == 0xC9 || b0 == 0xFE) continue;  // user-defined rows: glibc has none
      if (!peer.ok) {
        EXPECT_TRUE(mine == "??" || b0 != 0xB0) << hex(code);
        continue;
      }
      EXPECT_EQ(hex(mine), hex(peer.out)) << hex(code);
      ++same;
    }
  }
  // If iconv lacks JOHAB, ok stays false and the comparison never runs, so this floor makes such a
  // run fail. Of 94 * 94 = 8836 codes, 7802 are left without the nine rows from 0xA7 and the two
  // user-defined rows.
  EXPECT_GT(same, 7000);
}

// Johap -> Wansung over every two-byte code, against glibc's JOHAB -> EUC-KR.
TEST_F(Korean, PirrelUpAgainstGlibc) {
  open("pirrel");
  int same = 0;
  for (unsigned b0 = 0x84; b0 <= 0xF9; ++b0) {
    for (unsigned b1 = 0x31; b1 <= 0xFE; ++b1) {
      const std::string code = bytes({int(b0), int(b1)});
      const std::string mine = up(code);
      const auto peer = strmodtest::glibc("EUC-KR", "JOHAB", code);
      if (b0 == 0xD8) continue;  // user-defined rows: glibc has none
      if (peer.ok && peer.out.size() == 2) {
        EXPECT_EQ(hex(mine), hex(peer.out)) << hex(code);
        ++same;
      } else if (mine != "??") {
        // glibc refuses: the module may only give a valid KS X 1001 code of
        // the symbol and hanja rows' arithmetic.
        EXPECT_TRUE(std::uint8_t(mine[0]) >= 0xA1 && std::uint8_t(mine[1]) >= 0xA1) << hex(code) << " " << hex(mine);
        // Lead bytes below 0xD9 are hangul once 0xD8 is skipped; there a refusal by glibc has to
        // be two question marks here as well.
        EXPECT_TRUE(b0 >= 0xD9) << hex(code) << " -> " << hex(mine);
      }
    }
  }
  EXPECT_GT(same, 7000);
}

TEST_F(Korean, TeskoConversions) {
  open("tesko");
  EXPECT_EQ(hex(down("\xEA\xB0\x80")), "B0 A1");
  EXPECT_EQ(hex(up("\xB0\xA1")), "EA B0 80");
  EXPECT_EQ(hex(up("\xA1\xEC")), "C2 AB");
  EXPECT_EQ(hex(down("\xE3\x90\x80")), "5F 5F") << "U+3400";
  EXPECT_EQ(hex(down("\xF0\x9F\x98\x80")), "5F 5F");
  EXPECT_EQ(hex(down("\x80" "A")), "5F 5F 41") << "a stray continuation byte swallows nothing";
  EXPECT_EQ(hex(down("\xEA\xB0" "A")), "5F 5F 41") << "ASCII cuts a sequence short, in order";
  // 0x80 would have completed the EA B0 of the check before, so this shows that the cut dropped
  // the held bytes.
  EXPECT_EQ(hex(down("\x80")), "5F 5F") << "and the sequence does not go on after it";
  EXPECT_EQ(hex(down("\xEA\xEA\xB0\x80")), "5F 5F B0 A1") << "a lead inside a sequence starts afresh";
  EXPECT_EQ(hex(down("\xC0\x8A")), "5F 5F") << "overlong forms are not in the table";
  EXPECT_EQ(hex(up("\xB0\x0A")), "5F 5F 0A") << "a lead before a newline keeps the newline";
  EXPECT_EQ(hex(up("\xC9\xA1")), hex(utf8(0xF700)));
  // Each user-defined row has 94 cells: 0xC9 starts at U+F700, 0xFE at U+F75E, and the last cell
  // is 0xF700 + 187 = U+F7BB.
  EXPECT_EQ(hex(up("\xFE\xFE")), hex(utf8(0xF7BB)));
}

TEST_F(Korean, TeskoEverySplitAndFlush) {
  open("tesko");
  strmodtest::expect_every_split_same("a\xEA\xB0\x80\xC2\xAB" "b", [&](const std::string& t,
                                                                     const std::vector<std::size_t>& at) {
    return down(t, at);
  });
  strmodtest::expect_every_split_same("a\xB0\xA1\xA1\xEC" "b", [&](const std::string& t,
                                                                 const std::vector<std::size_t>& at) {
    return up(t, at);
  });
  // Leaves a lead byte held in each direction. s.clear() empties the test's record, not the
  // module, so it is the flush that has to drop them; a kept 0xEA would show as 5F 5F before the
  // 41.
  down("\xEA");
  up("\xB0");
  s.clear();
  s.send_down(streams::make_message(M_FLUSH, std::string(1, char(FLUSHRW))));
  EXPECT_EQ(s.down_of(M_FLUSH).size(), 1u);
  EXPECT_EQ(s.up_of(M_FLUSH).size(), 1u) << "the driver turns FLUSHR back up";
  EXPECT_EQ(hex(down("A")), "41");
  EXPECT_EQ(hex(up("B")), "42");
}

// The KS X 1001 tables against glibc EUC-KR, with tesko's listed choices.
TEST_F(Korean, TeskoAgainstGlibc) {
  open("tesko");
  const struct {
    unsigned euc, cp;
  } overrides[] = {{0xA1A4, 0x30FB}, {0xA1A9, 0x2013}, {0xA1AA, 0x2014}, {0xA1AB, 0x2016},
                   {0xA1AD, 0xFF5E}, {0xA1EC, 0x00AB}, {0xA1ED, 0x00BB}, {0xA2A6, 0x02DC},
                   {0xA2B0, 0x2236}, {0xA2C1, 0x25C9}, {0xA4D4, 0x3164}};
  int same = 0;
  for (unsigned b0 = 0xA1; b0 <= 0xFE; ++b0) {
    for (unsigned b1 = 0xA1; b1 <= 0xFE; ++b1) {
      if (b0 == 0xC9 || b0 == 0xFE) continue;  // user-defined rows, above
      const std::string code = bytes({int(b0), int(b1)});
      const std::string mine = up(code);
      std::string expect;
      bool listed = false;
      for (const auto& o : overrides)
        if (o.euc == (b0 << 8 | b1)) {
          expect = utf8(o.cp);
          listed = true;
        }
      if (!listed) {
        const auto peer = strmodtest::glibc("UTF-8", "EUC-KR", code);
        // A refusal by glibc is written as the module's own two underscores, so empty cells are
        // compared too, though not sent back down.
        expect = peer.ok ? peer.out : "__";
      }
      EXPECT_EQ(hex(mine), hex(expect)) << hex(code);
      // And back down again.
      if (expect != "__") {
        EXPECT_EQ(hex(down(mine)), hex(code)) << hex(code);
      }
      ++same;
    }
  }
  EXPECT_GT(same, 8000);
  // Every BMP character glibc can put in EUC-KR goes down as glibc says,
  // unless it is one of the listed code points or their glibc partners.
  for (unsigned cp = 0x80; cp <= 0xFFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const auto peer = strmodtest::glibc("EUC-KR", "UTF-8", utf8(cp));
    bool listed = false;
    for (const auto& o : overrides) {
      if (o.cp == cp) listed = true;
      // A listed code can have two characters to leave out, the module's choice and glibc's. For
      // 0xA1EC these are U+00AB and U+226A, and the module does not treat the second as glibc
      // does.
      const auto partner = strmodtest::glibc("UTF-8", "EUC-KR", bytes({int(o.euc >> 8), int(o.euc & 0xFF)}));
      if (partner.ok && partner.out == utf8(cp)) listed = true;
    }
    if (listed) continue;
    if (cp >= 0xF700 && cp <= 0xF7BB) continue;  // the user-defined rows, above
    if (peer.ok && strmodtest::glibc("UTF-8", "EUC-KR", peer.out).out != utf8(cp)) {
      // glibc's one-way fallbacks (WON SIGN to FULLWIDTH WON SIGN's code):
      // the module's table holds round trips only.
      EXPECT_EQ(hex(down(utf8(cp))), "5F 5F") << std::hex << cp;
      continue;
    }
    if (cp <= 0x9F) {  // C1 controls: glibc passes them, KS X 1001 has none
      EXPECT_EQ(hex(down(utf8(cp))), "5F 5F");
      continue;
    }
    EXPECT_EQ(hex(down(utf8(cp))), peer.ok ? hex(peer.out) : "5F 5F") << std::hex << cp;
  }
}

}  // namespace
