// Builds small TrueType files for tests: tables given by tag and bytes,
// laid out with a directory and padding, as a real font is.
#ifndef TESSEL_TRUETYPE_TESTS_FONTBUILDER_H
#define TESSEL_TRUETYPE_TESTS_FONTBUILDER_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fixture {

// Big-endian numbers appended to a byte string.
struct Bytes {
  std::string data;
  Bytes& u8(unsigned v) { data.push_back(static_cast<char>(v)); return *this; }
  Bytes& u16(unsigned v) { return u8((v >> 8) & 0xFF).u8(v & 0xFF); }
  Bytes& u32(std::uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
  Bytes& raw(const std::string& s) { data += s; return *this; }
};

struct NameRecord {
  int platform, encoding, language, id;
  std::string text;  // stored as given (UTF-16BE already for Microsoft)
};

class FontBuilder {
 public:
  // A font of n glyphs, each 4 bytes long, with short 'loca', 'maxp',
  // 'head', 'hhea', 'hmtx', 'name' (Macintosh PostScript and full name)
  // and a 'post' of format 3.
  explicit FontBuilder(int glyphs = 3);
  FontBuilder& set(const std::string& tag, const std::string& bytes) {
    tables_[tag] = bytes;
    return *this;
  }
  FontBuilder& remove(const std::string& tag) {
    tables_.erase(tag);
    return *this;
  }
  std::string& table(const std::string& tag) { return tables_[tag]; }
  FontBuilder& names(const std::vector<NameRecord>& records);
  // The file image; extra bytes are appended after the last table.
  std::string build(std::uint32_t version = 0x00010000) const;
  std::string save(const std::string& path, std::uint32_t version = 0x00010000) const;

  static std::string head(int indexToLocFormat, int unitsPerEm = 1000);

 private:
  std::map<std::string, std::string> tables_;
};

std::string utf16be(const std::string& ascii);

}  // namespace fixture

#endif
