// The ChuYin and ITien key layouts against libchewing's standard and ETen
// keyboards: the zhuyin symbol each of the 41 keys types.
#include <chewing.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "kit/scratch_dir.h"
#include "mrv/zh_TW/builtin.h"

namespace mrv_zh {
namespace {

// Each key of two layouts is typed into libchewing, and the zhuyin symbol it shows is compared
// with the one our map gives. compare_layout drives the loop; euc_to_utf8 turns our code, high
// byte first, into the UTF-8 that chewing_symbol returns. A code of 0 becomes an empty string and
// a failed conversion "?", so neither can pass for a symbol.
std::string euc_to_utf8(uint16_t code) {
  if (code == 0) return "";
  char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  char out[8];
  char* ip = in;
  char* op = out;
  size_t il = 2, ol = sizeof out;
  iconv_t cd = iconv_open("UTF-8", "EUC-TW");
  size_t rc = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  return rc == static_cast<size_t>(-1) ? "?" : std::string(out, sizeof out - ol);
}

// The symbol libchewing shows for one key typed alone.
std::string chewing_symbol(ChewingContext* ctx, char key) {
  chewing_handle_Esc(ctx);
  chewing_handle_Default(ctx, key);
  // The text belongs to the context, so it is copied before the second Esc clears the typed key.
  const char* s = chewing_bopomofo_String_static(ctx);
  std::string r = s ? s : "";
  chewing_handle_Esc(ctx);
  return r;
}

void compare_layout(const char* layout, uint16_t (*ours)(char), const char* keys) {
  // A phrase database of the test's own: chewing_new() would create and read
  // the user's ~/.chewing/chewing.sqlite3.
  const kit::ScratchDir scratch("chewing");
  ChewingContext* ctx = chewing_new2(nullptr, scratch.file("chewing.sqlite3").c_str(), nullptr, nullptr);
  ASSERT_NE(ctx, nullptr);
  ASSERT_EQ(chewing_set_KBType(ctx, chewing_KBStr2Num(layout)), 0);
  int compared = 0;
  for (const char* k = keys; *k; ++k) {
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(*k)));
    EXPECT_EQ(euc_to_utf8(ours(*k)), chewing_symbol(ctx, lower)) << layout << " key " << *k;
    ++compared;
  }
  EXPECT_EQ(compared, 41);
  chewing_delete(ctx);
}

TEST(ZhuyinLayouts, ChuYinIsLibchewingsStandardKeyboard) {
  compare_layout("KB_DEFAULT", ChuYinMap, "1QAZ2WSXEDCRFV5TGBYHNUJM8IK,9OL.0P;/-3467");
}

TEST(ZhuyinLayouts, ITienIsLibchewingsETenKeyboard) {
  compare_layout("KB_ET", ItChuYinMap, "BPMFDTNLVKHG7C,./J;'SEXUAORWIQZY890-=2341");
}

}  // namespace
}  // namespace mrv_zh
