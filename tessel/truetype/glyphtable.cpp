// GlyphTable: the glyph names of a TrueType 'post' table, formats 1, 2, 2.5
// and 3 (format 3 carries no names).
#include <algorithm>
#include <cstring>
#include <iomanip>
#include <numeric>

#include "tessel/truetype/truetype.h"

namespace tessel {
namespace {

// Parses 'post' bytes into two parallel arrays, names and glyphIndex, in which entry i first
// describes glyph i. The names are bare pointers into AppleGlyphs or storage_, so storage_ must
// stay unchanged while they are in use. Sort reorders both arrays together and Find triggers it on
// first use; from then on a position in names is no longer a glyph id, and glyphIndex must
// translate it.
constexpr std::uint32_t kFormat1 = 0x00010000;
constexpr std::uint32_t kFormat2 = 0x00020000;
constexpr std::uint32_t kFormat25 = 0x00028000;
constexpr std::uint32_t kFormat3 = 0x00030000;
constexpr std::size_t kNumGlyphsAt = 32;
constexpr std::size_t kIndicesAt = 34;
constexpr unsigned kStandardNames = 258;

}  // namespace

void GlyphTable::Reset() {
  names.clear();
  glyphIndex.clear();
  storage_.clear();
  count = 0;
  sorted = 0;
  assigned = 0;
}

void GlyphTable::Assign(ByteView post) {
  Reset();
  // Empties the table before throwing, so a caller that catches the error finds count 0 and no
  // half-filled arrays.
  auto refuse = [this]() {
    Reset();
    throw TrueTypeFont::TT_ERROR{4};
  };
  const std::uint32_t format = post.u32(0);
  if (!post.ok()) refuse();
  switch (format) {
    case kFormat1:
      names.assign(AppleGlyphs, AppleGlyphs + kStandardNames);
      break;
    case kFormat2: {
      const unsigned n = post.u16(kNumGlyphsAt);
      if (!post.has(kIndicesAt, 2 * std::size_t(n))) refuse();
      // The Pascal strings after the index array, copied NUL-terminated.
      std::vector<std::size_t> starts;
      // Each string is a length byte and then its characters: 3 'f' 'o' 'o' advances at by 4.
      for (std::size_t at = kIndicesAt + 2 * std::size_t(n); at < post.size();) {
        const std::size_t len = post.u8(at);
        if (!post.has(at + 1, len)) break;  // a cut-off last string is not a name
        // Offsets are noted, not pointers, because storage_ may move its buffer as it grows.
        starts.push_back(storage_.size());
        storage_.insert(storage_.end(), post.data() + at + 1, post.data() + at + 1 + len);
        storage_.push_back('\0');
        at += 1 + len;
      }
      names.resize(n);
      for (unsigned i = 0; i < n; ++i) {
        const unsigned k = post.u16(kIndicesAt + 2 * std::size_t(i));
        // Indices 0 to 257 select a standard name; 258 is the first stored string, 259 the second.
        if (k < kStandardNames) {
          names[i] = AppleGlyphs[k];
        } else if (k - kStandardNames < starts.size()) {
          names[i] = storage_.data() + starts[k - kStandardNames];
        } else {
          refuse();
        }
      }
      break;
    }
    case kFormat25: {
      const unsigned n = post.u16(kNumGlyphsAt);
      if (!post.has(kIndicesAt, n)) refuse();
      names.resize(n);
      for (unsigned i = 0; i < n; ++i) {
        // The byte is a signed distance from the glyph's own number: glyph 2 with 0xFF gives name
        // 1, while glyph 0 with 0x80 gives -128 and is refused.
        const long k = long(i) + static_cast<signed char>(post.u8(kIndicesAt + i));
        if (k < 0 || k >= long(kStandardNames)) refuse();
        names[i] = AppleGlyphs[k];
      }
      break;
    }
    case kFormat3:
      break;
    default:
      refuse();
  }
  count = static_cast<unsigned short>(names.size());
  glyphIndex.resize(count);
  std::iota(glyphIndex.begin(), glyphIndex.end(), static_cast<unsigned short>(0));
  assigned = 1;
}

void GlyphTable::Sort() {
  std::vector<unsigned> order(count);
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(),
            [this](unsigned a, unsigned b) { return std::strcmp(names[a], names[b]) < 0; });
  std::vector<const char*> n(count);
  std::vector<unsigned short> g(count);
  for (unsigned i = 0; i < count; ++i) {
    n[i] = names[order[i]];
    g[i] = glyphIndex[order[i]];
  }
  names.swap(n);
  glyphIndex.swap(g);
  sorted = 1;
}

// Returns a position in names, not a glyph id, or -1. Among equal names any one may be found.
int GlyphTable::Find(const char* name) {
  if (count == 0) return -1;
  if (!sorted) Sort();
  int lo = 0, hi = count - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = std::strcmp(name, names[mid]);
    if (c == 0) return mid;
    if (c < 0) hi = mid - 1;
    else lo = mid + 1;
  }
  return -1;
}

std::ostream& operator<<(std::ostream& out, const GlyphTable& table) {
  out << "GlyphTable {\n\tNumber of glyphs: " << table.count << "\n";
  for (unsigned i = 0; i < table.count; ++i)
    out << "\t" << std::setw(3) << table.glyphIndex[i] << ": '" << table.names[i] << "'\n";
  return out << "}\n\n";
}

}  // namespace tessel
