// The converter library stand-in: Big5 and CNS codes of EUC-TW characters.
#include <gtest/gtest.h>

#include <string>

#include "platform/hrv/hrv.h"

namespace {

// Each EUC-TW sample goes through both converters, and the two-byte code and the return value are
// compared. The return value matters because a real ideographic space and the blank have the same
// bytes, so only 0 or -1 tells them apart.
struct Case {
  const char* name;
  std::string euc;
  std::string big5;
  std::string cns;
  int big5Result, cnsResult;  // 0 converted, -1 the blank
};

TEST(Hrv, Conversions) {
  const Case cases[] = {
      {"plane 1 (U+4E2D)", "\xc4\xe3", "\xa4\xa4", "\x44\x63", 0, 0},
      {"plane 2 (U+4E42)", "\x8e\xa2\xa1\xa1", "\xc9\x40", "\x21\x21", 0, 0},
      {"plane 1 ideographic space", "\xa1\xa1", "\xa1\x40", "\x21\x21", 0, 0},
      {"no EUC-TW character", "\x41\x42", "\xa1\x40", "\x21\x21", -1, -1},
      {"unassigned plane-1 code", "\xfe\xfe", "\xa1\x40", "\x21\x21", -1, -1},
      {"plane 3 character Big5 lacks", "\x8e\xa3\xa1\xa1", "\xa1\x40", "\x21\x21", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unsigned char in[5] = {};
    // copy() adds no terminating zero; the zeroed fifth byte supplies it.
    c.euc.copy(reinterpret_cast<char*>(in), 4);
    // Filling with ones shows that the converter writes the closing zero itself.
    unsigned char big5[3] = {1, 1, 1}, cns[3] = {1, 1, 1};
    EXPECT_EQ(ceuctobig5(big5, in), c.big5Result);
    EXPECT_EQ(ceuctocns(cns, in), c.cnsResult);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(big5)), c.big5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(cns)), c.cns);
  }
}

}  // namespace
