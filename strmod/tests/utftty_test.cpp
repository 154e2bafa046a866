// utftty: EUC-JP <-> UTF-8 on the stream, its answers to sjistty's notices,
// faked input, a sjistty over utftty stack, and both directions against
// glibc's EUC-JP.
#include <gtest/gtest.h>

#include "platform/streams/termio.h"
#include "strmod/tests/strmod_test_util.h"

namespace {

using strmodtest::bytes;
using strmodtest::hex;
using strmodtest::LeakGuard;

using strmodtest::utf8;

// SetUp pushes utftty with conversion on, so the test bodies can start by sending text. The base
// class declares its leak guard before the stream; the stream is destroyed first and the guard
// then counts what is left.
class Utftty : public strmodtest::ModuleStream {
 protected:
  void SetUp() override { open("utftty"); }
};

TEST_F(Utftty, Conversions) {
  const struct {
    std::string euc, utf8;
    const char* why;
  } downs[] = {
      {"\xA4\xA2", "\xE3\x81\x82", "hiragana"},
      {"\x8E\xB1", "\xEF\xBD\xB1", "half-width katakana"},
      {"\xAD\xA1", utf8(0x2460), "NEC row 13"},
      {"\xF5\xA1", utf8(0xE000), "user-defined rows"},
      {"\x8F\xF5\xA1", utf8(0xE3AC), "JIS X 0212 user-defined rows"},
      {"\x8F\xF3\xF3", utf8(0x2170), "JIS X 0212 row 83"},
      {"\x8F\xF4\xA1", utf8(0x2162), "JIS X 0212 row 84"},
      {"\x8F\xA2\xB7", utf8(0xFFFD), "JIS X 0212 0xA2B7"},
      {"\xA9\xA1", utf8(0xFFFD), "an empty cell"},
      {"\x8E\xE0" "A", "\x8E\xE0" "A", "0x8E then a byte that is no katakana"},
      {"\xA4\x41", "\xA4\x41", "a lead then ASCII"},
  };
  // Rows 0xF5 to 0xFE are ten rows of 94 cells, so the JIS X 0212 user-defined rows begin at
  // 0xE000 + 940 = U+E3AC. A pair without a character becomes U+FFFD, while bytes that form no
  // pair pass through unchanged.
  for (const auto& c : downs) EXPECT_EQ(hex(down(c.euc)), hex(c.utf8)) << c.why;
  // Both C0 8A and E0 80 8A would decode to 0x0A, and ED A0 80 to U+D800. They have to end up as
  // the geta mark A2 AE, or a newline could arrive in a longer form.
  const struct {
    std::string utf8, euc;
    const char* why;
  } ups[] = {
      {"\xE3\x81\x82", "\xA4\xA2", "hiragana"},
      {"\xF0\x9F\x98\x80", "\xA2\xAE", "beyond the BMP: geta"},
      {"\xE3\x81" "A", "\xE3\x81" "A", "cut short by ASCII: passed on"},
      {"\xC0\x8A", "\xA2\xAE", "overlong newline refused"},
      {"\xE0\x80\x8A", "\xA2\xAE", "overlong newline refused"},
      {"\xED\xA0\x80", "\xA2\xAE", "surrogate refused"},
      {utf8(0xA5), "?", "YEN SIGN"},
      {utf8(0x203E), "?", "OVERLINE"},
      {utf8(0xFF5E), "\x8F\xA2\xB7", "FULLWIDTH TILDE"},
      {utf8(0x2460), "\xAD\xA1", "NEC row 13"},
      {utf8(0x2170), "\x8F\xF3\xF3", "JIS X 0212 row 83"},
      {utf8(0xFF61), "\x8E\xA1", "half-width katakana"},
      {utf8(0x0E3F), "\xA2\xAE", "no EUC-JP form"},
      {"\x80", "\x80", "a stray continuation byte"},
  };
  // FULLWIDTH TILDE is one-way: it comes up as 8F A2 B7, yet that code goes down as U+FFFD in the
  // first table.
  for (const auto& c : ups) EXPECT_EQ(hex(up(c.utf8)), hex(c.euc)) << c.why;
}

TEST_F(Utftty, EverySplitGivesTheWholeResult) {
  // The text has codes of one, two and three bytes; with 8F B0 A1 the module may have to hold two
  // bytes across messages.
  strmodtest::expect_every_split_same("a\xA4\xA2\x8E\xB1\x8F\xB0\xA1" "b\xAD\xA1", [&](const std::string& t,
                                                                                    const std::vector<std::size_t>& at) {
    return down(t, at);
  });
  strmodtest::expect_every_split_same("a\xE3\x81\x82\xEF\xBD\xB1\xC2\xA5" "b", [&](const std::string& t,
                                                                                  const std::vector<std::size_t>& at) {
    return up(t, at);
  });
}

TEST_F(Utftty, AnswersNoticesAndSwitches) {
  // The order matters: 0x4A430003 turns conversion off, 0x4A430002 turns it on, and the probe
  // 0x4A430001 comes last to show that it leaves conversion on.
  const struct {
    std::uint32_t code;
    bool convertsAfter;
  } notices[] = {{0x4A430003, false}, {0x4A430002, true}, {0x4A430001, true}};
  for (const auto& n : notices) {
    s.clear();
    s.send_down(streams::make_message(M_CTL, std::string(reinterpret_cast<const char*>(&n.code), 4)));
    const auto back = s.up_of(M_CTL);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].data, std::string(reinterpret_cast<const char*>(&n.code), 4));
    EXPECT_TRUE(s.down.empty());
    // down() clears the record first, so the checks on the reply have to come before it.
    EXPECT_EQ(down("\xA4\xA2") == "\xE3\x81\x82", n.convertsAfter) << std::hex << n.code;
  }
  // Another M_CTL is not ours: it goes on down.
  s.clear();
  s.send_down(streams::make_message(M_CTL, "other"));
  EXPECT_EQ(s.down_of(M_CTL).size(), 1u);
}

TEST_F(Utftty, FakedInputBecomesUtf8) {
  s.ioctl(TIOCSTI, "\xB0");
  ASSERT_EQ(s.up_of(M_IOCACK).size(), 1u);
  EXPECT_TRUE(s.down_of(M_IOCTL).empty());
  s.clear();
  // B0 A1 is U+4E9C, three bytes in UTF-8, so one ioctl of the user becomes three to the driver.
  // The first keeps the user's id; the acknowledgements of the added ones must not reach the
  // program.
  const unsigned id = s.ioctl(TIOCSTI, "\xA1");
  const auto sent = s.down_of(M_IOCTL);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(hex(sent[0].data + sent[1].data + sent[2].data), "E4 BA 9C");
  EXPECT_EQ(sent[0].ioc.ioc_id, id);
  ASSERT_EQ(s.up_of(M_IOCACK).size(), 1u) << "one acknowledgement for the user's one ioctl";
  EXPECT_EQ(s.up_of(M_IOCACK)[0].ioc.ioc_id, id);
  EXPECT_EQ(hex(s.up_data()), "B0 A1");
}

// EUC-JP to UTF-8 over every code, against glibc's EUC-JP -> UTF-8.
TEST_F(Utftty, DownAgainstGlibc) {
  int same = 0;
  auto check = [&](const std::string& code, bool moduleRow) {
    const std::string mine = down(code);
    const auto peer = strmodtest::glibc("UTF-8", "EUC-JP", code);
    if (moduleRow) return;  // rows the module defines itself (edge cases above)
    if (!peer.ok) {
      EXPECT_EQ(hex(mine), hex(utf8(0xFFFD))) << hex(code);
      return;
    }
    EXPECT_EQ(hex(mine), hex(peer.out)) << hex(code);
    ++same;
  };
  for (unsigned b0 = 0xA1; b0 <= 0xFE; ++b0)
    for (unsigned b1 = 0xA1; b1 <= 0xFE; ++b1) check(bytes({int(b0), int(b1)}), b0 == 0xAD || b0 >= 0xF5);
  for (unsigned b1 = 0xA1; b1 <= 0xDF; ++b1) check(bytes({0x8E, int(b1)}), false);
  for (unsigned b0 = 0xA1; b0 <= 0xFE; ++b0)
    for (unsigned b1 = 0xA1; b1 <= 0xFE; ++b1)
      check(bytes({0x8F, int(b0), int(b1)}), b0 >= 0xF3 || (b0 == 0xA2 && b1 == 0xB7));
  // JIS X 0208 has 6879 characters, JIS X 0212 has 6067 and there are 63 katakana, about 13000 in
  // all, so the floor asks for most of them to agree.
  EXPECT_GT(same, 12000);
}

// Every BMP character to EUC-JP, against glibc's UTF-8 -> EUC-JP.
TEST_F(Utftty, UpAgainstGlibc) {
  int same = 0;
  for (unsigned cp = 0x80; cp <= 0xFFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string code = utf8(cp);
    const std::string mine = up(code);
    const auto peer = strmodtest::glibc("EUC-JP", "UTF-8", code);
    if (peer.ok && peer.out == mine) {
      ++same;
      continue;
    }
    const unsigned char m0 = mine[0];
    // The module's own rows: NEC row 13, the user-defined rows of both
    // planes (private use), JIS X 0212 rows 83 and 84; and YEN SIGN and
    // OVERLINE as "?"; everything glibc cannot place becomes the geta mark.
    const bool own = m0 == 0xAD || (m0 >= 0xF5 && m0 <= 0xFE) ||
                     (m0 == 0x8F && mine.size() == 3 && std::uint8_t(mine[1]) >= 0xF3) || mine == "?";
    if (own) continue;
    // C1 controls: glibc passes them, the module's table has no code.
    if (cp <= 0x9F) {
      EXPECT_EQ(hex(mine), "A2 AE");
      continue;
    }
    // What is left must be unknown to glibc too: a code glibc does have may not turn into another
    // one or into the geta mark.
    EXPECT_FALSE(peer.ok) << std::hex << cp << " " << hex(mine) << " glibc " << hex(peer.out);
    EXPECT_EQ(hex(mine), "A2 AE") << std::hex << cp;
  }
  EXPECT_GT(same, 12000);
}

// A Shift-JIS program on a UTF-8 terminal: sjistty over utftty.
TEST(SjisttyOverUtftty, NoticesKeepBothInStep) {
  strmodtest::install_modules();
  streams::console().clear();
  LeakGuard leaks;
  streams::Stream s;
  // utftty goes in first and so sits next to the driver; sjistty, above it, sends its probe down
  // when pushed and finds utftty there.
  ASSERT_EQ(s.push("utftty"), 0);
  ASSERT_EQ(s.push("sjistty"), 0);
  EXPECT_TRUE(s.down_of(M_CTL).empty()) << "the probe is answered by utftty, not the driver";
  s.clear();

  struct termios raw {};
  raw.c_cflag = CS8;
  raw.c_cc[VMIN] = 1;
  struct termios cooked = raw;
  cooked.c_lflag = ICANON | ISIG;
  const std::string rawBytes(reinterpret_cast<const char*>(&raw), sizeof raw);
  const std::string cookedBytes(reinterpret_cast<const char*>(&cooked), sizeof cooked);

  s.ioctl(TCSETS, rawBytes);
  s.write("\x82\xA0");
  // If utftty alone had gone off, sjistty's EUC-JP form A4 A2 would come out here.
  EXPECT_EQ(hex(s.down_data()), "82 A0") << "both off in raw mode";
  s.clear();
  s.ioctl(TCSETS, cookedBytes);
  s.write("\x82\xA0");
  EXPECT_EQ(hex(s.down_data()), "E3 81 82") << "both on again";
  s.ioctl(0xC507, "");
  s.clear();
  s.write("\x82\xA0");
  EXPECT_EQ(hex(s.down_data()), "82 A0");
  s.ioctl(0xC508, "");
  s.clear();
  s.write("\x82\xA0");
  EXPECT_EQ(hex(s.down_data()), "E3 81 82");
  EXPECT_TRUE(s.down_of(M_CTL).empty());
  EXPECT_TRUE(s.up_of(M_CTL).empty());
  // The text of the first message is read only when the check fails, so the index is never used on
  // an empty console.
  EXPECT_TRUE(streams::console().empty()) << streams::console()[0].text;

  // Input from the UTF-8 terminal reaches the program in Shift-JIS, faked
  // input too, with one acknowledgement per ioctl.
  s.clear();
  // On the way up utftty comes first: E4 BA 9C becomes B0 A1, which sjistty turns into 88 9F.
  s.inject("\xE4\xBA\x9C" "a");
  EXPECT_EQ(hex(s.up_data()), "88 9F 61");
  s.clear();
  s.ioctl(TIOCSTI, "\x88");
  // sjistty turns 88 9F into ioctls for B0 and A1; utftty holds B0 and sends three ioctls once A1
  // is there. The acknowledgements for these steps stay inside the stack, so two are left for two
  // calls.
  s.ioctl(TIOCSTI, "\x9F");
  EXPECT_EQ(s.up_of(M_IOCACK).size(), 2u);
  EXPECT_EQ(hex(s.up_data()), "88 9F");
  EXPECT_EQ(hex(s.down_of(M_IOCTL)[0].data + s.down_of(M_IOCTL)[1].data + s.down_of(M_IOCTL)[2].data),
            "E4 BA 9C");
}

// Shift-JIS written at the head arrives at the driver as the UTF-8 glibc
// makes of it, over every JIS X 0208 character.
TEST(SjisttyOverUtftty, ShiftJisArrivesAsGlibcUtf8) {
  strmodtest::install_modules();
  LeakGuard leaks;
  streams::Stream s;
  ASSERT_EQ(s.push("utftty"), 0);
  ASSERT_EQ(s.push("sjistty"), 0);
  int same = 0;
  for (unsigned b0 = 0x81; b0 <= 0xEF; ++b0) {
    // 0xA1 to 0xDF are single-byte katakana in Shift-JIS, not lead bytes.
    if (b0 >= 0xA0 && b0 <= 0xDF) continue;
    for (unsigned b1 = 0x40; b1 <= 0xFC; ++b1) {
      if (b1 == 0x7F) continue;
      const std::string code = bytes({int(b0), int(b1)});
      const auto peer = strmodtest::glibc("UTF-8", "SHIFT_JIS", code);
      if (!peer.ok) continue;
      s.clear();
      s.write(code);
      EXPECT_EQ(hex(s.down_data()), hex(peer.out)) << hex(code);
      ++same;
    }
  }
  // JIS X 0208 has 6879 characters, so the floor allows fewer than 80 to be missing.
  EXPECT_GT(same, 6800);
}

}  // namespace
