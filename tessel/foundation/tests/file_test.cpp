// Tests of file: shared records with separate read and write positions,
// access checks and the closed handle.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tessel/foundation/file.h"
#include "kit/scratch_dir.h"

using tessel::file;
using tessel::filename;

namespace {

// Exercises file on real paths, most of them in the fixture's scratch directory, so reads, writes
// and truncation go through the operating system. The tests cover copies that share one record,
// refused access, failed opens and the closed state. Refusals are told apart by the code in
// fileerror: 1 for an unknown mode, 2 for a failed open, 3 for a closed handle, 4 for the wrong
// direction. contents() reads a file back through a standard stream, so what was written is
// checked without relying on file itself.
class FileTest : public ::testing::Test {
 protected:
  kit::ScratchDir dir;
  std::string contents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(FileTest, CopiesShareOneRecordWithSeparateReadAndWritePositions) {
  std::string name = dir.write("data", "0123456789abcdefghij");
  file a(filename(name.c_str()), file::readwrite);
  file b(a);
  EXPECT_TRUE(a.compare(b));
  char buf[16] = {};
  EXPECT_EQ(a.blockread(buf, 10), 10u);
  EXPECT_EQ(std::string(buf, 10), "0123456789");
  EXPECT_EQ(b.readpos(), 10);
  EXPECT_EQ(b.writepos(), 0);
  char patch[] = "XY";
  EXPECT_EQ(b.blockwrite(patch, 2), 2u);
  EXPECT_EQ(a.writepos(), 2);
  EXPECT_EQ(b.blockread(buf, 3), 3u);  // reading resumes at 10, not at 2
  EXPECT_EQ(std::string(buf, 3), "abc");
  // The first write at 0 replaced "01"; this one starts at the end of the 20 bytes and so extends
  // the file to 22.
  a.setwritepos(20);
  EXPECT_EQ(a.blockwrite(patch, 2), 2u);
  EXPECT_EQ(contents(name), "XY23456789abcdefghijXY");
  EXPECT_EQ(a.length(), 22);
  // The position is set through a and seen through b. At 22 of 22 bytes a read returns 0 and does
  // not throw.
  a.setreadpos(22);
  EXPECT_TRUE(b.eof());
  EXPECT_EQ(b.blockread(buf, 4), 0u);
  b.truncate(5);
  EXPECT_EQ(a.length(), 5);
  // Closing detaches this handle only; b keeps the record open and still knows its name.
  a.close();
  EXPECT_FALSE(a.isopen());
  EXPECT_TRUE(b.isopen());
  EXPECT_STREQ(b.name().full().c_str(), name.c_str());
}

TEST_F(FileTest, AccessChecks) {
  std::string name = dir.write("ro", "abc");
  file ro(filename(name.c_str()), file::readonly);
  char buf[4] = "xyz";
  try {
    ro.blockwrite(buf, 3);
    FAIL();
  } catch (const file::fileerror& e) {
    EXPECT_EQ(e.code, 4);
    EXPECT_STREQ(e.text.c_str(), "Attempting to write to a read-only file");
  }
  // Opening for writing creates the missing file, where opening for reading would fail with code
  // 2.
  file wo(filename(dir.file("new").c_str()), file::writeonly);
  EXPECT_EQ(wo.blockwrite(buf, 3), 3u);
  try {
    wo.blockread(buf, 3);
    FAIL();
  } catch (const file::fileerror& e) {
    EXPECT_EQ(e.code, 4);
    EXPECT_STREQ(e.text.c_str(), "Attempting to read from a write-only file");
  }
  // The owner keeps read permission, which contents() needs. wo is still open here, so the bytes
  // must reach the file without a close.
  wo.setmode(0600);
  EXPECT_EQ(contents(dir.file("new")), "xyz");
}

TEST_F(FileTest, OpenFailures) {
  try {
    file f(filename(dir.file("missing").c_str()), file::readonly);
    FAIL();
  } catch (const file::fileerror& e) {
    EXPECT_EQ(e.code, 2);
    EXPECT_STREQ(e.text.c_str(), "No such file or directory");
  }
  try {
    // The path does not exist either, so code 1 instead of 2 shows that the mode is what gets
    // rejected.
    file f(filename(dir.file("x").c_str()), static_cast<file::fileaccess>(3));
    FAIL();
  } catch (const file::fileerror& e) {
    EXPECT_EQ(e.code, 1);
    EXPECT_STREQ(e.text.c_str(), "Unknown file mode");
  }
  std::string name = dir.write("ok", "1");
  file f(filename(name.c_str()), file::readonly);
  EXPECT_THROW(f.assign(dir.file("missing").c_str(), file::readonly), file::fileerror);
  EXPECT_FALSE(f.isopen());  // a failed assign leaves the handle closed
  // The closed handle is not spent: a later assign opens it again.
  f.assign(name.c_str(), file::readonly);
  EXPECT_TRUE(f.isopen());
}

// Reading refuses what is not a file at once: the open of a FIFO without a
// writer, or its first read, would block for ever (the alarm ends a hang).
TEST_F(FileTest, ReadingRefusesFifosDevicesAndDirectories) {
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* text;
  } cases[] = {{fifo, "Invalid argument"}, {"/dev/zero", "Invalid argument"}, {dir.path(), "Is a directory"}};
  ::alarm(20);
  for (const Case& c : cases) {
    try {
      file f(filename(c.path.c_str()), file::readonly);
      // ADD_FAILURE does not leave the test, so the other paths are still tried and the alarm is
      // still cancelled.
      ADD_FAILURE() << c.path << " opened for reading";
    } catch (const file::fileerror& e) {
      EXPECT_EQ(e.code, 2) << c.path;
      EXPECT_STREQ(e.text.c_str(), c.text) << c.path;
    }
  }
  ::alarm(0);
  // The refusal concerns reading; a new regular file still opens for writing.
  file out(filename(dir.file("written").c_str()), file::writeonly);
  EXPECT_TRUE(out.isopen());
}

TEST_F(FileTest, ClosedHandleRejectsEverythingButIsopenCompareAndAssign) {
  file closed;
  file other;
  EXPECT_FALSE(closed.isopen());
  EXPECT_TRUE(closed.compare(other));  // both share the one closed record
  other = closed;
  char buf[1];
  // Returns the code of the thrown error, or 0 when the call goes through, so an operation that
  // wrongly succeeds shows up as 0 against 3.
  auto code = [](auto&& op) {
    try {
      op();
    } catch (const file::fileerror& e) {
      EXPECT_STREQ(e.text.c_str(), "File is not initialized");
      return e.code;
    }
    return 0;
  };
  EXPECT_EQ(code([&] { closed.name(); }), 3);
  EXPECT_EQ(code([&] { closed.length(); }), 3);
  EXPECT_EQ(code([&] { closed.readpos(); }), 3);
  EXPECT_EQ(code([&] { closed.writepos(); }), 3);
  EXPECT_EQ(code([&] { closed.setreadpos(1); }), 3);
  EXPECT_EQ(code([&] { closed.setwritepos(1); }), 3);
  EXPECT_EQ(code([&] { closed.eof(); }), 3);
  EXPECT_EQ(code([&] { closed.truncate(0); }), 3);
  EXPECT_EQ(code([&] { closed.setmode(0644); }), 3);
  // Even close() throws on a closed handle; reader::reopen asks isopen() before it closes.
  EXPECT_EQ(code([&] { closed.close(); }), 3);
  EXPECT_EQ(code([&] { closed.blockread(buf, 1); }), 3);
  EXPECT_EQ(code([&] { closed.blockwrite(buf, 1); }), 3);
}

}  // namespace
