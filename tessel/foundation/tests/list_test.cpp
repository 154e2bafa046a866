// Tests of list<T>: cursor rules, ownership of the stored values.
#include <gtest/gtest.h>

#include "tessel/foundation/charstring.h"
#include "tessel/foundation/list.h"

using tessel::list;
using tessel::string;

namespace {

// Counts its living objects, so that the tests can tell whether a list destroyed something it was
// handed. Lists built with 1 keep copies of the appended values, those built with 0 refer to the
// caller's objects. The cursor is set by the first append and moved by toFirst and skipForward.
struct Record {
  int id;
  static int alive;
  Record(int i) : id(i) { ++alive; }
  ~Record() { --alive; }
};
int Record::alive = 0;

TEST(List, FirstAppendSetsCursorLaterAppendsLeaveIt) {
  list<int> l(1);
  EXPECT_EQ(l.count(), 0);
  EXPECT_EQ(l.toFirst(), 0);  // empty: cursor and first both null
  l.append(1).append(2).append(3);
  EXPECT_EQ(l.count(), 3);
  EXPECT_EQ(l.current(), 1);
  // The result tells whether the cursor moved; it is already on the first node.
  EXPECT_EQ(l.toFirst(), 0);
}

TEST(List, SkipForwardStopsOnLastNode) {
  list<int> l(1);
  EXPECT_EQ(l.skipForward(1), 0);  // no cursor
  l.append(1).append(2).append(3);
  EXPECT_EQ(l.skipForward(0), 0);
  EXPECT_EQ(l.current(), 1);
  // Returns the steps taken, not those asked for: two lead from the first of three nodes to the
  // last.
  EXPECT_EQ(l.skipForward(5), 2);
  EXPECT_EQ(l.current(), 3);
  EXPECT_EQ(l.skipForward(5), 0);
  EXPECT_EQ(l.toFirst(), 1);
  EXPECT_EQ(l.current(), 1);
  EXPECT_EQ(l.skipForward(-1), 2);  // negative runs to the last node
  EXPECT_EQ(l.current(), 3);
}

TEST(List, ClearOfOwningListReleasesCopiesOnly) {
  string kept("kept text");
  {
    list<string> l(1);
    l.append(kept).append(string("other"));
    EXPECT_EQ(l.current().c_str(), kept.c_str());  // the copy shares the text
    l.clear();
    EXPECT_EQ(l.count(), 0);
    EXPECT_EQ(l.toFirst(), 0);
    l.append(string("again"));
    EXPECT_STREQ(l.current().c_str(), "again");
  }
  EXPECT_STREQ(kept.c_str(), "kept text");
}

TEST(List, ListOfPointersNeverDeletesThePointees) {
  Record a(1), b(2);
  {
    list<Record*> l(1);
    // The list owns its copies of the pointers, not the records, so both must outlive it unharmed.
    l.append(&a).append(&b);
    Record** array = l.toArray();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array[0], &a);
    EXPECT_EQ(array[1], &b);
    // The array from toArray belongs to the caller.
    delete[] array;
  }
  EXPECT_EQ(Record::alive, 2);
}

TEST(List, NonOwningListKeepsTheCallersObjects) {
  Record a(7);
  list<Record> l(0);
  l.append(a);
  EXPECT_EQ(&l.current(), &a);
  l.clear();
  EXPECT_EQ(Record::alive, 1);
}

TEST(ListDeathTest, CurrentWithoutCursorAbortsInEveryBuild) {
  list<int> l(1);
  // The call runs in a child process, whose error output must contain this text.
  EXPECT_DEATH(l.current(), "cptr != 0");
}

}  // namespace
