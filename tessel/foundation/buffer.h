// buffer: a growable byte array that grows geometrically (by at least its
// growth step) under a hard maximum.
#ifndef TESSEL_FOUNDATION_BUFFER_H
#define TESSEL_FOUNDATION_BUFFER_H

namespace tessel {

class buffer {
 public:
  struct alloc {
    unsigned size;
  };
  struct maxsizereached {
    unsigned maxsize;
  };
  struct rangecheck {
    unsigned index;
    unsigned len;
  };

  // An initsize of 0 becomes 1, a growby of 0 half the size (rounded up), a
  // maxsize below the size the size.
  buffer(unsigned initsize, unsigned growby, unsigned maxsize);
  buffer(const buffer& other);
  buffer& operator=(const buffer& other) { return assign(other); }
  virtual ~buffer();

  buffer& assign(const buffer& other);

  unsigned char operator()(unsigned i) const;
  // Grows when full, by its size or by growby if that is more; when the
  // doubled size would pass maxsize, by growby alone. Growth past maxsize
  // throws maxsizereached and leaves the buffer as it was.
  void append(unsigned char byte);
  void append(const unsigned char* p, unsigned n);
  void reset();

  const unsigned char* data() const { return data_; }
  unsigned length() const { return len_; }
  unsigned size() const { return size_; }
  unsigned growby() const { return growby_; }
  unsigned maxsize() const { return maxsize_; }

 private:
  unsigned nextSize() const;

  unsigned char* data_;
  unsigned len_;
  unsigned size_;
  unsigned initsize_;
  unsigned growby_;
  unsigned maxsize_;
};

}  // namespace tessel

#endif
