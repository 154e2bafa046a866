// Abstract roots of the foundation classes: TObject (polymorphic root),
// hashable (adds a 32-bit hash code) and collection (abstract container).
#ifndef TESSEL_FOUNDATION_OBJECT_H
#define TESSEL_FOUNDATION_OBJECT_H

#include <cstdint>

namespace tessel {

class TObject {
 public:
  virtual ~TObject();
};

class hashable : public TObject {
 public:
  ~hashable() override;
  virtual std::uint32_t hash() const = 0;
};

class collection : public TObject {
 public:
  ~collection() override;
  virtual int count() const = 0;
  virtual void clear() = 0;
};

}  // namespace tessel

#endif
