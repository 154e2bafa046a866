// buffer: geometric growth under a hard maximum.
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

// The size after the next growth: at least doubled, so that filling a buffer
// costs time linear in its length, but never by less than growby; when
// doubling would pass maxsize, the plain step is taken if it fits. Written
// so that nothing can wrap around.
unsigned buffer::nextSize() const {
  unsigned room = maxsize_ - size_;
  if (growby_ > room) throw maxsizereached{maxsize_};
  unsigned step = size_ > growby_ && size_ <= room ? size_ : growby_;
  return size_ + step;
}

void buffer::append(unsigned char byte) {
  if (len_ == size_) {
    unsigned grown = nextSize();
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
