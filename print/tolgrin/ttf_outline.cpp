// TrueType (sfnt) outline reader. Everything is big-endian. Tables used:
// cmap (platform 3: format 4, else format 2), head (bounding box at bytes
// 36-43, indexToLocFormat at 50), maxp (numGlyphs at 4), loca and glyf.
// Each read is checked against the data it comes from; a damaged table
// refuses the font or the glyph.
#include "print/tolgrin/ttf_outline.h"

#include <cmath>
#include <cstring>

#include "kit/regular_file.h"

namespace tolgrin {

namespace {

// A bounds-checked big-endian view; reads past the end clear ok.
class ByteView {
 public:
  // The view keeps only a pointer, so the bytes must outlive it and the vector behind them must
  // not be resized while it is in use.
  ByteView(const unsigned char* data, size_t size) : data_(data), size_(size) {}
  bool ok() const { return ok_; }
  size_t size() const { return size_; }
  uint32_t u8(size_t at) {
    if (at >= size_) return fail();
    return data_[at];
  }
  // The bound is tested by subtraction because at + 2 could wrap for a huge offset. With size 10
  // and at 9, one byte is left and the read fails.
  uint32_t u16(size_t at) {
    if (at > size_ || size_ - at < 2) return fail();
    return static_cast<uint32_t>(data_[at]) << 8 | data_[at + 1];
  }
  int32_t s16(size_t at) { return static_cast<int16_t>(static_cast<uint16_t>(u16(at))); }
  uint32_t u32(size_t at) {
    if (at > size_ || size_ - at < 4) return fail();
    return static_cast<uint32_t>(data_[at]) << 24 | static_cast<uint32_t>(data_[at + 1]) << 16 |
           static_cast<uint32_t>(data_[at + 2]) << 8 | data_[at + 3];
  }

 private:
  // Nothing sets ok_ back to true, so a caller may do a batch of reads and test ok() once
  // afterwards. Until then a failed read counts as 0.
  uint32_t fail() {
    ok_ = false;
    return 0;
  }
  const unsigned char* data_;
  size_t size_;
  bool ok_ = true;
};

ByteView view(const std::vector<unsigned char>& v) { return ByteView(v.data(), v.size()); }

// Compares the parts before the decimal point: 10.2 and 10.9 are equal, 10.9 and 11.0 are not. The
// contour code uses it to merge points that fall on the same output unit.
bool equalf(float a, float b) { return static_cast<int>(a) == static_cast<int>(b); }

struct FPoint {
  float x, y;
};

// Turns a run of quadratic control points into cubic curves, one per control. e must not be empty:
// its first and last entries are the curve's ends, the rest are controls. The start is not written
// out, and fewer than three entries write nothing.
void DrawBezierinPS(const std::vector<FPoint>& e, int x0, int y0, pfont::Sink& out) {
  const size_t k = e.size();
  FPoint s = e[0];
  for (size_t j = 1; j + 1 < k; ++j) {
    const FPoint q = e[j];
    // Between two neighbouring controls TrueType implies an on-curve point halfway, which ends
    // this piece and starts the next. The last control runs to the real end point instead.
    const FPoint end = j == k - 2 ? e[k - 1] : FPoint{(q.x + e[j + 1].x) / 2, (q.y + e[j + 1].y) / 2};
    // Raising a quadratic to a cubic puts each new control two thirds of the way from an end to
    // the old one. For s 0, q 30 and end 60, c1 is 20 and c2 is 40.
    const FPoint c1 = {s.x + (q.x - s.x) * 2 / 3, s.y + (q.y - s.y) * 2 / 3};
    const FPoint c2 = {q.x + (end.x - q.x) / 3, q.y + (end.y - q.y) / 3};
    out.printf("%d %d %d %d %d %d C ", round_half_up(c1.x) + x0, round_half_up(c1.y) + y0, round_half_up(c2.x) + x0,
               round_half_up(c2.y) + y0, round_half_up(end.x) + x0, round_half_up(end.y) + y0);
    s = end;
  }
}

}  // namespace

int round_half_up(float v) { return static_cast<int>(v + 0.5f); }

// The top two bits are a signed integer from -2 to 1, and the low 14 bits are a fraction that is
// added even to a negative integer. So 0x6000 is 1 + 0.5 = 1.5 and 0xE000 is -1 + 0.5 = -0.5.
float CalcF2Dot14(uint16_t v) {
  static const int kInteger[4] = {0, 1, -2, -1};
  return kInteger[v >> 14] + static_cast<float>(v & 0x3FFF) / 16384.0f;
}

// The file stays open for the life of the object, since glyph data is read from it on each
// request.
TrueTypeOutlines::~TrueTypeOutlines() {
  if (file_ != nullptr) std::fclose(file_);
}

bool TrueTypeOutlines::readAt(uint32_t offset, uint32_t length,
                              std::vector<unsigned char>* out) const {
  // Checking before the resize keeps a bad length from allocating more than the file holds. The
  // subtraction cannot wrap: offset 100 in a file of 120 bytes leaves 20, however large length is.
  if (offset > fileSize_ || fileSize_ - offset < length) return false;
  out->resize(length);
  if (length == 0) return true;
  return std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0 &&
         std::fread(out->data(), 1, length, file_) == length;
}

// Tags are compared as four raw bytes without a terminator, and the first of any duplicates wins.
// The range returned is not yet checked against the file; that is left to readAt or to the caller.
// On false the outputs are untouched.
bool TrueTypeOutlines::QueryTableEntry(const char tag[4], uint32_t* offset,
                                       uint32_t* length) const {
  for (const TableRecord& t : directory_) {
    if (std::memcmp(t.tag, tag, 4) == 0) {
      *offset = t.offset;
      *length = t.length;
      return true;
    }
  }
  return false;
}

// The order matters: readAt needs fileSize_, and the cmap and loca steps look their tables up in
// the directory. The first failing step gives the status, and the file then stays open until the
// destructor.
int TrueTypeOutlines::LoadSrcTTFFileInit(const char* path) {
  file_ = kit::fopenRegularFile(path);
  if (file_ == nullptr) return kCannotOpen;
  if (std::fseek(file_, 0, SEEK_END) != 0) return kCannotOpen;
  const long size = std::ftell(file_);
  if (size < 0 || size > static_cast<long>(UINT32_MAX)) return kCannotOpen;
  fileSize_ = static_cast<uint32_t>(size);
  int status = LoadDirectoryTable();
  if (status == kLoaded) status = LoadCmapTable();
  if (status == kLoaded) status = LoadLocaTable();
  return status;
}

int TrueTypeOutlines::LoadDirectoryTable() {
  std::vector<unsigned char> header;
  if (!readAt(0, 12, &header)) return kNoOffsetTable;
  // A collection ('ttcf') holds several fonts; only a single font is read.
  if (std::memcmp(header.data(), "ttcf", 4) == 0) return kNoOffsetTable;
  const uint32_t count = view(header).u16(4);
  std::vector<unsigned char> records;
  // The count is a 16-bit value, so count * 16 cannot overflow. With a count of 0 the directory is
  // empty and loading stops at the missing cmap.
  if (!readAt(12, count * 16, &records)) return kNoDirectory;
  ByteView r = view(records);
  directory_.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    TableRecord& t = directory_[i];
    std::memcpy(t.tag, &records[i * 16], 4);
    // A record is 16 bytes: tag at 0, checksum at 4 (not looked at), offset at 8, length at 12.
    t.offset = r.u32(i * 16 + 8);
    t.length = r.u32(i * 16 + 12);
  }
  return kLoaded;
}

int TrueTypeOutlines::LoadCmapTable() {
  uint32_t offset = 0, length = 0;
  std::vector<unsigned char> cmap;
  if (!QueryTableEntry("cmap", &offset, &length) || !readAt(offset, length, &cmap)) return kNoCmap;
  ByteView c = view(cmap);
  const uint32_t records = c.u16(2);
  int64_t format2At = -1;
  int64_t format4At = -1;
  for (uint32_t i = 0; i < records && c.ok(); ++i) {
    const uint32_t platform = c.u16(4 + i * 8);
    const uint32_t subtable = c.u32(4 + i * 8 + 4);
    const uint32_t format = c.u16(subtable);
    // A subtable offset outside the table clears ok() for good. That ends the loop and also
    // refuses a format 2 subtable found earlier, since ok() is tested again below.
    if (!c.ok() || platform != 3) continue;
    if (format == 4) {
      format4At = subtable;
      break;
    }
    // The search goes on, as a later record may still offer format 4; of several format 2
    // subtables the last is taken.
    if (format == 2) format2At = subtable;
  }
  if (format4At >= 0) {
    const size_t at = static_cast<size_t>(format4At);
    const uint32_t subLength = c.u16(at + 2);
    segCount_ = static_cast<int>(c.u16(at + 6) / 2);
    if (!c.ok() || segCount_ == 0) return kNoCmap;
    // The 14 header bytes are left out of the copy. The four segment arrays take 8 bytes per
    // segment plus 2 of padding, so 3 segments need at least 26 bytes; whatever follows holds
    // glyph indices.
    size_t want = subLength > 14 ? subLength - 14 : static_cast<size_t>(segCount_) * 8 + 2;
    // Some fonts understate or overstate the length: never beyond the table.
    if (at + 14 > cmap.size()) return kNoCmap;
    if (want > cmap.size() - at - 14) want = cmap.size() - at - 14;
    if (want < static_cast<size_t>(segCount_) * 8 + 2) return kNoCmap;
    // The copy begins at the end codes, and the format 4 offsets in GetIndexFromWordCode count
    // from there.
    cmap_.assign(cmap.begin() + static_cast<long>(at + 14),
                 cmap.begin() + static_cast<long>(at + 14 + want));
    cmapFormat_ = 4;
    return kLoaded;
  }
  if (format2At >= 0) {
    const size_t at = static_cast<size_t>(format2At);
    const uint32_t subLength = c.u16(at + 2);
    // 518 bytes are the 6-byte header and 256 two-byte keys, the least a format 2 subtable can
    // have. Unlike format 4 it is kept with its header, so the look-up counts from the subtable's
    // start.
    if (!c.ok() || subLength < 518 || subLength > cmap.size() - at) return kNoCmap;
    cmap_.assign(cmap.begin() + static_cast<long>(at),
                 cmap.begin() + static_cast<long>(at + subLength));
    cmapFormat_ = 2;
    return kLoaded;
  }
  return kNoCmap;
}

int TrueTypeOutlines::LoadLocaTable() {
  uint32_t offset = 0, length = 0;
  std::vector<unsigned char> head, maxp, loca;
  if (!QueryTableEntry("head", &offset, &length) || length < 54 || !readAt(offset, 56 <= length ? 56 : 54, &head)) {
    return kNoLocations;
  }
  ByteView h = view(head);
  xMin_ = static_cast<int16_t>(h.s16(36));
  yMin_ = static_cast<int16_t>(h.s16(38));
  xMax_ = static_cast<int16_t>(h.s16(40));
  yMax_ = static_cast<int16_t>(h.s16(42));
  indexToLocFormat_ = h.s16(50);
  if (!QueryTableEntry("maxp", &offset, &length) || length < 6 || !readAt(offset, 6, &maxp)) {
    return kNoLocations;
  }
  numGlyphs_ = view(maxp).u16(4);
  if (!QueryTableEntry("glyf", &glyfOffset_, &glyfLength_)) return kNoLocations;
  // The glyph data itself stays on disk. With this range inside the file, and glyph offsets held
  // within glyfLength_, glyfOffset_ + offset cannot wrap.
  if (glyfOffset_ > fileSize_ || fileSize_ - glyfOffset_ < glyfLength_) return kNoLocations;
  const uint32_t entrySize = indexToLocFormat_ != 0 ? 4 : 2;
  // One entry more than there are glyphs is needed, because a glyph ends where the next one
  // starts.
  if (!QueryTableEntry("loca", &offset, &length) ||
      length / entrySize < numGlyphs_ + 1 ||
      !readAt(offset, (numGlyphs_ + 1) * entrySize, &loca)) {
    return kNoLocations;
  }
  ByteView l = view(loca);
  locations_.resize(numGlyphs_ + 1);
  for (uint32_t i = 0; i <= numGlyphs_; ++i) {
    // Short entries hold half the offset, so 0x0100 means byte 512. Whether the offsets rise is
    // checked per glyph in GetGlyphOffset.
    locations_[i] = entrySize == 4 ? l.u32(i * 4) : 2 * l.u16(i * 2);
  }
  return kLoaded;
}

// True with glyph 0 means the font answers with its missing-glyph shape. False means that no
// segment gave an answer or that the table was too short. Callers must tell the two apart.
bool TrueTypeOutlines::GetIndexFromWordCode(uint32_t code, uint32_t* glyph) const {
  code &= 0xFFFF;
  ByteView c(cmap_.data(), cmap_.size());
  if (cmapFormat_ == 4) {
    const size_t n = static_cast<size_t>(segCount_);
    for (size_t seg = 0; seg < n; ++seg) {
      const uint32_t end = c.u16(seg * 2);
      if (!c.ok()) return false;
      // End codes ascend, so the first segment ending at or after the code is the one that can
      // hold it.
      if (end < code) continue;
      const uint32_t start = c.u16(n * 2 + 2 + seg * 2);
      const uint32_t delta = c.u16(n * 4 + 2 + seg * 2);
      const size_t rangeAt = n * 6 + 2 + seg * 2;
      const uint32_t rangeOffset = c.u16(rangeAt);
      if (!c.ok()) return false;
      // Without a range offset the glyph is code plus delta modulo 65536, which lets delta act as
      // a negative number: 0x41 + 0xFFE0 gives 0x21.
      if (rangeOffset == 0) {
        *glyph = code >= start ? (delta + code) & 0xFFFF : 0;
        return true;
      }
      if (code < start) return false;
      // The range offset counts from its own place in the table. With start 0x4E00, code 0x4E02
      // and offset 8, the index lies 8 + 4 = 12 bytes past rangeAt. Delta is added only to a
      // non-zero index.
      const uint32_t g = c.u16(rangeAt + rangeOffset + 2 * (code - start));
      if (!c.ok()) return false;
      *glyph = g == 0 ? 0 : (g + delta) & 0xFFFF;
      return true;
    }
    return false;
  }
  if (cmapFormat_ == 2) {
    const uint32_t high = code >> 8, low = code & 0xFF;
    // Keys are stored as eight times the subheader number: a key of 16 is subheader 2, at 518 + 16
    // = 534. The high byte picks the subheader, the low byte the entry within its range.
    const uint32_t key = c.u16(6 + 2 * high) / 8;
    const size_t sub = 518 + 8 * static_cast<size_t>(key);
    const uint32_t firstCode = c.u16(sub);
    const uint32_t entryCount = c.u16(sub + 2);
    const uint32_t delta = c.u16(sub + 4);
    const uint32_t rangeOffset = c.u16(sub + 6);
    if (!c.ok()) return false;
    if (low < firstCode || low >= firstCode + entryCount) {
      *glyph = 0;
      return true;
    }
    const uint32_t g = c.u16(sub + 6 + rangeOffset + 2 * (low - firstCode));
    if (!c.ok()) return false;
    *glyph = g == 0 ? 0 : (g + delta) & 0xFFFF;
    return true;
  }
  return false;
}

// The offset is relative to the glyf table. Equal neighbouring entries give length 0, a glyph
// without an outline such as a space, and still return true.
bool TrueTypeOutlines::GetGlyphOffset(uint32_t glyph, uint32_t* offset, uint32_t* length) const {
  if (glyph >= numGlyphs_ || locations_.empty()) return false;
  const uint32_t start = locations_[glyph];
  const uint32_t end = locations_[glyph + 1];
  if (end < start || end > glyfLength_) return false;
  *offset = start;
  *length = end - start;
  return true;
}

// Unpacks the parts in file order: contour ends, instructions, flags, x deltas, y deltas. Nothing
// gives the start of the later parts, so each is found by reading through the one before.
bool TrueTypeOutlines::AnaSimpleGlyphData(const std::vector<unsigned char>& data, Glyph* g) const {
  ByteView v = view(data);
  const int32_t contours = v.s16(0);
  if (!v.ok() || contours <= 0 || contours > kMaxPoints) return false;
  g->ends.resize(static_cast<size_t>(contours));
  int32_t previous = -1;
  for (int32_t i = 0; i < contours; ++i) {
    const int32_t end = static_cast<int32_t>(v.u16(10 + 2 * static_cast<size_t>(i)));
    // Contour ends must rise: a contour without points is refused.
    if (end <= previous) return false;
    g->ends[static_cast<size_t>(i)] = static_cast<uint16_t>(end);
    previous = end;
  }
  // Ends are inclusive indices, so ends of 3 and 7 mean 8 points. The ok() test below also catches
  // a failed read of an end, which would have passed as 0.
  const size_t points = static_cast<size_t>(previous) + 1;
  if (!v.ok() || points > static_cast<size_t>(kMaxPoints)) return false;
  size_t at = 10 + 2 * static_cast<size_t>(contours);
  at += 2 + v.u16(at);  // instructions
  g->flags.clear();
  while (g->flags.size() < points) {
    const unsigned char flag = static_cast<unsigned char>(v.u8(at++) & 0x3F);
    if (!v.ok()) return false;
    g->flags.push_back(flag);
    if (flag & 0x8) {
      const uint32_t repeat = v.u8(at++);
      // The repeat byte counts further copies, so a flag followed by 3 covers four points.
      // Refusing an overrun makes the flags match the points exactly.
      if (!v.ok() || repeat > points - g->flags.size()) return false;
      g->flags.insert(g->flags.end(), repeat, flag);
    }
  }
  g->points.assign(points, Point{0, 0});
  // Each axis in turn: a one-byte delta (the short bit, its sign from the
  // same bit), the previous value again (the same bit alone) or a two-byte
  // delta.
  auto read_axis = [&](unsigned char short_bit, unsigned char same_bit, int32_t Point::*axis) {
    int32_t value = 0;
    for (size_t i = 0; i < points; ++i) {
      const unsigned char f = g->flags[i];
      if (f & short_bit) {
        const int32_t d = static_cast<int32_t>(v.u8(at++));
        // A one-byte delta has no sign of its own: 5 adds 5 when same_bit is set and subtracts 5
        // when it is clear.
        value += (f & same_bit) ? d : -d;
      } else if (!(f & same_bit)) {
        value += v.s16(at);
        at += 2;
      }
      g->points[i].*axis = value;
    }
  };
  // x must come before y: both calls advance the same position, and the y deltas begin where the x
  // deltas end.
  read_axis(0x2, 0x10, &Point::x);
  read_axis(0x4, 0x20, &Point::y);
  return v.ok();
}

bool TrueTypeOutlines::GetSimpleGlyphData(uint32_t glyph, Glyph* g, bool* empty) const {
  uint32_t offset = 0, length = 0;
  *empty = false;
  if (!GetGlyphOffset(glyph, &offset, &length)) return false;
  if (length == 0) {
    *empty = true;
    return true;
  }
  std::vector<unsigned char> data;
  if (!readAt(glyfOffset_ + offset, length, &data)) return false;
  // A component that is itself composite is not followed.
  if (view(data).s16(0) < 0) return false;
  return AnaSimpleGlyphData(data, g);
}

// Draws the points s to e, both included, as one contour. The helpers take indices relative to s
// and modulo n, so index n is the first point again.
void TrueTypeOutlines::getSingleGlyph(const Glyph& g, size_t s, size_t e, float sx, float sy,
                                      int x0, int y0, pfont::Sink& out) const {
  const size_t n = e - s + 1;
  auto point = [&](size_t i) { return g.points[s + i % n]; };
  auto on = [&](size_t i) { return (g.flags[s + i % n] & 0x1) != 0; };
  auto before = [&](size_t i) { return (i + n - 1) % n; };
  auto scaled = [&](Point p) { return FPoint{p.x * sx, p.y * sy}; };
  auto midpoint = [&](Point a, Point b) { return scaled(Point{(a.x + b.x) / 2, (a.y + b.y) / 2}); };
  auto put = [&](const char* op, FPoint p) {
    out.printf("%d %d %s ", round_half_up(p.x) + x0, round_half_up(p.y) + y0, op);
  };

  put("M", scaled(point(0)));
  size_t i = 0;
  while (s + i <= e) {
    if (on(i)) {
      // A line joins two neighbouring on-curve points. After an off-curve point nothing is due,
      // because the curve already ended here.
      if (i != 0 && on(before(i))) put("L", scaled(point(i)));
      ++i;
      continue;
    }
    std::vector<FPoint> run;
    run.push_back(on(before(i)) ? scaled(point(before(i))) : midpoint(point(before(i)), point(i)));
    while (s + i <= e && !on(i)) {
      const FPoint q = scaled(point(i));
      // A control on the same unit as the entry before replaces it, which keeps pieces of no
      // visible length out of the run.
      if (equalf(q.x, run.back().x) && equalf(q.y, run.back().y)) {
        run.back() = q;
      } else {
        run.push_back(q);
      }
      ++i;
    }
    // When the run reaches the contour's last point, i equals n and wraps to point 0, closing the
    // contour with a curve. With 4 points and 2 and 3 off the curve, i stops at 4 and the curve
    // ends at point 0.
    const FPoint last = on(i % n) ? scaled(point(i % n)) : midpoint(point(i % n), point(before(i % n)));
    if (!(equalf(last.x, run.back().x) && equalf(last.y, run.back().y))) run.push_back(last);
    if (run.size() > 2) DrawBezierinPS(run, x0, y0, out);
  }
}

void TrueTypeOutlines::DrawSimGlyphOutline(const Glyph& g, int x0, int y0, int width, int height,
                                           pfont::Sink& out) const {
  // The scale comes from the box of the whole font, not of the glyph, so characters keep their
  // relative sizes. A box 1000 wide drawn at width 240 puts x 500 at 120. A width or height of 0
  // keeps font units.
  const int boxWidth = xMax_ - xMin_, boxHeight = yMax_ - yMin_;
  const float sx = width == 0 || boxWidth <= 0 ? 1.0f : static_cast<float>(width) / boxWidth;
  const float sy = height == 0 || boxHeight <= 0 ? 1.0f : static_cast<float>(height) / boxHeight;
  size_t first = 0;
  for (uint16_t end : g.ends) {
    getSingleGlyph(g, first, end, sx, sy, x0, y0, out);
    first = static_cast<size_t>(end) + 1;
  }
}

// False covers an oversized request, an unknown or empty glyph and damaged data. For a composite
// glyph, components drawn before a bad one are already in out when false comes back.
bool TrueTypeOutlines::DrawGlyphOutline(uint32_t glyph, int x0, int y0, int width, int height,
                                        pfont::Sink& out) {
  uint32_t offset = 0, length = 0;
  if (width > kMaxDrawSize || height > kMaxDrawSize) return false;
  if (!GetGlyphOffset(glyph, &offset, &length) || length == 0) return false;
  std::vector<unsigned char> data;
  if (!readAt(glyfOffset_ + offset, length, &data)) return false;
  ByteView v = view(data);
  const int32_t contours = v.s16(0);
  if (!v.ok()) return false;
  if (contours >= 0) {
    Glyph g;
    if (!AnaSimpleGlyphData(data, &g)) return false;
    DrawSimGlyphOutline(g, x0, y0, width, height, out);
    return true;
  }
  // Composite: component records while the previous one has 0x20.
  size_t at = 10;
  // Set by hand so that the first record is read; after that each record's own flags decide.
  uint32_t flags = 0x20;
  while (flags & 0x20) {
    flags = v.u16(at);
    const uint32_t component = v.u16(at + 2);
    at += 4;
    int32_t arg1, arg2;
    if (flags & 0x1) {
      arg1 = v.s16(at);
      arg2 = v.s16(at + 2);
      at += 4;
    } else {
      // Byte arguments are signed: 0xF6 is -10.
      arg1 = static_cast<int8_t>(v.u8(at));
      arg2 = static_cast<int8_t>(v.u8(at + 1));
      at += 2;
    }
    float w[4] = {1, 0, 0, 1};
    int scales = 0;
    if (flags & 0x8) {
      w[0] = w[3] = CalcF2Dot14(static_cast<uint16_t>(v.u16(at)));
      at += 2;
      scales = 1;
    } else if (flags & 0x40) {
      w[0] = CalcF2Dot14(static_cast<uint16_t>(v.u16(at)));
      w[3] = CalcF2Dot14(static_cast<uint16_t>(v.u16(at + 2)));
      at += 4;
      scales = 2;
    } else if (flags & 0x80) {
      for (int k = 0; k < 4; ++k) w[k] = CalcF2Dot14(static_cast<uint16_t>(v.u16(at + 2 * k)));
      at += 8;
      scales = 4;
    }
    if (flags & 0x100) at += 2 + v.u16(at);
    // One test covers the whole record before its values are used. It also ends the loop on
    // cut-off data, since the position moves on with each record.
    if (!v.ok()) return false;
    Glyph g;
    bool empty = false;
    if (!GetSimpleGlyphData(component, &g, &empty)) return false;
    // A component without an outline is no error. Its record has been read in full, so the loop
    // goes on to the next if 0x20 is set.
    if (empty) continue;
    for (Point& p : g.points) {
      const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
      if (scales == 4) {
        // The 2 x 2 matrix as TrueType defines it: xscale, scale01, scale10,
        // yscale, with x' = xscale x + scale10 y and y' = scale01 x + yscale y.
        p = Point{static_cast<int32_t>(x * w[0] + y * w[2]), static_cast<int32_t>(x * w[1] + y * w[3])};
      } else if (scales != 0) {
        p = Point{static_cast<int32_t>(x * w[0]), static_cast<int32_t>(y * w[3])};
      }
      // The shift is in font units and comes after the matrix, so it is not scaled by it: x 100 at
      // scale 0.5 with arg1 30 gives 80.
      if (flags & 0x2) {
        p.x += arg1;
        p.y += arg2;
      }
    }
    DrawSimGlyphOutline(g, x0, y0, width, height, out);
  }
  return true;
}

}  // namespace tolgrin
