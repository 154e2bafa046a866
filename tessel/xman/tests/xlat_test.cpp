// Translation-table files: the directory scan, both byte orders of every
// table type, the lookups, the writer and the refusal of damaged files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kit/scratch_dir.h"
#include "tessel/xman/xlat.h"

using namespace tessel;

namespace {

// A new folder of the scratch directory.
std::string subdir(const kit::ScratchDir& dir, const std::string& name) {
  std::string path = dir.file(name);
  mkdir(path.c_str(), 0755);
  return path;
}

// Builds a table file in a chosen byte order from numbers of given widths.
class FileBuilder {
 public:
  // The order chosen here governs the numbers from n16 and n32 as well as the mark in header. Text
  // passed to bytes goes out unchanged.
  explicit FileBuilder(bool big) : big_(big) {}
  FileBuilder& bytes(const std::string& s) {
    out_ += s;
    return *this;
  }
  FileBuilder& n16(unsigned v) { return num(v, 2); }
  FileBuilder& n32(std::uint32_t v) { return num(v, 4); }
  // Header, one default string "ab" (id 0xFFFF, 1), then the table head.
  FileBuilder& header(unsigned from, unsigned to) {
    bytes("xlt!");
    bytes(big_ ? "\xAA\xDD" : "\xDD\xAA");
    n16(from).n16(to).n16(0);
    // A = 20 puts the table section at 10 + 20 = 30, and B = 16 puts the string bytes at 10 + 16 =
    // 26, right behind the single ID entry at 18. The reader demands B = 8 + 8n, so another entry
    // here would have to raise n, A and B together.
    n16(4 + 8 + 8).n16(1).n16(8 + 8);  // A, n, B
    // The fields are id1, id2, length and offset: two bytes of text starting at the first string
    // byte.
    n16(0xFFFF).n16(1).n16(2).n16(0);
    // The explicit length keeps the two zero bytes, which a plain literal would lose. They fill
    // the string bytes up to the four that A - B promises.
    return bytes(std::string("ab\0\0", 4));
  }
  void save(const std::string& path) const {
    std::ofstream(path, std::ios::binary) << out_;
  }
  const std::string& data() const { return out_; }

 private:
  FileBuilder& num(std::uint32_t v, int width) {
    for (int i = 0; i < width; ++i) {
      // The shift picks which byte of the number goes out next. For n16(0x1234), big order shifts
      // by 8 and then 0 and writes 12 34, while little order shifts by 0 and then 8 and writes 34
      // 12.
      const int shift = big_ ? 8 * (width - 1 - i) : 8 * i;
      out_.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
    return *this;
  }
  bool big_;
  std::string out_;
};

// One table of each type with the same contents, in the given order.
void writeTypes(const std::string& dir, bool big) {
  // Each file gets its own from id, 2 to 6 for types 0 to 4, so a test selects a table type
  // through the from id alone.
  FileBuilder t0(big);
  t0.header(2, 1).n16(0).n16(0);
  // Descending values make an entry differ from its own index: code 0 gives 255 and code 0xFF
  // gives 0.
  for (int i = 0; i < 256; ++i) t0.bytes(std::string(1, char(255 - i)));
  t0.save(dir + "/t0");
  FileBuilder t1(big);
  t1.header(3, 1).n16(1).n16(0);
  for (unsigned i = 0; i < 65536; ++i) t1.n16(i ^ 0x5A5A);
  t1.save(dir + "/t1");
  FileBuilder t2(big);
  // Keys of type 2 take four bytes and must ascend, because the lookup is a binary search. The
  // values follow in the same order, so the third key 0x8EA2A1A2 belongs to the third value
  // 0x4E43.
  t2.header(4, 1).n16(2).n16(0).n32(3).n32(0x41).n32(0x8EA2A1A1).n32(0x8EA2A1A2);
  t2.n16(0x0041).n16(0x4E42).n16(0x4E43);
  t2.save(dir + "/t2");
  FileBuilder t3(big);
  // The section is 16 bytes long and starts at 30, so without the filler below the file would end
  // at 46 and the scan would pass over it.
  t3.header(5, 1).n16(3).n16(0).n32(2).n16(0x20).n16(0x41).n16(0x3000).n16(0x0041);
  for (int i = 0; i < 16; ++i) t3.n16(0);  // files are at least 48 bytes
  t3.save(dir + "/t3");
  FileBuilder t4(big);
  t4.header(6, 1).n16(4).n16(0);
  for (unsigned i = 0; i < 256; ++i) t4.n16(0x1000 + i);
  t4.save(dir + "/t4");
}

// Owns a loaded table, so that it is released even when a failed ASSERT returns early from the
// test.
struct Loaded {
  explicit Loaded(unsigned char* t) : table(t) {}
  ~Loaded() {
    if (table) XlatManager::releaseTable(table);
  }
  unsigned char* table;
};

TEST(XlatTest, EveryTypeLooksUpAlikeInBothByteOrders) {
  kit::ScratchDir tmp;
  const std::string le = subdir(tmp, "le"), be = subdir(tmp, "be");
  writeTypes(le, false);
  writeTypes(be, true);
  struct Case {
    int from;
    unsigned code;
    int expected;
  };
  const Case cases[] = {
      {2, 0x00, 255},         {2, 0x1FF, 0},           // type 0: the low byte only
      {3, 0x0000, 0x5A5A},    {3, 0x12345, 0x2345 ^ 0x5A5A},  // type 1: the low 16 bits
      {4, 0x41, 0x41},        {4, 0x8EA2A1A2, 0x4E43}, {4, 0x8EA2A1A3, -1}, {4, 0x40, -1},
      {5, 0x41, 0x41},        {5, 0x20, 0x3000},       {5, 0x42, -1},
      {5, 0x10041, -1},  // type 3 compares the whole code
      {6, 0x7F, 0x107F},      {6, 0x17F, 0x107F},
  };
  for (const std::string& dir : {le, be}) {
    XlatManager manager(dir.c_str());
    ASSERT_EQ(manager.countTables(), 5) << dir;
    for (const Case& c : cases) {
      Loaded t(manager.loadTable(c.from, 1));
      ASSERT_NE(t.table, nullptr) << c.from;
      EXPECT_EQ(xlat(t.table, c.code), c.expected) << dir << " from " << c.from << " code " << std::hex << c.code;
    }
    const XlatDescRecord* r2 = manager.findTable(4, 1);
    EXPECT_EQ(r2->tableType, 2);
    EXPECT_EQ(r2->tableEntries, 3);
    EXPECT_EQ(r2->fileBigEndian, dir == be ? 1 : 0);
    EXPECT_EQ(manager.findTable(3, 1)->tableEntries, 65536);
    EXPECT_STREQ(XlatManager::GetDefaultString(r2, 1).c_str(), "ab");
    EXPECT_TRUE(XlatManager::GetDefaultString(r2, 3).empty());
  }
}

TEST(XlatTest, EmptySearchTableFindsNothing) {
  kit::ScratchDir tmp;
  FileBuilder t(false);
  t.header(7, 1).n16(2).n16(0).n32(0);
  for (int i = 0; i < 16; ++i) t.n16(0);
  t.save(tmp.path() + "/empty");
  XlatManager manager(tmp.path().c_str());
  Loaded table(manager.loadTable(7, 1));
  ASSERT_NE(table.table, nullptr);
  for (unsigned code : {0u, 1u, 0xFFFFFFFFu}) EXPECT_EQ(xlat(table.table, code), -1);
}

TEST(XlatTest, ScanSkipsNonTablesAndBrokenLinks) {
  kit::ScratchDir tmp;
  const std::string first = subdir(tmp, "a"), second = subdir(tmp, "b"), third = subdir(tmp, "c");
  writeTypes(first, false);
  std::ofstream(first + "/short", std::ios::binary) << std::string("xlt!") + std::string(43, '\0');
  FileBuilder badMark(false);
  badMark.header(9, 1).n16(0).n16(0);
  std::string bad = badMark.data() + std::string(300, '\0');
  bad[4] = 0x12;
  bad[5] = 0x34;
  std::ofstream(first + "/badmark", std::ios::binary) << bad;
  writeTypes(second, true);
  ASSERT_EQ(symlink("/nonexistent/xlt", (second + "/dangling").c_str()), 0);
  ASSERT_EQ(symlink("loop2", (second + "/loop1").c_str()), 0);
  ASSERT_EQ(symlink("loop1", (second + "/loop2").c_str()), 0);

  XlatManager manager((first + ":" + second).c_str());
  // Broken links are passed over wherever they come in the directory's
  // order; the tables of the first directory are found first.
  EXPECT_EQ(manager.countTables(), 10);
  EXPECT_EQ(manager.findTable(2, 1)->fileBigEndian, 0);
  EXPECT_EQ(manager.findTable(9, 1), nullptr);

  manager.setPath(second.c_str());
  EXPECT_EQ(manager.countTables(), 5);
  EXPECT_EQ(manager.findTable(2, 1)->fileBigEndian, 1);
  manager.addPath(first.c_str());
  EXPECT_EQ(manager.countTables(), 10);

  // A table reached through a good link beside a broken one is found; a
  // directory of broken links alone has none.
  ASSERT_EQ(symlink((first + "/t0").c_str(), (third + "/linked").c_str()), 0);
  ASSERT_EQ(symlink("/nonexistent/xlt", (third + "/dangling").c_str()), 0);
  manager.setPath(third.c_str());
  EXPECT_EQ(manager.countTables(), 1);
  EXPECT_NE(manager.findTable(2, 1), nullptr);
  ASSERT_EQ(unlink((third + "/linked").c_str()), 0);
  manager.setPath(third.c_str());
  EXPECT_EQ(manager.countTables(), 0);
  EXPECT_EQ(manager.findTable(2, 1), nullptr);
  manager.setPath(nullptr);
  EXPECT_EQ(manager.countTables(), 0);
}

TEST(XlatTest, DamagedFilesAreRefused) {
  kit::ScratchDir tmp;
  const std::string dir = subdir(tmp, "d");
  // A count far beyond the file: listed, but never half-loaded.
  FileBuilder huge(false);
  huge.header(2, 1).n16(2).n16(0).n32(0x40000000);
  for (int i = 0; i < 16; ++i) huge.n16(0);
  huge.save(dir + "/huge");
  // An ID entry whose text lies past the string bytes.
  FileBuilder outside(false);
  outside.bytes("xlt!").bytes("\xDD\xAA").n16(3).n16(1).n16(0).n16(20).n16(1).n16(16);
  outside.n16(0xFFFF).n16(1).n16(40).n16(0).bytes("abcd").n16(0).n16(0);
  for (int i = 0; i < 256; ++i) outside.bytes("x");
  outside.save(dir + "/outside");
  // A string section shorter than its own ID entries (A < B).
  FileBuilder inverted(false);
  inverted.bytes("xlt!").bytes("\xDD\xAA").n16(4).n16(1).n16(0).n16(4).n16(1).n16(16);
  for (int i = 0; i < 300; ++i) inverted.bytes("y");
  inverted.save(dir + "/inverted");

  XlatManager manager(dir.c_str());
  ASSERT_EQ(manager.countTables(), 1);
  EXPECT_EQ(manager.findTable(2, 1)->tableEntries, 0x40000000);
  EXPECT_EQ(manager.loadTable(2, 1), nullptr);
}

TEST(XlatTest, WriterOutputReadsBack) {
  kit::ScratchDir tmp;
  const std::string path = tmp.path() + "/written.xlt";
  list<IDRecord> ids(1);
  const char* texts[] = {"a", "bc", "defg"};
  for (int i = 0; i < 3; ++i) {
    IDRecord r;
    r.id1 = static_cast<unsigned short>(i == 2 ? 0xFFFF : 7);
    r.id2 = static_cast<unsigned short>(i + 1);
    r.text.assign(texts[i]);
    ids.append(r);
  }
  std::vector<std::uint16_t> table = {3, 0, 2, 0, 0x8140, 0x8141, 0x3000, 0x3001};
  {
    XTableWriter writer{filename(path.c_str())};
    writer.writeHeader(2, 1);
    writer.writeStringTable(&ids);
    writer.writeTable(reinterpret_cast<const unsigned char*>(table.data()),
                      static_cast<unsigned>(table.size() * 2));
    writer.close();
  }
  // Texts of 7 bytes take one byte of padding; pad the file to 48 bytes.
  std::ofstream(path, std::ios::binary | std::ios::app) << std::string(16, '\0');
  std::unique_ptr<XlatDescRecord> record(ReadXlatDescRecord(filename(path.c_str())));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->from, 2);
  EXPECT_EQ(record->to, 1);
  EXPECT_EQ(record->tableOffset, 10 + 8 + 3 * 8 + 8);
  ASSERT_EQ(record->nIDs, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(record->ids[i].text.compare(lstring(texts[i])), 0) << i;
    EXPECT_EQ(record->ids[i].id2, i + 1);
  }
  EXPECT_EQ(XlatManager::GetIDString(record.get(), 7, 2).compare(lstring("bc")), 0);
  EXPECT_STREQ(XlatManager::GetDefaultString(record.get(), 3).c_str(), "defg");
  Loaded loaded(XlatManager::loadTable(record.get()));
  ASSERT_NE(loaded.table, nullptr);
  EXPECT_EQ(xlat(loaded.table, 0x8141), 0x3001);
  EXPECT_EQ(xlat(loaded.table, 0x8142), -1);
}

TEST(XlatTest, EncodingNames) {
  EXPECT_STREQ(XlatManager::encname(1), "Unicode (UCS-2)");
  EXPECT_STREQ(XlatManager::encname(8), "7 bit PRC");
  EXPECT_STREQ(XlatManager::encname(10), "GBK");
  // 0 and 11 are the ids just outside the named range of 1 to 10.
  EXPECT_STREQ(XlatManager::encname(0), "***unknown encoding***");
  EXPECT_STREQ(XlatManager::encname(11), "***unknown encoding***");
}

}  // namespace
