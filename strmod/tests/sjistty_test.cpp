// sjistty: Shift-JIS <-> EUC-JP on the stream, raw and cooked switching,
// faked input, the width request, and both directions against glibc.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/streams/termio.h"
#include "strmod/tests/strmod_test_util.h"

namespace {

using strmodtest::bytes;
using strmodtest::hex;
using strmodtest::LeakGuard;

class Sjistty : public strmodtest::ModuleStream {
 protected:
  void SetUp() override { open("sjistty"); }
};

std::string termios_bytes(bool raw) {
  struct termios t {};
  if (raw) {
    t.c_cflag = CS8;
    t.c_cc[VMIN] = 1;
  } else {
    t.c_iflag = ICRNL;
    t.c_oflag = OPOST;
    t.c_cflag = CS8;
    t.c_lflag = ISIG | ICANON | ECHO;
    t.c_cc[VMIN] = 4;  // VEOF in cooked mode
  }
  return std::string(reinterpret_cast<const char*>(&t), sizeof t);
}

std::string termio_bytes(bool raw) {
  struct termio t {};
  t.c_cflag = CS8;
  t.c_cc[VMIN] = 1;
  if (!raw) t.c_lflag = ICANON;
  return std::string(reinterpret_cast<const char*>(&t), sizeof t);
}

TEST(SjisttyOpen, ProbesAndSetsTheWidths) {
  strmodtest::install_modules();
  LeakGuard leaks;
  streams::Stream s;
  ASSERT_EQ(s.push("sjistty"), 0);
  ASSERT_EQ(s.down.size(), 2u);
  EXPECT_EQ(s.down[0].type, M_CTL);
  EXPECT_EQ(hex(s.down[0].data), "01 00 43 4A");  // CONV_PEER_PROBE, host order
  EXPECT_EQ(s.down[1].type, M_IOCTL);
  EXPECT_EQ(s.down[1].ioc.ioc_cmd, 0xC501);
  EXPECT_EQ(s.down[1].ioc.ioc_count, 8u);
  EXPECT_EQ(hex(s.down[1].data), "01 02 01 02 01 02 01 02");
  EXPECT_TRUE(s.up.empty()) << "the width acknowledgement is consumed";
}

TEST(SjisttyOpen, RefusedWidthIsWarned) {
  strmodtest::install_modules();
  streams::console().clear();
  LeakGuard leaks;
  streams::Stream s;
  s.refuse.insert(0xC501);
  ASSERT_EQ(s.push("sjistty"), 0);
  EXPECT_TRUE(s.up.empty());
  ASSERT_EQ(streams::console().size(), 1u);
  EXPECT_EQ(streams::console()[0].text, "PCK CSWIDTH setting failed.");
  EXPECT_EQ(streams::console()[0].level, CE_WARN);
}

TEST_F(Sjistty, Conversions) {
  const struct {
    std::string sjis, euc;
    const char* why;
  } cases[] = {
      {"A\x82\xA0", "A\xA4\xA2", "hiragana"},
      {"\xB1", "\x8E\xB1", "half-width katakana"},
      {"\xFA\x54", "\xA2\xCC", "IBM NOT SIGN lies in JIS X 0208"},
      {"\xFA\x5B", "\xA2\xE8", "IBM BECAUSE lies in JIS X 0208"},
      {"\xFA\x40", "\x8F\xF3\xF3", "IBM extension"},
      {"\xED\x40", "\x8F\xD4\xE3", "NEC-selected row, as 0xFA5C"},
      {"\xF0\x40", "\xF5\xA1", "user-defined"},
      {"\xF5\x40", "\x8F\xF5\xA1", "user-defined, JIS X 0212 rows"},
      {"\xEB\x40", "\xEB\x40", "no characters there"},
      {"\x82\x0A", "\x82\x0A", "invalid trail: both bytes pass"},
      {"\x80\xA0\xFD", "\x80\xA0\xFD", "single bytes that start nothing"},
  };
  for (const auto& c : cases) EXPECT_EQ(hex(down(c.sjis)), hex(c.euc)) << c.why;
  const struct {
    std::string euc, sjis;
    const char* why;
  } ups[] = {
      {"A\xA4\xA2", "A\x82\xA0", "hiragana"},
      {"\x8E\xB1", "\xB1", "half-width katakana"},
      {"\x8F\xF3\xF3", "\xFA\x40", "IBM extension"},
      {"\x8F\xB0\xA1", "\x81\xAC", "JIS X 0212 without an IBM form"},
      {"\x8F\xF5\xA1", "\xF5\x40", "JIS X 0212 user-defined"},
      {"\xA4\x41", "\xA4\x41", "bad second byte: copied"},
  };
  for (const auto& c : ups) EXPECT_EQ(hex(up(c.euc)), hex(c.sjis)) << c.why;
}

TEST_F(Sjistty, EverySplitGivesTheWholeResult) {
  const std::string sjis = "a\x82\xA0\xB1\xFA\x40\xF0\x40\xED\x40" "b\x88\x9F";
  strmodtest::expect_every_split_same(sjis, [&](const std::string& t, const std::vector<std::size_t>& at) {
    return down(t, at);
  });
  const std::string euc = "a\xA4\xA2\x8E\xB1\x8F\xF3\xF3\x8F\xB0\xA1" "b\xB0\xA1";
  strmodtest::expect_every_split_same(euc, [&](const std::string& t, const std::vector<std::size_t>& at) {
    return up(t, at);
  });
}

TEST_F(Sjistty, SharedBlocksAreCopiedBeforeRewriting) {
  mblk_t* mp = streams::make_message(M_DATA, "\xA4\xA2");
  mblk_t* other = dupb(mp);  // another holder of the same data block
  s.send_up(mp);
  EXPECT_EQ(hex(s.up_data()), "82 A0");
  EXPECT_EQ(hex(std::string(reinterpret_cast<char*>(other->b_rptr), MBLKL(other))), "A4 A2");
  freemsg(other);
}

// The read side without a block, for a shared block to copy and for a
// resumed character: one warning, the system's text as it stands.
TEST_F(Sjistty, ReadSideWithoutABlockWarns) {
  for (bool resumed : {false, true}) {
    SCOPED_TRACE(resumed ? "resumed character" : "shared block");
    if (resumed) up("\xA4");  // a lead byte held for the next message
    mblk_t* mp = streams::make_message(M_DATA, resumed ? "\xA2" : "\xA4\xA2");
    mblk_t* other = resumed ? nullptr : dupb(mp);
    s.clear();
    streams::console().clear();
    streams::fail_allocation(1);
    s.send_up(mp);
    streams::fail_allocation(0);
    EXPECT_EQ(s.up_data(), "");
    ASSERT_EQ(streams::console().size(), 1u);
    EXPECT_EQ(streams::console()[0].text, "E2S: ktxallocb() failed.");
    EXPECT_EQ(streams::console()[0].level, CE_WARN);
    if (other) freemsg(other);
  }
}

TEST_F(Sjistty, RawAndCookedSettingsSwitchConversion) {
  for (int cmd : {TCSETS, TCSETSW, TCSETSF}) {
    s.ioctl(cmd, termios_bytes(true));
    EXPECT_EQ(down("\x82\xA0"), "\x82\xA0") << cmd << " raw";
    s.ioctl(cmd, termios_bytes(false));
    EXPECT_EQ(down("\x82\xA0"), "\xA4\xA2") << cmd << " cooked";
  }
  for (int cmd : {TCSETA, TCSETAW, TCSETAF}) {
    s.ioctl(cmd, termio_bytes(true));
    EXPECT_EQ(down("\x82\xA0"), "\x82\xA0") << cmd << " raw";
    s.ioctl(cmd, termio_bytes(false));
    EXPECT_EQ(down("\x82\xA0"), "\xA4\xA2") << cmd << " cooked";
  }
  // The settings ioctl itself goes down to the driver.
  s.clear();
  s.ioctl(TCSETS, termios_bytes(true));
  EXPECT_EQ(s.down_of(M_IOCTL).size(), 1u);
  // A settings ioctl without its data is passed on, not read.
  s.ioctl(TCSETS, termios_bytes(false));
  s.clear();
  s.ioctl(TCSETS, "");
  EXPECT_EQ(down("\x82\xA0"), "\xA4\xA2");
}

TEST_F(Sjistty, ForcedOffIgnoresSettingsUntilForcedOn) {
  s.ioctl(0xC507, "");
  s.ioctl(TCSETS, termios_bytes(false));
  EXPECT_EQ(down("\x82\xA0"), "\x82\xA0");
  s.ioctl(TCSETS, termios_bytes(true));
  EXPECT_EQ(down("\x82\xA0"), "\x82\xA0");
  s.ioctl(0xC508, "");
  EXPECT_EQ(down("\x82\xA0"), "\xA4\xA2");
  s.ioctl(TCSETS, termios_bytes(true));
  EXPECT_EQ(down("\x82\xA0"), "\x82\xA0");
}

TEST_F(Sjistty, FakedInputBecomesEucJp) {
  const unsigned first = s.ioctl(TIOCSTI, "\x88");
  ASSERT_EQ(s.up_of(M_IOCACK).size(), 1u) << "the held lead byte is acknowledged at once";
  EXPECT_EQ(s.up_of(M_IOCACK)[0].ioc.ioc_id, first);
  EXPECT_TRUE(s.down_of(M_IOCTL).empty());
  s.clear();
  const unsigned second = s.ioctl(TIOCSTI, "\x9F");
  const auto sent = s.down_of(M_IOCTL);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].ioc.ioc_cmd, TIOCSTI);
  EXPECT_EQ(hex(sent[0].data), "B0");
  EXPECT_EQ(hex(sent[1].data), "A1");
  EXPECT_EQ(sent[0].ioc.ioc_id, second);
  EXPECT_NE(sent[1].ioc.ioc_id, second);
  // One acknowledgement for the one ioctl the user made; the faked bytes
  // come back up through the read side as Shift-JIS.
  ASSERT_EQ(s.up_of(M_IOCACK).size(), 1u);
  EXPECT_EQ(s.up_of(M_IOCACK)[0].ioc.ioc_id, second);
  EXPECT_EQ(hex(s.up_data()), "88 9F");
  // Without data the ioctl is passed on untouched.
  s.clear();
  s.ioctl(TIOCSTI, "");
  EXPECT_EQ(s.down_of(M_IOCTL).size(), 1u);
}

TEST_F(Sjistty, FlushDropsHeldCharacters) {
  down("\x88");
  up("\xB0");
  s.send_down(streams::make_message(M_FLUSH, std::string(1, char(FLUSHRW))));
  EXPECT_EQ(hex(down("A")), "41");
  EXPECT_EQ(hex(up("B")), "42");
}

// Shift-JIS to EUC-JP over every two-byte code, against glibc's CP932 ->
// EUC-JP-MS.
TEST_F(Sjistty, DownAgainstGlibc) {
  int same = 0;
  for (unsigned b0 = 0x81; b0 <= 0xFC; ++b0) {
    if (b0 >= 0xA0 && b0 <= 0xDF) continue;
    for (unsigned b1 = 0x40; b1 <= 0xFC; ++b1) {
      if (b1 == 0x7F) continue;
      const std::string code = bytes({int(b0), int(b1)});
      const std::string mine = down(code);
      const auto peer = strmodtest::glibc("EUC-JP-MS", "CP932", code);
      if (!peer.ok) {
        // glibc has no character there: the module's arithmetic gives the
        // JIS cell of the code (or passes it), never more than 3 bytes.
        EXPECT_LE(mine.size(), 3u) << hex(code);
        continue;
      }
      // The Roman numerals, NUMERO, TELEPHONE and the circled ideographs of
      // the IBM rows (and their NEC-selected copies): the module takes them
      // to JIS X 0212's user-defined rows like the rest of the IBM
      // extension, glibc to NEC row 13 of JIS X 0208.
      if (peer.out.size() == 2 && std::uint8_t(peer.out[0]) == 0xAD && mine.size() == 3 &&
          std::uint8_t(mine[0]) == 0x8F && (b0 == 0xFA || b0 == 0xEE || b0 == 0xED))
        continue;
      // NEC row 13 symbols that JIS X 0208 has as well: the arithmetic keeps
      // them in row 13, glibc gives the JIS X 0208 cell.
      if (b0 == 0x87 && mine.size() == 2 && std::uint8_t(mine[0]) == 0xAD && peer.out.size() == 2) continue;
      EXPECT_EQ(hex(mine), hex(peer.out)) << hex(code);
      ++same;
    }
  }
  EXPECT_GT(same, 9000);
}

// EUC-JP to Shift-JIS over every EUC-JP-MS code, against glibc's EUC-JP-MS
// -> CP932.
TEST_F(Sjistty, UpAgainstGlibc) {
  int same = 0, geta = 0;
  auto check = [&](const std::string& code) {
    const std::string mine = up(code);
    const auto peer = strmodtest::glibc("CP932", "EUC-JP-MS", code);
    if (peer.ok && peer.out == mine) {
      ++same;
    } else if (code[0] == '\x8F' && mine == "\x81\xAC") {
      ++geta;  // JIS X 0212 outside the IBM extension: the geta mark
    } else if (!peer.ok) {
      // glibc has no such character: the module's arithmetic only.
    } else if (code[0] == '\x8F' && mine.size() == 2 && mine[0] == '\xFA' && peer.out[0] == '\x87') {
      // The Roman numerals, NUMERO, TELEPHONE and circled ideographs of the
      // IBM extension: the table gives their IBM code, glibc the NEC one.
    } else if (code[0] == '\xAD' && mine.size() == 2 && mine[0] == '\x87') {
      // NEC row 13 symbols JIS X 0208 has too: the arithmetic keeps row 13
      // (0x87..), glibc gives the JIS X 0208 code.
    } else {
      ADD_FAILURE() << hex(code) << " -> " << hex(mine) << " glibc " << hex(peer.out);
    }
  };
  for (unsigned b0 = 0xA1; b0 <= 0xFE; ++b0)
    for (unsigned b1 = 0xA1; b1 <= 0xFE; ++b1) check(bytes({int(b0), int(b1)}));
  for (unsigned b1 = 0xA1; b1 <= 0xDF; ++b1) check(bytes({0x8E, int(b1)}));
  for (unsigned b0 = 0xA1; b0 <= 0xFE; ++b0)
    for (unsigned b1 = 0xA1; b1 <= 0xFE; ++b1) check(bytes({0x8F, int(b0), int(b1)}));
  EXPECT_GT(same, 9000);
  EXPECT_GT(geta, 5000);
}

}  // namespace
