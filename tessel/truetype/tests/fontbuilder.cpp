// Small TrueType files for tests.
#include "tessel/truetype/tests/fontbuilder.h"

#include <fstream>

namespace fixture {

// Assembles test fonts in memory as big-endian byte strings. The constructor fills tables_ with a
// small consistent set, callers replace, edit or drop entries, and build writes the directory and
// padded tables without changing tables_. Nothing validates the contents, which lets tests make
// damaged fonts. utf16be puts a zero byte before each character, which suits ASCII only.
std::string utf16be(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out.push_back('\0');
    out.push_back(c);
  }
  return out;
}

std::string FontBuilder::head(int indexToLocFormat, int unitsPerEm) {
  Bytes b;
  b.u32(0x00010000).u32(0x00018000).u32(0).u32(0x5F0F3CF5).u16(0).u16(unitsPerEm);
  b.u32(0).u32(0).u32(0).u32(0);                    // created, modified
  b.u16(0xFC18).u16(0xFF06).u16(2000).u16(1000);    // xMin -1000, yMin -250, xMax, yMax
  b.u16(0).u16(8).u16(2).u16(indexToLocFormat).u16(0);
  return b.data;
}

FontBuilder::FontBuilder(int glyphs) {
  Bytes loca, glyf, hmtx;
  // One entry more than there are glyphs, since the last marks the end: 3 glyphs store 0, 2, 4, 6
  // for byte offsets 0, 4, 8, 12.
  for (int i = 0; i <= glyphs; ++i) loca.u16(2 * i);  // 4 bytes a glyph, stored halved
  for (int i = 0; i < glyphs; ++i) glyf.u32(0x00000000u + unsigned(i));
  for (int i = 0; i < glyphs; ++i) hmtx.u16(500).u16(0);
  tables_["loca"] = loca.data;
  tables_["glyf"] = glyf.data;
  tables_["hmtx"] = hmtx.data;
  tables_["maxp"] = Bytes().u32(0x00005000).u16(glyphs).data;
  tables_["head"] = head(0);
  tables_["hhea"] = Bytes().u32(0x00010000).raw(std::string(30, '\0')).u16(glyphs).data;
  tables_["post"] = Bytes().u32(0x00030000).raw(std::string(28, '\0')).data;
  tables_["cvt "] = Bytes().u16(0).data;
  tables_["fpgm"] = Bytes().u8(0xB0).u8(0).data;
  tables_["prep"] = Bytes().u8(0xB0).u8(1).data;
  names({{1, 0, 0, 4, "Test Full"}, {1, 0, 0, 6, "TestPS"}});
}

// Records are written in the order given, so callers must sort them by platform, encoding,
// language and id for findname's binary search.
FontBuilder& FontBuilder::names(const std::vector<NameRecord>& records) {
  Bytes b, strings;
  b.u16(0).u16(static_cast<unsigned>(records.size())).u16(6 + 12 * static_cast<unsigned>(records.size()));
  for (const NameRecord& r : records) {
    b.u16(r.platform).u16(r.encoding).u16(r.language).u16(r.id);
    b.u16(static_cast<unsigned>(r.text.size())).u16(static_cast<unsigned>(strings.data.size()));
    strings.raw(r.text);
  }
  tables_["name"] = b.data + strings.data;
  return *this;
}

std::string FontBuilder::build(std::uint32_t version) const {
  Bytes out;
  const unsigned n = static_cast<unsigned>(tables_.size());
  // The search fields 128 and 3 fit 8 to 15 tables; the default 11 give a last field of 48.
  out.u32(version).u16(n).u16(128).u16(3).u16(n * 16 - 128);
  std::uint32_t offset = 12 + 16 * n;
  // Both loops walk the map in the same tag order, which keeps the offsets in step with the data.
  for (const auto& [tag, bytes] : tables_) {
    out.raw(tag).u32(0).u32(offset).u32(static_cast<std::uint32_t>(bytes.size()));
    offset += (static_cast<std::uint32_t>(bytes.size()) + 3) & ~3u;
  }
  for (const auto& [tag, bytes] : tables_) {
    out.raw(bytes);
    // The outer remainder makes the padding 0, not 4, when the length is already a multiple of 4.
    out.raw(std::string((4 - bytes.size() % 4) % 4, '\0'));
  }
  return out.data;
}

std::string FontBuilder::save(const std::string& path, std::uint32_t version) const {
  std::ofstream(path, std::ios::binary) << build(version);
  return path;
}

}  // namespace fixture
