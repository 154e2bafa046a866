// ByteView: a bounds-checked, read-only view of big-endian font data. Every
// read names an offset relative to the view; a read that does not fit
// yields 0 and leaves the view's `ok` flag cleared, so a run of reads needs
// one test at its end. Extents are checked by subtraction, never by an
// addition that could wrap.
#ifndef TESSEL_TRUETYPE_BYTEVIEW_H
#define TESSEL_TRUETYPE_BYTEVIEW_H

#include <cstddef>
#include <cstdint>

namespace tessel {

class ByteView {
 public:
  ByteView() = default;
  ByteView(const unsigned char* data, std::size_t size) : data_(data), size_(data ? size : 0) {}

  const unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool ok() const { return ok_; }

  // True when len bytes from offset lie inside the view.
  bool has(std::size_t offset, std::size_t len) const {
    return offset <= size_ && len <= size_ - offset;
  }

  std::uint8_t u8(std::size_t at) const {
    if (!has(at, 1)) return fail();
    return data_[at];
  }
  std::uint16_t u16(std::size_t at) const {
    if (!has(at, 2)) return fail();
    return static_cast<std::uint16_t>((data_[at] << 8) | data_[at + 1]);
  }
  std::int16_t s16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
  std::uint32_t u32(std::size_t at) const {
    if (!has(at, 4)) return fail();
    return (std::uint32_t(data_[at]) << 24) | (std::uint32_t(data_[at + 1]) << 16) |
           (std::uint32_t(data_[at + 2]) << 8) | data_[at + 3];
  }

  // The part from offset on, at most len bytes long; empty (and not ok)
  // when offset lies beyond the view.
  ByteView sub(std::size_t offset, std::size_t len = SIZE_MAX) const {
    if (offset > size_) {
      ok_ = false;
      return ByteView();
    }
    const std::size_t rest = size_ - offset;
    return ByteView(data_ + offset, len < rest ? len : rest);
  }

 private:
  std::uint8_t fail() const {
    ok_ = false;
    return 0;
  }
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  mutable bool ok_ = true;
};

}  // namespace tessel

#endif
