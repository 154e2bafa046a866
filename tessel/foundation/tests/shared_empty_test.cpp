// The shared empty representations of string and lstring and the record of
// closed files are used by several threads at once: their counts must come
// back to where they were and they must never be freed.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tessel/foundation/bytestring.h"
#include "tessel/foundation/charstring.h"
#include "tessel/foundation/file.h"

namespace {

TEST(SharedEmpty, CountsStayBalancedAcrossThreads) {
  // The closed-file record holds empty strings itself: make it first.
  int files = tessel::file::dummyFile()->refcount.load();
  int strings = tessel::string::emptyRef()->refcount.load();
  int bytes = tessel::lstring::emptyRep()->refcount.load();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 20000; ++i) {
        tessel::string s;
        tessel::string copy(s);
        copy = static_cast<const char*>(nullptr);
        tessel::lstring l;
        tessel::lstring m(l);
        tessel::file f;
        tessel::file g(f);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(tessel::string::emptyRef()->refcount.load(), strings);
  EXPECT_EQ(tessel::lstring::emptyRep()->refcount.load(), bytes);
  EXPECT_EQ(tessel::file::dummyFile()->refcount.load(), files);
  EXPECT_GE(strings, 1);
  EXPECT_STREQ(tessel::string::emptyRef()->text, "");
}

}  // namespace
