// TrueType font reader: maps a font file read-only, checks that it is a
// whole, well-formed font (table directory, extents, 'loca'), and offers its
// tables by tag; NamingTable2 holds six strings of the 'name' table and
// GlyphTable the glyph names of a 'post' table.
//
// Glossary: a character code is what a text holds; a glyph index (glyph
// id) numbers the outlines of 'glyf' through 'loca'; a glyph name is what
// 'post' gives a glyph index, and what PostScript fonts look glyphs up by.
#ifndef TESSEL_TRUETYPE_TRUETYPE_H
#define TESSEL_TRUETYPE_TRUETYPE_H

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <vector>

#include "tessel/truetype/byteview.h"

namespace tessel {

class TrueTypeFont;

// A tag as the 32-bit big-endian value of its four characters.
constexpr unsigned ttTagOf(const char (&s)[5]) {
  return (unsigned(static_cast<unsigned char>(s[0])) << 24) |
         (unsigned(static_cast<unsigned char>(s[1])) << 16) |
         (unsigned(static_cast<unsigned char>(s[2])) << 8) | unsigned(static_cast<unsigned char>(s[3]));
}
// Reverses the four bytes of a tag given in the other order.
unsigned ttTag(unsigned tag);

// The tables every font must have: 'name', 'maxp', 'head', 'loca'.
extern const unsigned minTags[4];
// The tables of a Type 42 font, in the order they are written.
extern const unsigned tags[9];
// Those of them a Type 42 font cannot do without: an unhinted font has no
// 'cvt ', 'fpgm' or 'prep', and is written without them.
extern const unsigned requiredT42Tags[6];
// The 258 standard Macintosh glyph names in 'post' order.
extern const char* const AppleGlyphs[258];

// Six strings of the 'name' table, each null until assigned.
class NamingTable2 {
 public:
  enum Index { PostScriptName = 0, FullName, UniqueID, Copyright, Version, Family, kCount };
  NamingTable2() = default;
  NamingTable2(const NamingTable2&) = delete;
  NamingTable2& operator=(const NamingTable2&) = delete;
  ~NamingTable2() { reset(); }

  // Fills the six strings from the font (frees earlier ones first); raises
  // the loader's code 4 for a damaged 'name' table.
  void assign(TrueTypeFont& font);
  void reset();
  void dump(std::FILE* out) const;

  const char* get(Index i) const { return strings_[i]; }
  const char* psName() const { return strings_[PostScriptName]; }
  const char* fullName() const { return strings_[FullName]; }
  const char* uniqueID() const { return strings_[UniqueID]; }
  const char* copyright() const { return strings_[Copyright]; }
  const char* version() const { return strings_[Version]; }
  const char* family() const { return strings_[Family]; }

 private:
  char* strings_[kCount] = {};
};

// The index of the 'name' record with exactly these four values, or -1.
int findname(ByteView nameTable, int count, int platform, int encoding, int language, int nameId);
// A new (malloc-ed) NUL-terminated copy of one record's string: bytes as
// they stand, or the low bytes of big-endian 16-bit units when unicode is
// set. Null when the string lies outside the table.
char* nameExtract(ByteView nameTable, int record, int unicode);

class TrueTypeFont {
 public:
  // A loader failure code (see message()).
  struct TT_ERROR {
    int code;
  };

  explicit TrueTypeFont(const char* path);
  TrueTypeFont(const TrueTypeFont&) = delete;
  TrueTypeFont& operator=(const TrueTypeFont&) = delete;
  ~TrueTypeFont();

  void Assign(const char* path);
  void Reset() { release(); }
  bool IsLoaded() const { return fileSize != 0; }

  // Maps and checks the file; raises a bare int code.
  void loadfile(const char* path);
  void release();

  const unsigned char* GetTable(unsigned tag) const;
  unsigned GetTableSize(unsigned tag) const;
  const unsigned char* GetDirEntry(unsigned tag) const;
  // The table as a bounds-checked view; empty when absent.
  ByteView GetTableView(unsigned tag) const;
  ByteView file() const { return ByteView(map, static_cast<std::size_t>(fileSize)); }

  bool checkMinTables() const;
  // The tables of requiredT42Tags are all there.
  bool checkT42Tables() const;

  // Writers of the Type 42 parts; see tessel/tt2ps/type42.h.
  void dumpSfnts2(std::FILE* out, int allowBig);
  void dumpCharStrings2(std::FILE* out);

  static const char* message(const int code);

  char* path = nullptr;
  NamingTable2 names;
  int numGlyphs = 0;
  std::vector<unsigned> glyphOffsets;  // numGlyphs + 1 offsets into 'glyf'
  long fileSize = 0;
  int fd = -1;
  const unsigned char* map = nullptr;
  int numTables = 0;
  const unsigned char* directory = nullptr;

 private:
  void fail(int code);
  void readGlyphOffsets();
};

// Glyph names of a 'post' table, in glyph order until sorted.
class GlyphTable {
 public:
  GlyphTable() = default;
  explicit GlyphTable(ByteView post) { Assign(post); }
  GlyphTable(const GlyphTable&) = delete;
  GlyphTable& operator=(const GlyphTable&) = delete;
  ~GlyphTable() { Reset(); }

  // Raises TrueTypeFont::TT_ERROR 4 (after emptying the table) for an
  // unknown format or a table whose indices or strings run past its end.
  void Assign(ByteView post);
  void Reset();
  void Sort();
  int Find(const char* name);

  unsigned short count = 0;
  std::vector<const char*> names;  // point into the table or AppleGlyphs
  std::vector<unsigned short> glyphIndex;
  int sorted = 0;
  int assigned = 0;

 private:
  std::vector<char> storage_;  // NUL-terminated copies of the Pascal strings
};

std::ostream& operator<<(std::ostream& out, const GlyphTable& table);

}  // namespace tessel

#endif
