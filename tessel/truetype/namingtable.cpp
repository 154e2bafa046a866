// NamingTable2: six strings of a TrueType 'name' table (format 0 records:
// platform, encoding, language, name id, length, offset), Macintosh Roman
// or Microsoft Unicode, with the fallbacks a PostScript font name needs.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "tessel/truetype/truetype.h"

namespace tessel {
namespace {

// Fills the string slots by looking up records with findname and copying their text with
// nameExtract. Slots own malloc'd memory, which reset releases. assign must settle the PostScript
// name first, since the full name falls back on it; after success no slot it fills is null.
// Failures are thrown as ints, 2 for lack of memory and 4 for a damaged table.
constexpr std::size_t kRecordsAt = 6;
constexpr std::size_t kRecordSize = 12;
constexpr int kMacPlatform = 1, kMacRoman = 0, kMacEnglish = 0;
constexpr int kMsPlatform = 3, kMsUnicode = 1, kMsEnglishUS = 0x409;

char* copyOf(const char* s) {
  char* out = strdup(s);
  if (out == nullptr) throw 2;
  return out;
}

}  // namespace

int findname(ByteView table, int count, int platform, int encoding, int language, int nameId) {
  // Packing four 16-bit fields into two numbers keeps their sort order: 3, 1, 0x409, 6 becomes
  // 0x00030001 and 0x04090006. The binary search relies on records sorted by these keys.
  const std::uint32_t key1 = (std::uint32_t(platform) << 16) | std::uint32_t(encoding);
  const std::uint32_t key2 = (std::uint32_t(language) << 16) | std::uint32_t(nameId);
  int lo = 0, hi = count - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const std::size_t r = kRecordsAt + kRecordSize * std::size_t(mid);
    const std::uint32_t k1 = table.u32(r);
    const std::uint32_t k2 = table.u32(r + 4);
    if (k1 == key1 && k2 == key2) return mid;
    if (k1 < key1 || (k1 == key1 && k2 < key2)) lo = mid + 1;
    else hi = mid - 1;
  }
  return -1;
}

char* nameExtract(ByteView table, int record, int unicode) {
  const std::size_t r = kRecordsAt + kRecordSize * std::size_t(record);
  const std::size_t storage = table.u16(4);
  const std::size_t length = table.u16(r + 8);
  const std::size_t offset = table.u16(r + 10);
  // The string offset counts from the storage area, not from the table. An offset beyond that area
  // gives an empty view, which then fails the length test unless the length is 0.
  const ByteView text = table.sub(storage).sub(offset);
  if (!table.ok() || !text.has(0, length)) return nullptr;
  // Two bytes make one output character, of which the low one is kept: 00 46 gives 'F'. An odd
  // last byte is dropped.
  const std::size_t n = unicode ? length / 2 : length;
  char* out = static_cast<char*>(std::malloc(n + 1));
  if (out == nullptr) throw 2;
  for (std::size_t i = 0; i < n; ++i)
    out[i] = static_cast<char>(unicode ? text.u8(2 * i + 1) : text.u8(i));
  out[n] = '\0';
  return out;
}

void NamingTable2::reset() {
  for (char*& s : strings_) {
    std::free(s);
    s = nullptr;
  }
}

void NamingTable2::assign(TrueTypeFont& font) {
  reset();
  const ByteView table = font.GetTableView(ttTagOf("name"));
  const int count = table.u16(2);
  // Checking the whole record array once means that findname's reads all fit.
  if (!table.ok() || !table.has(kRecordsAt, kRecordSize * std::size_t(count))) throw 4;

  // A record is absent when it is missing; one whose string lies outside
  // the table marks a damaged font.
  auto extract = [&](int platform, int encoding, int language, int id, int unicode) -> char* {
    const int r = findname(table, count, platform, encoding, language, id);
    if (r < 0) return nullptr;
    char* s = nameExtract(table, r, unicode);
    if (s == nullptr) throw 4;
    return s;
  };

  char*& ps = strings_[PostScriptName];
  // The PostScript name prefers the Microsoft record; the other strings below prefer the Macintosh
  // one.
  ps = extract(kMsPlatform, kMsUnicode, kMsEnglishUS, 6, 1);
  if (ps == nullptr) ps = extract(kMacPlatform, kMacRoman, kMacEnglish, 6, 0);
  if (ps == nullptr) {
    // With no name record the font's path serves, so "/tmp/a-1.ttf" becomes "_tmp_a_1_ttf".
    ps = copyOf(font.path);
    for (char* c = ps; *c; ++c)
      if (!std::isalnum(static_cast<unsigned char>(*c))) *c = '_';
  }
  const struct {
    Index index;
    int id;
  } others[] = {{FullName, 4}, {UniqueID, 3}, {Copyright, 0}, {Version, 5}, {Family, 1}};
  for (const auto& o : others) {
    char* s = extract(kMacPlatform, kMacRoman, kMacEnglish, o.id, 0);
    if (s == nullptr) s = extract(kMsPlatform, kMsUnicode, kMsEnglishUS, o.id, 1);
    // Even a fallback is a separate copy, because reset frees every slot on its own.
    if (s == nullptr) s = copyOf(o.index == FullName ? ps : "");
    strings_[o.index] = s;
  }
}

void NamingTable2::dump(std::FILE* out) const {
  // The formats are indexed like strings_, so their order must follow the slot indices.
  static const char* const formats[kCount] = {
      "\tPostscript name: '%s'\n", "\tFont full name: %s\n", "\tUnique Font ID: %s\n",
      "\tCopyright: %s\n",         "\tVersion: %s\n",        "\tFont Family: %s\n",
  };
  std::fputs("NamingTable2 {\n", out);
  for (int i = 0; i < kCount; ++i)
    if (strings_[i] != nullptr) std::fprintf(out, formats[i], strings_[i]);
  std::fputs("}\n", out);
}

}  // namespace tessel
