// The Japanese modules against glibc over every code: the single-byte EBCDIC
// tables against IBM500 and IBM290, the IBM converters against IBM939 (with
// EUC-JP-MS and CP932 on the other side), and the JEF converters over every
// JIS X 0208 cell. The differences that are the modules' own choices are
// listed as data, each with its reason; anything else fails.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "iconv/ebcdic_tables.h"
#include "iconv/jef_tables.h"
#include "iconv/jp_code_tables.h"
#include "iconv/tests/icv_harness.h"

namespace {

using icvtest::bytes;
using icvtest::hex;

// Our etoa value of one byte in UTF-8: ASCII and C1 as they are, katakana
// as the full-width letter (glibc's IBM290 decodes to full width).
std::string as_utf8(unsigned value, bool fullWidthKana) {
  if (value >= 0xA1 && value <= 0xDF) {
    std::string euc = bytes({0x8E, int(value)});
    if (fullWidthKana) {
      const unsigned e = jp::halfkana2zenkakue[value - 0xA1];
      euc = bytes({int(e >> 8), int(e & 0xFF)});
    }
    return icvtest::glibc("UTF-8", "EUC-JP", euc).out;
  }
  return icvtest::glibc("UTF-8", "ISO-8859-1", std::string(1, char(value))).out;
}

void compare_single_bytes(const std::array<std::uint16_t, 256>& etoa, const char* codePage,
                          const std::map<unsigned, const char*>& listed, bool fullWidthKana) {
  for (unsigned b = 0; b < 256; ++b) {
    const auto peer = icvtest::glibc("UTF-8", codePage, std::string(1, char(b)));
    const bool mine = etoa[b] != ebcdic::kNo;
    if (listed.count(b)) {
      EXPECT_NE(mine ? as_utf8(etoa[b], fullWidthKana) : "", peer.ok ? peer.out : "")
          << codePage << " byte " << std::hex << b << " is listed but agrees";
      continue;
    }
    if (!mine) {
      // The Japanese variants have no Latin-1 letters and no SS2/SS3: glibc
      // gives a character beyond ASCII (two UTF-8 bytes) or none.
      EXPECT_TRUE(!peer.ok || peer.out.size() > 1) << codePage << " byte " << std::hex << b << " glibc "
                                                     << hex(peer.out);
      continue;
    }
    ASSERT_TRUE(peer.ok) << codePage << " byte " << std::hex << b;
    EXPECT_EQ(hex(as_utf8(etoa[b], fullWidthKana)), hex(peer.out)) << codePage << " byte " << std::hex << b;
  }
}

TEST(JpAgainstGlibc, LatinEbcdicAgainstIbm500) {
  const std::map<unsigned, const char*> listed = {
      {0x6A, "the Japanese Latin page has VERTICAL LINE here, IBM500 BROKEN BAR"},
      {0xBB, "IBM500 has VERTICAL LINE here, the Japanese page at 0x6A"},
      {0xE1, "the Japanese page keeps the C1 control 0x9F here, IBM500 DIVISION SIGN"},
  };
  compare_single_bytes(ebcdic::kEtoaLatin, "IBM500", listed, false);
}

TEST(JpAgainstGlibc, KatakanaEbcdicAgainstIbm290) {
  std::map<unsigned, const char*> listed = {
      {0x5B, "REVERSE SOLIDUS in the JEF/JIPS page, YEN SIGN in IBM290"},
      {0xA1, "TILDE in the JEF/JIPS page, OVERLINE in IBM290"},
  };
  // The JEF/JIPS katakana page adds the lower-case letters and a few
  // brackets on cells IBM290 leaves empty.
  for (unsigned b : {0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75,
                     0x76, 0x77, 0x78, 0x80, 0x8B, 0x9B, 0xAB, 0xB0, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8,
                     0xB9, 0xC0, 0xD0})
    listed[b] = "cell empty in IBM290";
  compare_single_bytes(ebcdic::kEtoaKana, "IBM290", listed, true);
}

// ibmj_TO_eucJP over every double-byte code against glibc IBM939 ->
// EUC-JP-MS.
TEST(JpAgainstGlibc, IbmToEucAgainstIbm939) {
  auto conv = icvtest::open("ibmj", "eucJP");
  int same = 0, geta = 0, userDefined = 0;
  for (unsigned b0 = 0x40; b0 <= 0x7F; ++b0) {
    for (unsigned b1 = 0x40; b1 <= 0xFE; ++b1) {
      const std::string code = bytes({0x0E, int(b0), int(b1), 0x0F});
      icvload::Converter& c = *conv;
      c.reset(nullptr, nullptr);
      const icvtest::Call r = icvtest::call(c, code);
      const auto peer = icvtest::glibc("EUC-JP-MS", "IBM939", code);
      SCOPED_TRACE(hex(code) + " -> " + hex(r.out) + " glibc " + (peer.ok ? hex(peer.out) : "none"));
      if (r.error) {
        // Malformed for the module: 0x40 with another byte, a second byte 0x40.
        EXPECT_EQ(r.error, EILSEQ);
        EXPECT_TRUE(b1 == 0x40 || b0 == 0x40);
        continue;
      }
      if (peer.ok && peer.out == r.out) {
        ++same;
      } else if (r.out == bytes({0xA2, 0xAE})) {
        // The geta mark where glibc has no EUC-JP-MS form.
        EXPECT_FALSE(peer.ok);
        ++geta;
      } else {
        // User-defined rows: glibc goes through the private-use area, which
        // EUC-JP-MS places in the same user-defined rows only for the first
        // 1880 characters; the rest have no EUC-JP form.
        EXPECT_GE(b0, 0x69u);
        ++userDefined;
      }
    }
  }
  EXPECT_GT(same, 7000);
  RecordProperty("same", same);
  RecordProperty("geta", geta);
  RecordProperty("userDefined", userDefined);
}

// PCK_TO_ibmj over every two-byte Shift-JIS code against glibc CP932 ->
// IBM939.
TEST(JpAgainstGlibc, PckToIbmAgainstIbm939) {
  auto conv = icvtest::open("PCK", "ibmj");
  int same = 0, geta = 0;
  for (unsigned b0 = 0x81; b0 <= 0xFC; ++b0) {
    if (b0 >= 0xA0 && b0 <= 0xDF) continue;
    for (unsigned b1 = 0x40; b1 <= 0xFC; ++b1) {
      if (b1 == 0x7F) continue;
      const std::string code = bytes({int(b0), int(b1)});
      conv->reset(nullptr, nullptr);
      const icvtest::Call r = icvtest::call(*conv, code);
      ASSERT_EQ(r.error, 0) << hex(code);
      const std::string mine = r.out + "\x0F";  // glibc closes with SI
      const auto peer = icvtest::glibc("IBM939", "CP932", code);
      SCOPED_TRACE(hex(code) + " -> " + hex(mine) + " glibc " + (peer.ok ? hex(peer.out) : "none"));
      if (peer.ok && peer.out == mine) {
        ++same;
      } else if (r.out == bytes({0x0E, 0x44, 0x7D})) {
        // The geta mark: glibc has no IBM939 form, or the row has no table
        // (NEC row 13 at 0x87, rows 0x85, 0x86, 0xEB to 0xEF).
        EXPECT_TRUE(!peer.ok || (b0 >= 0x85 && b0 <= 0x87) || (b0 >= 0xEB && b0 <= 0xEF));
        ++geta;
      } else {
        ADD_FAILURE() << "unlisted difference";
      }
    }
  }
  EXPECT_GT(same, 7000);
}

// Every JIS X 0208 cell through JEF and back, and JEF to Shift-JIS against
// glibc's EUC-JP -> SHIFT_JIS.
TEST(JpAgainstGlibc, JefRoundTripOverJisX0208) {
  auto toJef = icvtest::open("eucJP", "FujitsuJEF-kana-face");
  auto toEuc = icvtest::open("FujitsuJEF-kana-face", "eucJP");
  auto toPck = icvtest::open("FujitsuJEF-kana-face", "PCK");
  for (unsigned b0 = 0xA1; b0 <= 0xF3; ++b0) {
    for (unsigned b1 = 0xA1; b1 <= 0xFE; ++b1) {
      const std::string euc = bytes({int(b0), int(b1)});
      const icvtest::Whole jef = icvtest::whole("eucJP", "FujitsuJEF-kana-face", euc);
      ASSERT_EQ(jef.error, 0);
      const icvtest::Whole back = icvtest::whole("FujitsuJEF-kana-face", "eucJP", jef.out);
      EXPECT_EQ(hex(back.out), hex(euc)) << hex(jef.out);
      const auto peer = icvtest::glibc("SHIFT_JIS", "EUC-JP", euc);
      if (peer.ok) {
        const icvtest::Whole pck = icvtest::whole("FujitsuJEF-kana-face", "PCK", jef.out);
        EXPECT_EQ(hex(pck.out), hex(peer.out)) << hex(euc);
      }
    }
  }
}

// Every JIS X 0212 code glibc's EUC-JP knows: through JEF and back it is
// the same code, unless it has no JEF partner (the geta mark then) or JEF
// keeps it on a JIS X 0208 cell (jef_public_table_test.py checks those).
TEST(JpAgainstGlibc, JefRoundTripOverJisX0212) {
  const std::string geta = bytes({0x28, 0xA2, 0xAE, 0x29});  // shifted in and out
  int through = 0;
  for (unsigned b0 = 0xA1; b0 <= 0xFE; ++b0) {
    for (unsigned b1 = 0xA1; b1 <= 0xFE; ++b1) {
      const std::string euc = bytes({0x8F, int(b0), int(b1)});
      if (!icvtest::glibc("UTF-8", "EUC-JP", euc).ok) continue;
      const icvtest::Whole jef = icvtest::whole("eucJP", "FujitsuJEF-kana-face", euc);
      ASSERT_EQ(jef.error, 0) << hex(euc);
      if (jef.out == geta) continue;
      if (static_cast<unsigned char>(jef.out[1]) >= 0xA1) continue;  // a JIS X 0208 cell
      const icvtest::Whole back = icvtest::whole("FujitsuJEF-kana-face", "eucJP", jef.out);
      EXPECT_EQ(hex(back.out), hex(euc)) << "JEF " << hex(jef.out);
      ++through;
    }
  }
  EXPECT_GT(through, 2500);
}

// The public JEF table (jef4j): for each code point, the JEF codes it is
// encoded as (entries that go both ways). One entry per object:
//   { "code": "B6A2", "unicode": "4FE0", ..., "options": [...] }
std::map<char32_t, std::set<unsigned>> jef_public_encodings() {
  std::ifstream in(JEF_PUBLIC_TABLE);
  std::stringstream text;
  text << in.rdbuf();
  const std::string json = text.str();
  auto field = [&json](std::size_t from, std::size_t end, const std::string& name) {
    const std::size_t at = json.find("\"" + name + "\":", from);
    if (at >= end) return std::string();
    const std::size_t open = json.find('"', at + name.size() + 3);
    return json.substr(open + 1, json.find('"', open + 1) - open - 1);
  };
  std::map<char32_t, std::set<unsigned>> codes;
  for (std::size_t at = json.find('{'); at != std::string::npos; at = json.find('{', at + 1)) {
    const std::size_t end = json.find('}', at);
    const std::size_t options = json.find("\"options\":", at);
    const std::string flags = json.substr(options, json.find(']', options) - options);
    if (flags.find("oneway") != std::string::npos || flags.find("decode_only") != std::string::npos ||
        flags.find("unmappable") != std::string::npos)
      continue;
    codes[static_cast<char32_t>(std::stoul(field(at, end, "unicode"), nullptr, 16))].insert(
        static_cast<unsigned>(std::stoul(field(at, end, "code"), nullptr, 16)));
  }
  return codes;
}

char32_t code_point(const std::string& utf8) {
  const std::string utf32 = icvtest::glibc("UTF-32BE", "UTF-8", utf8).out;
  if (utf32.size() != 4) return 0;
  char32_t c = 0;
  for (unsigned char b : utf32) c = c << 8 | b;
  return c;
}

// JEF keeps some JIS X 0212 kanji on JIS X 0208 cells (their 1978 forms):
// EUC-JP gives the cell the public table places the character on, and that
// cell converts back as its JIS X 0208 code. U+FF5E (0x8FA2B7) lies in a row
// without a row table and stays the geta mark.
TEST(JpAgainstGlibc, JefJisX0212KanjiOnJisX0208CellsFollowThePublicTable) {
  const auto table = jef_public_encodings();
  ASSERT_GT(table.size(), 10000u);
  std::map<std::string, std::string> on_cells;
  std::vector<std::string> left_as_geta;
  for (unsigned b0 = 0xA1; b0 <= 0xFE; ++b0) {
    for (unsigned b1 = 0xA1; b1 <= 0xFE; ++b1) {
      const std::string euc = bytes({0x8F, int(b0), int(b1)});
      const auto peer = icvtest::glibc("UTF-8", "EUC-JP", euc);
      if (!peer.ok) continue;
      const auto found = table.find(code_point(peer.out));
      if (found == table.end()) continue;
      std::set<std::string> cells;
      for (unsigned code : found->second)
        if (code >> 8 >= 0xA1 && code >> 8 <= 0xF3) cells.insert(bytes({0x28, int(code >> 8), int(code & 0xFF), 0x29}));
      if (cells.empty()) continue;
      const std::string jef = icvtest::whole("eucJP", "FujitsuJEF-kana-face", euc).out;
      if (b0 < jef_tables::kX0212First) {
        EXPECT_EQ(hex(jef), "28 A2 AE 29") << hex(euc);
        left_as_geta.push_back(hex(euc));
        continue;
      }
      EXPECT_EQ(cells.count(jef), 1u) << hex(euc) << " gives " << hex(jef);
      on_cells[euc] = jef;
    }
  }
  EXPECT_EQ(left_as_geta, std::vector<std::string>{"8F A2 B7"});
  EXPECT_EQ(on_cells.size(), 28u);
  EXPECT_EQ(hex(on_cells[bytes({0x8F, 0xB1, 0xC2})]), "28 B6 A2 29");  // U+4FE0
  for (const auto& [euc, jef] : on_cells) {
    const std::string back = icvtest::whole("FujitsuJEF-kana-face", "eucJP", jef).out;
    EXPECT_EQ(hex(back), hex(jef.substr(1, 2))) << hex(euc);
    EXPECT_TRUE(icvtest::glibc("UTF-8", "EUC-JP", back).ok) << hex(back);
  }
}

// The JEF row tables from the join: the reference's telling rows hold.
// Where the join finds more partners than the reference (jef4j also maps
// the 1983 changed-glyph forms), the counts are larger: row 0xB0 of JIS X
// 0212 -> JEF has 33 empty entries against the reference's 42, and JEF row
// 0x70 holds 71 entries against eight.
TEST(JpAgainstGlibc, JefTablesTellingRows) {
  const auto& x0212 = jef_tables::kX0212Rows[0xB0 - jef_tables::kX0212First];
  EXPECT_EQ(x0212[0xA1 - 0xA1], 0x41A1);
  EXPECT_EQ(x0212[0xA5 - 0xA1], 0x41A8);
  for (unsigned i = 0xA2; i <= 0xA4; ++i) EXPECT_EQ(x0212[i - 0xA1], 0xFFFF);
  int empty = 0;
  for (auto v : x0212) empty += v == 0xFFFF;
  EXPECT_EQ(empty, 33);
  const auto& row41 = jef_tables::kJefRows[0x41 - jef_tables::kJefFirst];
  EXPECT_EQ(row41[0xA1 - 0xA1], 0xB021);
  EXPECT_EQ(row41[0xA3 - 0xA1], 0xB028);
  const auto& row70 = jef_tables::kJefRows[0x70 - jef_tables::kJefFirst];
  EXPECT_EQ(row70[0xA5 - 0xA1], 0xED5D);
  int filled = 0;
  for (auto v : row70) filled += v != 0xFFFF;
  EXPECT_EQ(filled, 71);
}

}  // namespace
