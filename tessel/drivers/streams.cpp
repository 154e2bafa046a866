// The file, memory, PFB and ASCII base-85 streams and LineReader.
#include "tessel/drivers/streams.h"

#include <cstdio>
#include <cstring>
#include <typeinfo>

namespace tessel {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The two digits of each byte value, for a whole line at a time.
struct HexPairs {
  char digits[256][2];
  constexpr HexPairs() : digits() {
    for (int b = 0; b < 256; ++b) {
      digits[b][0] = kHexDigits[b >> 4];
      digits[b][1] = kHexDigits[b & 0x0F];
    }
  }
};
constexpr HexPairs kHexPairs;

BasicDataStream::error fileError(const file::fileerror& e) {
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "File error %d: ", e.code);
  string text(prefix);
  text.append(e.text);
  return BasicDataStream::error{4, text};
}

PError pfbError() { return PError{string("PFB format error.")}; }

// The filters read their source a byte or a group at a time through its
// virtual read(). When the source is exactly one of the readers of this
// file and already holds the bytes, they are taken straight from it: the
// same bytes, consumed the same way, without a call for each. False when
// the caller must go the general way. (The type test compares addresses
// only; a type_info of another copy just takes the general way.)
inline bool takeDirect(RODataStream* source, unsigned char* into, unsigned n) {
  const std::type_info* type = &typeid(*source);
  if (type == &typeid(MemoryReader)) return static_cast<MemoryReader*>(source)->takeBuffered(into, n);
  if (type == &typeid(FileReader))
    return static_cast<FileReader*>(source)->takeBuffered(into, static_cast<int>(n));
  return false;
}

}  // namespace

// FileReader --------------------------------------------------------------

FileReader::FileReader(const filename& name) try : reader(name) {
} catch (const file::fileerror& e) {
  throw fileError(e);
}

FileReader::FileReader(const file& source) : reader(source) {}

void FileReader::close() { reader::close(); }

FileReader& FileReader::assign(const filename& name) {
  reader::assign(name);
  return *this;
}

FileReader& FileReader::assign(const file& source) {
  reader::assign(source);
  return *this;
}

FileReader& FileReader::assign(const FileReader& other) {
  reader::assign(other);
  return *this;
}

int FileReader::next(int take) {
  try {
    return nextchar(take);
  } catch (const file::fileerror& e) {
    throw fileError(e);
  }
}

// MemoryReader ------------------------------------------------------------

void MemoryReader::assign(unsigned char* data, unsigned length) {
  data_ = data;
  length_ = length;
  pos_ = 0;
}

void MemoryReader::close() { assign(nullptr, 0); }

long MemoryReader::setreadposition(long position) {
  if (position < 0) position = 0;
  if (position > static_cast<long>(length_)) position = static_cast<long>(length_);
  pos_ = static_cast<unsigned>(position);
  return position;
}

int MemoryReader::peek() {
  if (!data_)
    throw BasicDataStream::error{5, string("MemoryReader attempts to read from NULL pointer")};
  return pos_ < length_ ? data_[pos_] : -1;
}

int MemoryReader::read() {
  int byte = peek();
  if (byte >= 0) ++pos_;
  return byte;
}

// BinaryToAscii -----------------------------------------------------------

// A segment header: 0x80, the type (1 ASCII, 2 binary, 3 end) and, but for
// the end, a four-byte length, least significant byte first.
void BinaryToAscii::setupseg() {
  if (source_->read() != 0x80) throw pfbError();
  switch (source_->read()) {
    case 1: state_ = InAscii; break;
    case 2: state_ = HighDigit; break;
    case 3: state_ = End; break;
    default: throw pfbError();
  }
  left_ = 0;
  if (state_ == End) return;
  std::uint32_t length = 0;
  for (int i = 0; i < 4; ++i) {
    int byte = source_->read();
    if (byte < 0) throw pfbError();
    length |= static_cast<std::uint32_t>(byte) << (8 * i);
  }
  if (length == 0 || length > 0x7FFFFFFF || source_->peek() < 0) throw pfbError();
  left_ = static_cast<int>(length);
}

// At the start of a line of a binary segment: the whole line, when the
// source holds its bytes, and the state the steps one by one would leave.
bool BinaryToAscii::makeLine() {
  const int n = left_ < kLineBytes ? left_ : kLineBytes;
  unsigned char bytes[kLineBytes] = {};
  if (!takeDirect(source_, bytes, static_cast<unsigned>(n))) return false;
  for (int i = 0; i < n; ++i) std::memcpy(line_ + 2 * i, kHexPairs.digits[bytes[i]], 2);
  line_[2 * n] = '\n';
  lineLength_ = 2 * n + 1;
  linePos_ = 0;
  left_ -= n;
  lastByte_ = bytes[n - 1];
  return true;
}

int BinaryToAscii::read() {
  if (linePos_ < lineLength_) return static_cast<unsigned char>(line_[linePos_++]);
  if (state_ == HighDigit && column_ == 0 && left_ > 0 && makeLine())
    return static_cast<unsigned char>(line_[linePos_++]);
  // The other steps inside a segment, on their own; the rest in step().
  unsigned char byte;
  if (state_ == InAscii && left_ > 0 && takeDirect(source_, &byte, 1)) {
    --left_;
    return byte;
  }
  if (state_ == LowDigit) {
    state_ = (column_ == 62 || left_ == 0) ? LineBreak : HighDigit;
    column_ += 2;
    return kHexDigits[lastByte_ & 0x0F];
  }
  if (state_ == HighDigit && left_ > 0 && takeDirect(source_, &byte, 1)) {
    --left_;
    lastByte_ = byte;
    state_ = LowDigit;
    return kHexDigits[byte >> 4];
  }
  return step();
}

int BinaryToAscii::step() {
  if (state_ == NoSegment || ((state_ == InAscii || state_ == HighDigit) && left_ == 0))
    setupseg();
  switch (state_) {
    case InAscii: {
      --left_;
      int byte = source_->read();
      if (byte < 0) throw pfbError();  // the segment is longer than the file
      return byte;
    }
    case HighDigit: {
      --left_;
      lastByte_ = source_->read();
      if (lastByte_ < 0) throw pfbError();
      state_ = LowDigit;
      return kHexDigits[lastByte_ >> 4];
    }
    case LowDigit:
      state_ = (column_ == 62 || left_ == 0) ? LineBreak : HighDigit;
      column_ += 2;
      return kHexDigits[lastByte_ & 0x0F];
    case LineBreak:
      column_ = 0;
      state_ = HighDigit;
      return '\n';
    default:
      return -1;
  }
}

int BinaryToAscii::peek() {
  throw BasicDataStream::error{2, string("peek() is not implemented.")};
}

// Ascii85Encoder ----------------------------------------------------------

void Ascii85Encoder::loadGroup() {
  tuple_ = 0;
  int n = 0;
  for (; n < 4; ++n) {
    int byte = source_->read();
    if (byte < 0) break;
    tuple_ |= static_cast<std::uint32_t>(byte) << (24 - 8 * n);
  }
  setGroup(n);
}

// The group of the tuple of n source bytes.
void Ascii85Encoder::setGroup(int n) {
  groupPos_ = 0;
  if (n == 0) {
    group_[0] = '~';
    group_[1] = '>';
    group_[2] = '\n';
    groupLength_ = 3;
    state_ = Trailer;
    return;
  }
  if (n == 4 && tuple_ == 0) {
    group_[0] = 'z';
    groupLength_ = 1;
    state_ = InGroup;
    return;
  }
  std::uint32_t value = tuple_;
  for (int i = 4; i >= 0; --i) {
    group_[i] = static_cast<char>('!' + value % 85);
    value /= 85;
  }
  groupLength_ = n + 1;
  state_ = InGroup;
}

int Ascii85Encoder::read() {
  if (state_ == NextGroup) {
    unsigned char bytes[4];
    if (takeDirect(source_, bytes, 4)) {
      tuple_ = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
               std::uint32_t(bytes[2]) << 8 | bytes[3];
      setGroup(4);
    }
  }
  if (state_ == InGroup) {  // next(true) in a group, on its own
    const int c = static_cast<unsigned char>(group_[groupPos_++]);
    if (++lineCount_ == kLineLength) state_ = LineBreak;
    else if (groupPos_ == groupLength_) state_ = NextGroup;
    return c;
  }
  return next(true);
}

int Ascii85Encoder::next(bool advance) {
  if (state_ == NextGroup) loadGroup();
  switch (state_) {
    case InGroup: {
      int c = static_cast<unsigned char>(group_[groupPos_]);
      if (advance) {
        ++groupPos_;
        ++lineCount_;
        if (lineCount_ == kLineLength) state_ = LineBreak;
        else if (groupPos_ == groupLength_) state_ = NextGroup;
      }
      return c;
    }
    case LineBreak:
      if (advance) {
        lineCount_ = 0;
        state_ = groupPos_ < groupLength_ ? InGroup : NextGroup;
      }
      return '\n';
    case Trailer: {
      int c = static_cast<unsigned char>(group_[groupPos_]);
      if (advance && ++groupPos_ == groupLength_) state_ = End;
      return c;
    }
    default:
      return -1;
  }
}

// LineReader --------------------------------------------------------------

LineReader::LineReader(file& source) : file_(&source), buffer_(new unsigned char[kBlockSize]) {
  fill();
}

LineReader::~LineReader() { delete[] buffer_; }

bool LineReader::fill() {
  pos_ = 0;
  count_ = static_cast<int>(file_->blockread(buffer_, kBlockSize));
  return count_ > 0;
}

int LineReader::peek() {
  if (pos_ == count_ && !fill()) return -1;
  return buffer_[pos_];
}

int LineReader::nextchar() {
  int c = peek();
  if (c >= 0) ++pos_;
  return c;
}

string LineReader::readline() {
  string line("");
  char chunk[256];
  unsigned used = 0;
  for (;;) {
    int c = nextchar();
    if (c < 0) {
      ended_ = 1;
      break;
    }
    if (c == '\n' || c == '\r') {
      if (c == '\r' && peek() == '\n') nextchar();
      ++line_;
      break;
    }
    if (used == sizeof chunk) {
      line.append(string(used, chunk));
      used = 0;
    }
    chunk[used++] = static_cast<char>(c);
  }
  if (used) line.append(string(used, chunk));
  return line;
}

}  // namespace tessel
