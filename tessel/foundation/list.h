// list<T>: a doubly linked list with one cursor. An owning list keeps heap
// copies of the values it is given and deletes them on clear(); a list that
// does not own keeps the addresses of the caller's objects.
#ifndef TESSEL_FOUNDATION_LIST_H
#define TESSEL_FOUNDATION_LIST_H

#include <new>

#include "tessel/foundation/check.h"
#include "tessel/foundation/object.h"

namespace tessel {

template <class T>
class list : public collection {
 public:
  explicit list(int owns) : owns_(owns) {}
  list(const list&) = delete;
  list& operator=(const list&) = delete;
  ~list() override { clear(); }

  // Links a node holding the value (or its address) after the last node.
  // The first node appended to an empty list becomes the cursor.
  list& append(const T& value) {
    appendPrim(value);
    return *this;
  }

  int count() const override { return count_; }

  void clear() override {
    Node* n = first_;
    while (n != nullptr) {
      Node* next = n->next;
      if (owns_) delete n->value;
      delete n;
      --count_;
      n = next;
    }
    TESSEL_CHECK(count_ == 0, "aCount == 0");
    first_ = last_ = current_ = nullptr;
  }

  // The value at the cursor; a list without a cursor is caller misuse.
  T& current() const {
    TESSEL_CHECK(current_ != nullptr, "cptr != 0");
    return *current_->value;
  }

  // 0 when the cursor already is on the first node (or both are null),
  // otherwise moves the cursor there and returns 1.
  int toFirst() {
    if (current_ == first_) return 0;
    current_ = first_;
    return 1;
  }

  // Moves the cursor up to n nodes on, stopping on the last node, and returns
  // the number of moves. n is counted down to zero, so a negative n runs to
  // the last node.
  int skipForward(int n) {
    if (current_ == nullptr) return 0;
    int moves = 0;
    while (n-- != 0 && current_->next != nullptr) {
      current_ = current_->next;
      ++moves;
    }
    return moves;
  }

  // A new array of count() copies in list order, owned by the caller
  // (delete[]); null when it cannot be allocated.
  T* toArray() const {
    T* array = new (std::nothrow) T[count_ > 0 ? count_ : 1];
    if (array == nullptr) return nullptr;
    int i = 0;
    for (Node* n = first_; n != nullptr; n = n->next) array[i++] = *n->value;
    return array;
  }

 private:
  struct Node {
    Node* next;
    Node* prev;
    T* value;
  };

  Node* newNode(const T& value) {
    Node* ptr = new (std::nothrow) Node{nullptr, nullptr, nullptr};
    TESSEL_CHECK(ptr != nullptr, "ptr != 0");
    if (owns_) {
      try {
        ptr->value = new (std::nothrow) T(value);
      } catch (...) {
        delete ptr;
        throw;
      }
      TESSEL_CHECK(ptr->value != nullptr, "ptr->value != 0");
    } else {
      ptr->value = const_cast<T*>(&value);
    }
    return ptr;
  }

  Node* appendPrim(const T& value) {
    Node* n = newNode(value);
    n->prev = last_;
    if (last_ != nullptr) {
      last_->next = n;
    } else {
      first_ = current_ = n;
    }
    last_ = n;
    ++count_;
    return n;
  }

  Node* first_ = nullptr;
  Node* last_ = nullptr;
  Node* current_ = nullptr;
  int count_ = 0;
  int owns_;
};

}  // namespace tessel

#endif
