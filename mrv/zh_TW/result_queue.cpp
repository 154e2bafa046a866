// The result queue grows its pool as a call needs records, so no chain is
// ever cut short.
#include "mrv/zh_TW/result_queue.h"

#include <cstdio>

namespace mrv_zh {

ResultQueue& queue() {
  static ResultQueue q;
  return q;
}

void ResultQueue::init() {
  // Saves the count before clearing it, for the shrink test below. With 10 records and 7 used, 10
  // > 9 frees one; at 9 the pool stays. Clearing the texts invalidates the previous chain, so it
  // must be finished with by now.
  last_put_ = this_put_;
  this_put_ = 0;
  head_ = tail_ = nullptr;
  if (pool_.size() > last_put_ + 2) pool_.pop_back();
  texts_.clear();
  lists_.clear();
}

// Records are held by pointer, so growing the pool does not move those already linked. Each is
// zeroed before reuse.
cm_env* ResultQueue::op(uint16_t operation) {
  if (this_put_ == pool_.size()) pool_.push_back(std::make_unique<cm_env>());
  cm_env* r = pool_[this_put_++].get();
  *r = cm_env{};
  r->ce_op = operation;
  if (tail_)
    tail_->next = r;
  else
    head_ = r;
  tail_ = r;
  return r;
}

// A deque does not move its elements on push_back, so pointers already handed out stay valid, even
// into short strings.
char* ResultQueue::keep(const std::string& text) {
  texts_.push_back(text);
  return texts_.back().data();
}

char** ResultQueue::keep_list(const std::vector<std::string>& items) {
  std::vector<char*> list;
  for (const std::string& s : items) list.push_back(keep(s));
  // The list ends with a null pointer.
  list.push_back(nullptr);
  lists_.push_back(std::move(list));
  return lists_.back().data();
}

void ResultQueue::commit_only(const std::string& text) { op(CE_COMMIT)->ce_string = keep(text); }

void ResultQueue::commit(const std::string& text) {
  op(CE_INTERM_DONE);
  commit_only(text);
  op(CE_INTERM_DONE);
}

// The label is not copied and must outlive the chain.
void ResultQueue::simple_mode(const char* label) { op(CE_SIMPLE_MODE)->ce_string = const_cast<char*>(label); }

void ResultQueue::interm(const std::string& text) {
  cm_env* r = op(CE_INTERM);
  r->ce_value = -1;
  r->ce_text = keep(text);
  // One attribute byte for each byte of text, not for each character.
  r->ce_attr = reinterpret_cast<unsigned char*>(keep(std::string(text.size(), '\x01')));
  r->ce_interm_a = 1;
  r->ce_interm_b = 1;
}

void ResultQueue::select(const std::vector<std::string>& items) {
  cm_env* r = op(CE_SELECT);
  r->ce_value = static_cast<intptr_t>(items.size());
  r->ce_list = keep_list(items);
}

void cmq_Print(const cm_env* chain) {
  for (const cm_env* r = chain; r != nullptr; r = r->next) {
    const bool has_text =
        r->ce_op == CE_COMMIT || r->ce_op == CE_SIMPLE_MODE || r->ce_op == CE_RETURN_KEY;
    const char* text = has_text ? r->ce_string : r->ce_op == CE_INTERM ? r->ce_text : nullptr;
    std::printf("ce_string %s ce_op %c\n", text != nullptr ? text : "(none)", r->ce_op);
  }
}

}  // namespace mrv_zh
