// The Traditional Chinese lookups on damaged tables: short or missing files
// give no candidates and never a read past their end; table codes map onto
// the three CNS planes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/scratch_dir.h"
#include "mrv/zh_TW/lookup.h"
#include "mrv/zh_TW/tables.h"

namespace mrv_zh {
namespace {

// The top bits of the two bytes choose the plane: both set gives the plain two-byte form, only the
// first gives 8E A2, only the second 8E A3. In the longer forms the clear bit is set, so 0x21
// becomes 0xA1.
TEST(ZhTables, TableCodesToEucTw) {
  struct Case {
    uint16_t code;
    std::string euc;
  } cases[] = {{0xC4A1, "\xC4\xA1"}, {0xA121, "\x8E\xA2\xA1\xA1"}, {0x21A1, "\x8E\xA3\xA1\xA1"}};
  for (const Case& c : cases) {
    std::string text;
    ASSERT_TRUE(stk2euc(c.code, &text));
    EXPECT_EQ(text, c.euc);
  }
  std::string text;
  testing::internal::CaptureStderr();
  // With neither top bit set the code belongs to no plane and must be refused with a message.
  EXPECT_FALSE(stk2euc(0x2121, &text));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "CM: invalid euc selection\a\n");
}

std::string write(const kit::ScratchDir& dir, const std::string& name, const std::vector<uint16_t>& values) {
  std::string bytes;
  // The low byte goes first, as MappedTable::value reads it: 0xC4A1 is written as A1 C4.
  for (uint16_t v : values) bytes.append({static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)});
  return dir.write(name, bytes);
}

TEST(ZhTables, ShortTablesYieldNothing) {
  kit::ScratchDir dir("zh-tables");
  // This is the process-wide set the lookups read, so the small files mapped here take the place
  // of the real tables.
  InputTables& t = tables();
  // An index that claims entries beyond the end of x2 and x3.
  std::vector<uint16_t> x1(24 * 26 + 1, 0);
  x1[1] = 2;
  // x2 and x3 below hold two values each, so a lookup that trusted an end of 4000 would read far
  // outside the mapping.
  for (size_t i = 2; i < x1.size(); ++i) x1[i] = 4000;
  ASSERT_TRUE(t.file[kX1].map(write(dir, "x1", x1)));
  ASSERT_TRUE(t.file[kX2].map(write(dir, "x2", {0x8000, 0x8000})));
  ASSERT_TRUE(t.file[kX3].map(write(dir, "x3", {0xC4A1, 0xC4A3})));
  ASSERT_TRUE(t.file[kX4].map(write(dir, "x4", {522})));
  ASSERT_TRUE(t.file[kX5].map(write(dir, "x5", {0, 9000})));  // no end entry past the found one
  ASSERT_TRUE(t.file[kX6].map(write(dir, "x6", {0xCAC4})));
  ASSERT_TRUE(t.file[kX71].map(write(dir, "x71", {0xC4A1})));
  // Unmapped tables play the missing files: their size is 0, so value() fails even for index 0.
  t.file[kX72].unmap();
  t.file[kX0].unmap();
  testing::internal::CaptureStderr();
  // The two entries that do exist must still be found; damage further on may not hide them.
  EXPECT_EQ(get_euc_chars(kMTsangChieh, "A"), std::vector<std::string>{"\xC4\xA1"});
  EXPECT_EQ(get_euc_chars(kMTsangChieh, "AA"), std::vector<std::string>{"\xC4\xA3"});
  EXPECT_EQ(get_euc_chars(kMChienI, "AA").size(), 1u);  // the one entry x3 holds
  EXPECT_TRUE(get_euc_chars(kMChienI, "AB").empty());
  EXPECT_EQ(get_euc_chars(kMChuYin, "183"), std::vector<std::string>{"\xCA\xC4"});
  // x71 holds a single value, which is too short for this code, while the next lookup has no x72
  // at all.
  EXPECT_TRUE(get_euc_chars(kMTelecode, "0005").empty());
  EXPECT_TRUE(get_euc_chars(kMTelecode, ".0001").empty());
  EXPECT_TRUE(get_euc_chars(kMTsangChieh, "Z0101").empty());
  std::string messages = testing::internal::GetCapturedStderr();
  // Several lookups wrote into this one capture, so the messages are searched for rather than
  // compared as a whole.
  EXPECT_NE(messages.find("CM: No such EUC character in Telecode\a\n"), std::string::npos);
  EXPECT_NE(messages.find("CM: Symbol code not found\a\n"), std::string::npos);
  // The tables outlive the test; unmapping them keeps these fixtures out of later ones.
  for (MappedTable& m : t.file) m.unmap();
}

TEST(ZhTables, DotTelecodesReachTheirLastEntry) {
  // The '.' telecodes have no public source: a small fixture stands in.
  std::vector<uint16_t> x72(8490, 0xFFFF);
  // The digits after the dot are the index: .0001 reads value 1 and .8489 reads the last of the
  // 8490 values.
  x72[1] = 0xC4A1;
  x72[8489] = 0xC4A3;
  kit::ScratchDir dir("zh-tables");
  InputTables& t = tables();
  ASSERT_TRUE(t.file[kX72].map(write(dir, "x72", x72)));
  testing::internal::CaptureStderr();
  EXPECT_EQ(get_euc_chars(kMTelecode, ".0001"), std::vector<std::string>{"\xC4\xA1"});
  EXPECT_EQ(get_euc_chars(kMTelecode, ".8489"), std::vector<std::string>{"\xC4\xA3"});
  // One past the end is invalid input, whereas .0002 is in range but finds the 0xFFFF filler,
  // meaning no character. Hence the two different messages, in the order of the calls.
  EXPECT_TRUE(get_euc_chars(kMTelecode, ".8490").empty());
  EXPECT_TRUE(get_euc_chars(kMTelecode, ".0002").empty());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "CM: Invalid telecode input\a\nCM: No such EUC character in Telecode\a\n");
  t.file[kX72].unmap();
}

TEST(ZhTables, UserDictionaryLines) {
  const char text[] =
      "# comment\n2121:ABC:BA3:0001:\n2122:hqi:m2:\n2123:X:Y:9999\nzzzz:A:A:1:\n"
      "2124:TOOLONG:A:\n";
  // The array's closing NUL is left out of the stream, so the data ends with the last newline.
  std::FILE* f = fmemopen(const_cast<char*>(text), sizeof text - 1, "r");
  std::vector<UserEntry> entries;
  // Kept are 2121, 2122 and 2123. "zzzz" is not hexadecimal, and TOOLONG has seven characters
  // where five are allowed.
  EXPECT_EQ(read_usr_dict(f, &entries), 3u);
  std::fclose(f);
  // Both codes were typed in lower case and are stored in upper case.
  EXPECT_EQ(entries[1].tsangchieh, "HQI");
  EXPECT_EQ(entries[1].itien, "M2");
  EXPECT_EQ(entries[2].telecode, "");  // no ':' after it
  EXPECT_EQ(entries[0].code[0], 0x21);
}

}  // namespace
}  // namespace mrv_zh
