// TrueTypeFont: maps a TrueType file (sfnt version 1.0 or 'true') and checks
// its table directory, table extents and 'loca' before anything reads it.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "kit/regular_file.h"
#include "tessel/truetype/truetype.h"

namespace tessel {

// Maps a font file into memory, checks it once in loadfile and then answers lookups by tag
// straight from the mapping. loadfile works in stages that lean on each other: version, directory,
// table extents, required tables, names, then glyph offsets. As it has tested each table's offset
// and length, GetTable and GetTableView do no range checks of their own. The pointers and views
// they return die with release. Failures are thrown as bare int codes, which message turns into
// text.
const unsigned minTags[4] = {ttTagOf("name"), ttTagOf("maxp"), ttTagOf("head"), ttTagOf("loca")};
// Ascending by tag, the order an sfnt directory needs; dumpSfnts2 writes its directory entries and
// table data in this order.
const unsigned tags[9] = {ttTagOf("cvt "), ttTagOf("fpgm"), ttTagOf("glyf"),
                          ttTagOf("head"), ttTagOf("hhea"), ttTagOf("hmtx"),
                          ttTagOf("loca"), ttTagOf("maxp"), ttTagOf("prep")};
const unsigned requiredT42Tags[6] = {ttTagOf("glyf"), ttTagOf("head"), ttTagOf("hhea"),
                                     ttTagOf("hmtx"), ttTagOf("loca"), ttTagOf("maxp")};

namespace {

constexpr unsigned kOffsetTableSize = 12;
constexpr unsigned kDirEntrySize = 16;
constexpr unsigned kVersion1 = 0x00010000;
constexpr unsigned kVersionTrue = 0x74727565;  // 'true', Apple's TrueType mark
constexpr unsigned kIndexToLocFormat = 50;      // in 'head'
constexpr unsigned kMaxpNumGlyphs = 4;

}  // namespace

// 0x01020304 becomes 0x04030201.
unsigned ttTag(unsigned tag) {
  return (tag >> 24) | ((tag >> 8) & 0xFF00) | ((tag << 8) & 0xFF0000) | (tag << 24);
}

TrueTypeFont::TrueTypeFont(const char* p) { loadfile(p); }

TrueTypeFont::~TrueTypeFont() {
  release();
  names.reset();
}

// When loading the new file throws, the object is left without a font. p must not be this object's
// own path, which release frees.
void TrueTypeFont::Assign(const char* p) {
  release();
  loadfile(p);
}

// A null map means nothing is held, so a second call does nothing. munmap needs fileSize, which is
// therefore zeroed only afterwards.
void TrueTypeFont::release() {
  if (map == nullptr) return;
  munmap(const_cast<unsigned char*>(map), static_cast<std::size_t>(fileSize));
  std::free(path);
  path = nullptr;
  glyphOffsets.clear();
  map = nullptr;
  directory = nullptr;
  fileSize = 0;
  numTables = 0;
  numGlyphs = 0;
}

// For failures once the file is mapped: a throw out of the constructor skips the destructor, so
// the mapping has to be released first.
void TrueTypeFont::fail(int code) {
  release();
  throw code;
}

// Expects no font to be held, since map is overwritten; Assign releases first.
void TrueTypeFont::loadfile(const char* p) {
  if (p == nullptr) throw 1;
  fd = kit::openRegularFile(p);
  if (fd < 0) throw 1;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    fd = -1;
    throw 1;
  }
  if (st.st_size < static_cast<off_t>(kOffsetTableSize)) {
    close(fd);
    fd = -1;
    throw 12;
  }
  void* mapped = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  // The mapping stays valid after its descriptor is closed.
  close(fd);
  fd = -1;
  if (mapped == MAP_FAILED) throw 3;
  map = static_cast<const unsigned char*>(mapped);
  fileSize = static_cast<long>(st.st_size);
  const ByteView whole = file();

  const unsigned version = whole.u32(0);
  if (version != kVersion1 && version != kVersionTrue) fail(12);
  numTables = whole.u16(4);
  directory = map + kOffsetTableSize;
  // Ten tables give 12 + 16 * 10 = 172 bytes. The test comes before the loop, so that each entry
  // read there lies inside the file.
  const std::uint64_t dirEnd = kOffsetTableSize + std::uint64_t(kDirEntrySize) * numTables;
  if (std::uint64_t(fileSize) < dirEnd) fail(5);

  // The file must hold exactly the directory and every table padded to a
  // multiple of 4; each table must also lie inside the file, as nothing
  // else keeps a table's offset from pointing anywhere.
  std::uint64_t expected = dirEnd;
  for (int i = 0; i < numTables; ++i) {
    const std::size_t e = kOffsetTableSize + kDirEntrySize * std::size_t(i);
    const std::uint32_t offset = whole.u32(e + 8);
    const std::uint32_t length = whole.u32(e + 12);
    // Rounds up to a multiple of 4: length 5 adds 8, and so does length 8. The sum is 64-bit
    // because lengths near 4 GB would wrap in 32 bits.
    expected += (std::uint64_t(length) + 3) & ~std::uint64_t(3);
    if (!whole.has(offset, length)) fail(5);
  }
  if (expected != std::uint64_t(fileSize)) fail(5);

  path = strdup(p);
  if (path == nullptr) fail(2);
  if (!checkMinTables()) fail(7);

  try {
    names.assign(*this);
  } catch (int code) {
    fail(code);
  }

  const ByteView maxp = GetTableView(ttTagOf("maxp"));
  const ByteView head = GetTableView(ttTagOf("head"));
  numGlyphs = maxp.u16(kMaxpNumGlyphs);
  const int format = head.s16(kIndexToLocFormat);
  // Asked after the reads, so a table too short for its field ends in code 4 before the format is
  // judged.
  if (!maxp.ok() || !head.ok()) fail(4);
  if (format != 0 && format != 1) fail(10);
  readGlyphOffsets();
}

// Glyph offsets from 'loca': they must not go backwards and must stay
// inside 'glyf', since the writers copy each glyph by these offsets.
void TrueTypeFont::readGlyphOffsets() {
  const ByteView head = GetTableView(ttTagOf("head"));
  const ByteView loca = GetTableView(ttTagOf("loca"));
  const bool longFormat = head.s16(kIndexToLocFormat) == 1;
  const std::size_t entrySize = longFormat ? 4 : 2;
  const std::size_t entries = loca.size() / entrySize;
  if (entries < 2) fail(4);
  // A short-format 'loca' of 402 bytes has 201 entries, so a 'maxp' count of 300 drops to 200:
  // each glyph needs its own entry and the next one as its end.
  if (entries - 1 < std::size_t(numGlyphs)) numGlyphs = static_cast<int>(entries - 1);
  const unsigned glyfTag = ttTagOf("glyf");
  const bool haveGlyf = GetDirEntry(glyfTag) != nullptr;
  const std::uint64_t glyfSize = GetTableSize(glyfTag);
  glyphOffsets.resize(std::size_t(numGlyphs) + 1);
  for (std::size_t i = 0; i <= std::size_t(numGlyphs); ++i) {
    // The short format stores half the offset: an entry of 100 means byte 200.
    const std::uint32_t off = longFormat ? loca.u32(4 * i) : 2u * loca.u16(2 * i);
    if (i > 0 && off < glyphOffsets[i - 1]) fail(4);
    // A font without 'glyf' still loads; checkT42Tables turns it away before dumpSfnts2 uses these
    // offsets.
    if (haveGlyf && off > glyfSize) fail(4);
    glyphOffsets[i] = off;
  }
}

// With duplicate tags the first entry wins. Null stands for an absent table and for an object
// without a font.
const unsigned char* TrueTypeFont::GetDirEntry(unsigned tag) const {
  if (map == nullptr) return nullptr;
  for (int i = 0; i < numTables; ++i) {
    const unsigned char* e = directory + kDirEntrySize * std::size_t(i);
    if (ByteView(e, 4).u32(0) == tag) return e;
  }
  return nullptr;
}

const unsigned char* TrueTypeFont::GetTable(unsigned tag) const {
  const unsigned char* e = GetDirEntry(tag);
  return e == nullptr ? nullptr : map + ByteView(e, kDirEntrySize).u32(8);
}

unsigned TrueTypeFont::GetTableSize(unsigned tag) const {
  const unsigned char* e = GetDirEntry(tag);
  return e == nullptr ? 0 : ByteView(e, kDirEntrySize).u32(12);
}

ByteView TrueTypeFont::GetTableView(unsigned tag) const {
  const unsigned char* e = GetDirEntry(tag);
  if (e == nullptr) return ByteView();
  return ByteView(map + ByteView(e, kDirEntrySize).u32(8), GetTableSize(tag));
}

bool TrueTypeFont::checkMinTables() const {
  for (unsigned t : minTags)
    if (GetDirEntry(t) == nullptr) return false;
  return true;
}

bool TrueTypeFont::checkT42Tables() const {
  for (unsigned t : requiredT42Tags)
    if (GetDirEntry(t) == nullptr) return false;
  return true;
}

// Returns string literals, which the caller must not free; 11 has no text of its own and gets the
// default one.
const char* TrueTypeFont::message(const int code) {
  switch (code) {
    case 0: return "";
    case 1: return "error accessing file";
    case 2: return "memory error";
    case 3: return "error loading file";
    case 4: return "incorrect TrueType file";
    case 5: return "incorrect TrueType file size";
    case 6: return "some TrueType tables are missing";
    case 7: return "some essential TrueType tables ('name', 'maxp', 'head', 'loca') are missing";
    case 8: return "post table of known format is not found";
    case 9: return "incorrect number of glyphs";
    case 10: return "invalid value of Index To Location Format";
    case 12: return "not a TrueType font";
    default: return "invalid error number";
  }
}

}  // namespace tessel
