// Key notation, the key-binding file and the lookup in the key tables.
#include <gtest/gtest.h>

#include "cs/morvane/cursor.h"
#include "cs/morvane/keys.h"

using namespace morvane;

namespace {

struct NotationCase {
  const char* word;
  std::vector<cs_keycode> keys;  // empty: invalid
};

bool sameKeys(const std::vector<cs_keycode>& a, const std::vector<cs_keycode>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].code != b[i].code || a[i].mask != b[i].mask) return false;
  return true;
}

// Control keeps the low five bits of the character and sets mask 4: backslash is 0x5C, so it gives
// 0x1C. Shift adds 1 to the mask. Octal escapes need three digits, hexadecimal ones small letters.
// A leading 0x8E drops out and leaves 0xB1, while 0xB0 and 0xA1 join to one code. KEY_FO, with the
// letter O, is 0x108, so KEY_F63 is 0x108 + 63 = 0x147.
TEST(KeyNotation, Cases) {
  const NotationCase cases[] = {
      {"^a", {{0x01, 0x04}}},
      {"(shift+control)a", {{0x01, 0x05}}},
      {"(control)\\\\", {{0x1C, 0x04}}},
      {"(control)\\^", {{0x1E, 0x04}}},
      {"(mod1)\\e", {{0x1B, 0x08}}},
      {"(hyper)a", {}},
      {"(shift) ", {}},
      {"\\101", {{0x41, 0}}},
      {"\\12", {}},
      {"\\x4a", {{0x4A, 0}}},
      {"\\x4A", {}},
      {"\\F16", {{0xFF0F, 0}}},
      {"\\R01", {{0xFF30, 0}}},
      {"\\<KEY_SRIGHT>", {{0x192, 0}}},
      {"\\<KEY_FO>\\<KEY_F01>", {{0x108, 0}, {0x109, 0}}},
      {"a\\<KEY_F63>b", {{'a', 0}, {0x147, 0}, {'b', 0}}},
      {"\\<KEY_MOUSE>", {{0x199, 0}}},
      {"\xB0\xA1", {{0xB0A1, 0}}},
      {"\x8E\xB1", {{0xB1, 0}}},
      {"\xB0", {}},
      {"ab", {{'a', 0}, {'b', 0}}},
      {"a\\", {{'a', 0}, {0, 0}}},
      {"a#", {}},
      {"^1", {}},
  };
  for (const NotationCase& c : cases) {
    std::vector<cs_keycode> keys;
    bool valid = parseKeyNotation(c.word, &keys);
    EXPECT_EQ(valid, !c.keys.empty()) << c.word;
    if (valid) {
      EXPECT_TRUE(sameKeys(keys, c.keys)) << c.word;
    }
  }
}

// Each test reads a binding text into fresh tables and queries them through find; the tables are
// released even after a failed test.
class KeyFile : public ::testing::Test {
 protected:
  void TearDown() override { releaseTables(&tables); }
  int read(const std::string& text) { return parseKeyBindings(text, keywords, &tables, &noted); }
  Lookup find(std::vector<cs_keycode> keys, int type, int sub, int state) {
    return lookupKeys(tables, keys, type, sub, state);
  }
  std::vector<Keyword> keywords = {{0x1200, "CONVERT"}, {0x1310, "NEXTPAGE"},
                                   {0x1000, "ONOFF"},   {0x7F12, "NEXTFIELD"},
                                   {0x1201, "COMMIT"}};
  KeyTables tables{};
  NotedKeys noted;
};

// A syntax error ends the reading without an error status. The bindings before it stay, and d is
// lost although its own line is well formed.
TEST_F(KeyFile, SyntaxErrorInTheThirdBindingKeepsTheFirstTwo) {
  EXPECT_EQ(read("a I{B:convert}\n"
                 "b I{B:commit}\n"
                 "c I{B convert}\n"
                 "d I{B:convert}\n"),
            CS_OK);
  EXPECT_EQ(find({{'a', 0}}, CS_REGION_INTERM, 0, 0).count(), 1);
  EXPECT_EQ(find({{'b', 0}}, CS_REGION_INTERM, 0, 0).functions()[0].code, 0x1201);
  EXPECT_EQ(find({{'c', 0}}, CS_REGION_INTERM, 0, 0).count(), 0);
  EXPECT_EQ(find({{'d', 0}}, CS_REGION_INTERM, 0, 0).count(), 0);
}

TEST_F(KeyFile, RegionsStatesArgumentsAndContinuations) {
  ASSERT_EQ(read("# comment line\n"
                 "^n I{B:convert;*:nextpage(\"a b\")};\\\n"
                 "   *{B,e:Commit,unknown}\n"
                 "\\F16 M/S{K:nextfield}\n"
                 "xy S{*:onoff}\n"),
            CS_OK);
  const std::vector<cs_keycode> ctrlN{{0x0E, CS_MOD_CONTROL}};
  // State 0 is B and has its own clause, so the * clause after it fills just the other states:
  // state 4 gets nextpage with its argument, state 0 keeps convert alone.
  Lookup b = find(ctrlN, CS_REGION_INTERM, 0, 0);
  ASSERT_EQ(b.count(), 1);
  EXPECT_EQ(b.functions()[0].code, 0x1200);
  Lookup k = find(ctrlN, CS_REGION_INTERM, 0, 4);
  ASSERT_EQ(k.count(), 1);
  EXPECT_EQ(k.functions()[0].code, 0x1310);
  EXPECT_STREQ(k.functions()[0].argument, "a b");
  // "*" after "I" covers S, M/I and M/S; unknown names are plain keys.
  for (auto [type, sub] : {std::pair{CS_REGION_SELECT, 0}, std::pair{CS_REGION_MISC, 1},
                           std::pair{CS_REGION_MISC, 3}}) {
    Lookup e = find(ctrlN, type, sub, 2);
    ASSERT_EQ(e.count(), 2) << type << "/" << sub;
    EXPECT_EQ(e.functions()[0].code, 0x1201);
    EXPECT_EQ(e.functions()[1].code, 0);
    EXPECT_EQ(find(ctrlN, type, sub, 1).count(), 0);
  }
  // A kind-2 key and a state beyond K.
  EXPECT_EQ(find({{0xFF0F, 0}}, CS_REGION_MISC, 3, 4).functions()[0].code, 0x7F12);
  EXPECT_EQ(find({{0xFF0F, 0}}, CS_REGION_MISC, 3, 7).count(), 0);
  EXPECT_EQ(find({{0xFF0F, 0}}, CS_REGION_MISC, 1, 4).count(), 0);
  // A two-key binding: the first key asks for more.
  Lookup x = find({{'x', 0}}, CS_REGION_SELECT, 0, 0);
  // The key x leads to xy, so more is set while the count is still 0: a count of 0 alone does not
  // mean an unbound key.
  EXPECT_TRUE(x.more);
  EXPECT_EQ(x.count(), 0);
  // Shift and lock are ignored on printable keys.
  EXPECT_EQ(find({{'x', CS_MOD_SHIFT}, {'y', CS_MOD_LOCK}}, CS_REGION_SELECT, 0, 3).count(), 1);
  // The parser also notes on the side the keys bound to onoff, here the two of xy, and that a
  // nextfield binding was read.
  ASSERT_EQ(noted.onoff.size(), 1u);
  EXPECT_EQ(noted.onoff[0].size(), 2u);
  EXPECT_TRUE(noted.haveField[2]);
}

TEST_F(KeyFile, NamedKeysAboveTheFirstSlotsAndBadNotation) {
  // A bad notation costs only its own binding: \12 is refused, yet the line after it is read,
  // unlike after a syntax error. The codes 0x192 and 0x92 share their low byte, so a table indexed
  // by that byte alone would fail here.
  ASSERT_EQ(read("\\<KEY_SRIGHT> I{B:convert}\n\\12 I{B:commit}\n\\x01 I{B:commit}\n"), CS_OK);
  EXPECT_EQ(find({{0x192, 0}}, CS_REGION_INTERM, 0, 0).count(), 1);
  EXPECT_EQ(find({{0x92, 0}}, CS_REGION_INTERM, 0, 0).count(), 0);
  EXPECT_EQ(find({{0x7FFF, 0}}, CS_REGION_INTERM, 0, 0).count(), 0);
  EXPECT_EQ(find({{0x01, 0}}, CS_REGION_INTERM, 0, 0).count(), 1);
}

struct MoveCase {
  const char* name;
  cs_selinfo before;
  int code;
  int first, last, current;
};

// The wrap values say what an item move does at the edge of a page: 1 stays, 2 goes on to the
// neighbouring page, 3 comes round within the page. kLayout3 uses other bits of the same number
// and makes an item move go by a line.
constexpr int kWrap1 = 0x10000, kWrap2 = 0x20000, kWrap3 = 0x30000, kLayout3 = 0x30;

// Twelve items at five a page make pages 1 to 5, 6 to 10 and 11 to 12. Page moves come round at
// both ends even with kWrap1, and put the cursor on the first item unless there is only one page.
// A line move adds the items per line: 2 + 5 = 7.
TEST(Cursor, Moves) {
  const MoveCase cases[] = {
      {"next page", {kWrap1, 12, 5, 5, 0, 1, 5, 3}, kNextPage, 6, 10, 6},
      {"next page on the last page", {kWrap1, 12, 5, 5, 0, 11, 12, 11}, kNextPage, 1, 5, 1},
      {"previous page on the first", {kWrap1, 12, 5, 5, 0, 1, 5, 2}, kPreviousPage, 11, 12, 11},
      {"previous page", {kWrap1, 12, 5, 5, 0, 6, 10, 8}, kPreviousPage, 1, 5, 1},
      {"one page only", {kWrap1, 4, 5, 5, 0, 1, 4, 2}, kNextPage, 1, 4, 2},
      {"forward stays", {kWrap1, 12, 5, 5, 0, 1, 5, 5}, kItemForward, 1, 5, 5},
      {"forward wraps in page", {kWrap3, 12, 5, 5, 0, 1, 5, 5}, kItemForward, 1, 5, 1},
      {"forward to next page", {kWrap2, 12, 5, 5, 0, 1, 5, 5}, kItemForward, 6, 10, 6},
      {"backward to previous page", {kWrap2, 12, 5, 5, 0, 6, 10, 6}, kItemBackward, 1, 5, 5},
      {"backward wraps", {kWrap3, 12, 5, 5, 0, 6, 10, 6}, kItemBackward, 6, 10, 10},
      {"next line", {kWrap1, 12, 10, 5, 0, 1, 10, 2}, kItemDown, 1, 10, 7},
      {"line move with layout 3", {kWrap1 | kLayout3, 12, 10, 5, 0, 1, 10, 2}, kItemForward, 1, 10, 7},
      {"last of page", {kWrap1, 12, 5, 5, 0, 6, 10, 7}, kLastOfPage, 6, 10, 10},
      {"first of page", {kWrap1, 12, 5, 5, 0, 6, 10, 7}, kFirstOfPage, 6, 10, 6},
  };
  for (const MoveCase& c : cases) {
    cs_selinfo s = c.before;
    moveCursor(&s, c.code);
    EXPECT_EQ(s.first_shown, c.first) << c.name;
    EXPECT_EQ(s.last_shown, c.last) << c.name;
    EXPECT_EQ(s.current, c.current) << c.name;
  }
}

}  // namespace
