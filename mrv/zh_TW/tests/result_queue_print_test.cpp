// The Traditional Chinese method's chain printer on a small chain.
#include <gtest/gtest.h>

#include "mrv/zh_TW/result_queue.h"

namespace {

TEST(ResultQueuePrint, OneLineARecord) {
  mrv_zh::ResultQueue q;
  q.init();
  q.commit("\xa4\xa4");
  q.select({"a", "b"});
  testing::internal::CaptureStdout();
  mrv_zh::cmq_Print(q.head());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ce_string (none) ce_op Q\n"
            "ce_string \xa4\xa4 ce_op A\n"
            "ce_string (none) ce_op Q\n"
            "ce_string (none) ce_op f\n");
}

}  // namespace
