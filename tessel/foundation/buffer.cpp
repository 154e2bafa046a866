// buffer: growth with a fixed step under a hard maximum.
#include "tessel/foundation/buffer.h"

#include <cstring>
#include <new>

namespace tessel {

static unsigned char* allocate(unsigned size) {
  unsigned char* p = new (std::nothrow) unsigned char[size];
  if (p == nullptr) throw buffer::alloc{size};
  return p;
}

buffer::buffer(unsigned initsize, unsigned growby, unsigned maxsize)
    : data_(nullptr), len_(0), size_(initsize), initsize_(initsize), growby_(growby),
      maxsize_(maxsize) {
  if (initsize_ == 0) initsize_ = size_ = 1;
  data_ = allocate(size_);
  if (growby_ == 0) growby_ = (size_ + 1) / 2;
  if (maxsize_ < size_) maxsize_ = size_;
}

buffer::buffer(const buffer& other)
    : data_(allocate(other.size_)), len_(other.len_), size_(other.size_),
      initsize_(other.initsize_), growby_(other.growby_), maxsize_(other.maxsize_) {
  std::memcpy(data_, other.data_, len_);
}

buffer::~buffer() { delete[] data_; }

buffer& buffer::assign(const buffer& other) {
  if (&other == this) return *this;
  unsigned char* copy = allocate(other.size_);
  std::memcpy(copy, other.data_, other.len_);
  delete[] data_;
  data_ = copy;
  len_ = other.len_;
  size_ = other.size_;
  initsize_ = other.initsize_;
  growby_ = other.growby_;
  maxsize_ = other.maxsize_;
  return *this;
}

unsigned char buffer::operator()(unsigned i) const {
  if (i >= len_) throw rangecheck{i, len_};
  return data_[i];
}

void buffer::append(unsigned char byte) {
  if (len_ == size_) {
    // size + growby > maxsize, written so that it cannot wrap around.
    if (growby_ > maxsize_ - size_) throw maxsizereached{maxsize_};
    unsigned grown = size_ + growby_;
    unsigned char* p = allocate(grown);
    std::memcpy(p, data_, len_);
    delete[] data_;
    data_ = p;
    size_ = grown;
  }
  data_[len_++] = byte;
}

void buffer::append(const unsigned char* p, unsigned n) {
  for (unsigned i = 0; i < n; ++i) append(p[i]);
}

void buffer::reset() {
  unsigned char* fresh = allocate(initsize_);
  delete[] data_;
  data_ = fresh;
  len_ = 0;
  size_ = initsize_;
}

}  // namespace tessel
