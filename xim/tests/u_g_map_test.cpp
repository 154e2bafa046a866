// "U_G.MAP" records: the last one may lack its newline; CRLF files, records
// out of order and maps past the limit are refused with a reason.
#include <gtest/gtest.h>

#include <string>

#include "xim/engines/u_g_map.h"

namespace {

std::string lookup(const char* digits) {
  char in[5];
  std::snprintf(in, sizeof in, "%s", digits);
  char out[5];
  xim::search_gbk_code(in, out);
  return out;
}

TEST(UGMap, RecordsAndLookups) {
  xim::read_U_G_table();  // the engine's own load happens once; these tests replace it
  std::string error;
  ASSERT_TRUE(xim::parse_U_G_map("00A4A1E8\n4E00D2BB\n4E2DD6D0", &error)) << error;
  EXPECT_EQ(lookup("4e2d"), "D6D0");  // the last record, without its newline
  EXPECT_EQ(lookup("4E00"), "D2BB");
  EXPECT_EQ(lookup("00a4"), "A1E8");
  EXPECT_EQ(lookup("4E01"), "0000");
  EXPECT_EQ(lookup("0000"), "0000");
}

TEST(UGMap, UnsoundMapsAreRefused) {
  std::string many;
  for (unsigned i = 0; i <= xim::kMaxGbkHanzi; ++i) {
    char record[10];
    std::snprintf(record, sizeof record, "%04XB0A1\n", i);
    many += record;
  }
  struct Case {
    std::string map;
    const char* reason;
  } cases[] = {
      {"00A4A1E8\r\n4E00D2BB\r\n", "CRLF"},
      {"00A4A1E8\n4E00D2B", "short record"},
      {"4E00D2BB\n00A4A1E8\n", "out of order"},
      {"00A4A1E8\n4E00D2BB\n4E00D2BB\n", "out of order"},
      {"00A4A1E8 4E00D2BB\n", "bad separator"},
      {"00G4A1E8\n", "bad digits"},
      {many, "more than"},
  };
  std::string error;
  xim::read_U_G_table();
  ASSERT_TRUE(xim::parse_U_G_map("4E00D2BB\n", &error));
  for (const Case& c : cases) {
    EXPECT_FALSE(xim::parse_U_G_map(c.map, &error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(lookup("4E00"), "D2BB") << "a refused map leaves the loaded one";
  }
}

}  // namespace
