// A bump arena over a caller's fixed block.  Records are trivially
// destructible and die together when the arena is reset for the next name;
// an allocation that does not fit fails with nullptr instead of overrunning.
#ifndef DUMP_DEMANGLE_ARENA_H
#define DUMP_DEMANGLE_ARENA_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace demangler {

class Arena {
 public:
  Arena(char* block, size_t size) : block_(block), size_(size) {}

  // Every allocation comes zeroed, so the block itself needs no clearing.
  void reset() { pos_ = 0; }

  // Zeroed and aligned for a pointer, whatever the alignment of the block.
  void* allocate(size_t n) {
    uintptr_t base = reinterpret_cast<uintptr_t>(block_);
    size_t start = static_cast<size_t>(((base + pos_ + kAlign - 1) & ~(kAlign - 1)) - base);
    if (n == 0 || start > size_ || n > size_ - start) return nullptr;
    pos_ = start + n;
    std::memset(block_ + start, 0, n);
    return block_ + start;
  }

  template <typename T>
  T* make() {
    static_assert(std::is_trivially_destructible<T>::value, "arena records are never destroyed");
    void* p = allocate(sizeof(T));
    return p ? new (p) T() : nullptr;
  }

  template <typename T>
  T* array(size_t count) {
    if (count == 0 || count > size_ / sizeof(T)) return nullptr;
    return static_cast<T*>(allocate(count * sizeof(T)));
  }

  char* copy(const char* text, size_t n) {
    char* p = static_cast<char*>(allocate(n + 1));
    if (!p) return nullptr;
    std::memcpy(p, text, n);
    p[n] = '\0';
    return p;
  }

  // Shortens the most recent allocation p to its first used bytes.
  void shrink_last(const void* p, size_t used) {
    size_t start = static_cast<size_t>(static_cast<const char*>(p) - block_);
    if (start <= pos_ && used <= pos_ - start) pos_ = start + used;
  }

  size_t mark() const { return pos_; }
  void release_to(size_t mark) {
    if (mark <= pos_) pos_ = mark;
  }

 private:
  static constexpr size_t kAlign = alignof(void*);
  char* block_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace demangler

#endif
