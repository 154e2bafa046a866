// The Traditional Chinese method's process-wide result queue: a pool of
// cm_env records reused at every call, and the texts the records point to.
#ifndef MRV_ZH_TW_RESULT_QUEUE_H
#define MRV_ZH_TW_RESULT_QUEUE_H

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/mrv/mrv_interface.h"

namespace mrv_zh {

class ResultQueue {
 public:
  // cmq_init: starts a new chain; a pool that had more than two records to
  // spare in the last call gives back its newest one.
  void init();
  // cmq_Operation: appends a record with the operation.
  cm_env* op(uint16_t operation);
  cm_env* head() const { return head_; }

  // Texts and lists kept until the next init.
  char* keep(const std::string& text);
  char** keep_list(const std::vector<std::string>& items);

  void commit(const std::string& text);  // CE_INTERM_DONE, CE_COMMIT, CE_INTERM_DONE
  void commit_only(const std::string& text);
  void simple_mode(const char* label);
  void interm(const std::string& text);
  void select(const std::vector<std::string>& items);

  size_t pool_size() const { return pool_.size(); }

 private:
  std::vector<std::unique_ptr<cm_env>> pool_;
  size_t this_put_ = 0, last_put_ = 0;
  cm_env* head_ = nullptr;
  cm_env* tail_ = nullptr;
  std::deque<std::string> texts_;
  std::deque<std::vector<char*>> lists_;
};

ResultQueue& queue();

// Prints a chain on standard output for debugging, one line a record; the
// method never calls it. Only the operations that carry a text show one.
void cmq_Print(const cm_env* chain);

}  // namespace mrv_zh

#endif
