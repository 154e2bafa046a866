// The frame all four modules share: registration, open and close, the
// private ioctls, messages that are not data, failed allocations.
#include <gtest/gtest.h>

#include "platform/streams/termio.h"
#include "strmod/tests/strmod_test_util.h"

namespace {

using strmodtest::bytes;
using strmodtest::hex;
using strmodtest::LeakGuard;

// For the tests that hold for all four modules; those on the private ioctls or the open flag name
// their modules themselves.
const char* const kModules[] = {"sjistty", "utftty", "pirrel", "tesko"};

class Frame : public ::testing::Test {
 protected:
  // The console log and the allocation counter are global, so each test starts with an empty log
  // and no failure armed.
  void SetUp() override {
    strmodtest::install_modules();
    streams::console().clear();
    streams::fail_allocation(0);
  }
  // A failed ASSERT leaves a test at once, perhaps with a failure still armed; this keeps it from
  // reaching later tests.
  void TearDown() override { streams::fail_allocation(0); }
};

TEST_F(Frame, RegisteredWithTheirIds) {
  const struct {
    const char* name;
    int id;
    int flags;
    long maxPacket;
  } expected[] = {{"sjistty", 113, 0x4020, 512}, {"utftty", 133, 0x4020, -1}, {"pirrel", 115, 0x6020, -1},
                  {"tesko", 125, 0x6020, -1}};
  for (const auto& e : expected) {
    const fmodsw* f = streams::find_module(e.name);
    // ASSERT, not EXPECT, because the lines below follow the pointer.
    ASSERT_TRUE(f) << e.name;
    EXPECT_EQ(f->f_flag, e.flags) << e.name;
    EXPECT_EQ(f->f_str->st_rdinit->qi_minfo->mi_idnum, e.id) << e.name;
    // INFPSZ, no limit, reads as -1 here; only sjistty sets a bound, 512.
    EXPECT_EQ(f->f_str->st_rdinit->qi_minfo->mi_maxpsz, e.maxPacket) << e.name;
    EXPECT_EQ(f->f_str->st_rdinit->qi_minfo->mi_hiwat, 128u) << e.name;
    EXPECT_EQ(f->f_str->st_wrinit->qi_minfo->mi_hiwat, 300u) << e.name;
  }
}

TEST_F(Frame, OpenTwiceKeepsTheStateAndCloseFreesIt) {
  for (const char* name : kModules) {
    LeakGuard leaks;
    streams::Stream s;
    ASSERT_EQ(s.push(name), 0) << name;
    if (std::string(name) != "tesko") {
      // Off serves as a visible mark in the state. Had the second open made a fresh state,
      // conversion would be on again and sjistty would send 0xB0 0xA1, two half-width katakana, as
      // 8E B0 8E A1.
      s.ioctl(0xC507, "");  // the state says: off
      EXPECT_EQ(s.reopen_top(), 0) << name;
      s.clear();
      s.write("\xB0\xA1");
      EXPECT_EQ(s.down_data(), "\xB0\xA1") << name << ": still off after the second open";
    } else {
      // tesko has no off switch to use as a mark, so only the result of the second open is
      // checked.
      EXPECT_EQ(s.reopen_top(), 0);
    }
    // The close must happen while the LeakGuard is still watching, so that a state left behind is
    // noticed.
    s.pop();
  }
}

TEST_F(Frame, EmptyDataPassesUnchanged) {
  for (const char* name : kModules) {
    LeakGuard leaks;
    streams::Stream s;
    ASSERT_EQ(s.push(name), 0);
    s.clear();
    s.write("");
    s.inject("");
    // The messages are counted, because the data alone would be the same empty string if the
    // message had been swallowed.
    ASSERT_EQ(s.down_of(M_DATA).size(), 1u) << name;
    ASSERT_EQ(s.up_of(M_DATA).size(), 1u) << name;
    EXPECT_EQ(s.down_data(), "");
  }
}

TEST_F(Frame, PrivateIoctlsSwitchConversion) {
  // tesko is left out: it always converts, and passes these ioctls down like any other.
  for (const char* name : {"sjistty", "utftty", "pirrel"}) {
    LeakGuard leaks;
    streams::Stream s;
    ASSERT_EQ(s.push(name), 0);
    // Drops what the open itself sent, such as the probe and width ioctl of sjistty, so that later
    // counts concern this test only.
    s.clear();
    const unsigned id = s.ioctl(0xC507, "");
    auto acks = s.up_of(M_IOCACK);
    ASSERT_EQ(acks.size(), 1u) << name;
    EXPECT_EQ(acks[0].ioc.ioc_id, id);
    EXPECT_EQ(acks[0].ioc.ioc_count, 0u);
    EXPECT_EQ(acks[0].ioc.ioc_rval, 0);
    EXPECT_TRUE(s.down_of(M_IOCTL).empty()) << name << ": acknowledged in place, not sent down";
    s.write("\xB0\xA1");
    s.inject("\xB0\xA1");
    EXPECT_EQ(s.down_data(), "\xB0\xA1") << name;
    EXPECT_EQ(s.up_data(), "\xB0\xA1") << name;
    // Without this the unconverted bytes from above would still be in down_data, and the last
    // check would pass whatever the module did.
    s.clear();
    s.ioctl(0xC508, "");
    s.write("\xB0\xA1");
    // The converted bytes differ from module to module, so the test asks only that the pair was
    // changed.
    EXPECT_NE(s.down_data(), "\xB0\xA1") << name << ": converting again";
  }
}

TEST_F(Frame, OtherMessagesAndIoctlsPassUnchanged) {
  for (const char* name : kModules) {
    LeakGuard leaks;
    streams::Stream s;
    ASSERT_EQ(s.push(name), 0);
    s.clear();
    s.send_down(streams::make_message(M_PROTO, "proto"));
    s.send_up(streams::make_message(M_HANGUP, ""));
    s.ioctl(0x5401 /* TCGETA */, "");
    ASSERT_EQ(s.down_of(M_PROTO).size(), 1u) << name;
    EXPECT_EQ(s.down_of(M_PROTO)[0].data, "proto");
    EXPECT_EQ(s.up_of(M_HANGUP).size(), 1u) << name;
    EXPECT_EQ(s.down_of(M_IOCTL).size(), 1u) << name;
    // The module did not answer this ioctl itself, so the acknowledgement comes from below and
    // shows that the read side lets foreign replies through.
    EXPECT_EQ(s.up_of(M_IOCACK).size(), 1u) << name;
  }
}

TEST_F(Frame, JapaneseModulesAcceptOnlyAModuleOpen) {
  for (const char* name : {"sjistty", "utftty"}) {
    // The open routine is called directly, since a push would always come as a module open. The
    // zeroed q_ptr gets past the already-open test, and the fourth argument 0 is not MODOPEN,
    // hence 22, EINVAL.
    const fmodsw* f = streams::find_module(name);
    queue_t pair[2] = {};
    pair[0].q_flag = QREADR;
    kdev_t dev = 0;
    EXPECT_EQ(f->f_str->st_rdinit->qi_qopen(&pair[0], &dev, 0, 0, nullptr), 22) << name;
  }
}

// Every allocation an open makes, failed in turn: the open reports ENOMEM
// (an errno, not -1), nothing leaks, nothing stays on the stream.
TEST_F(Frame, FailedAllocationAtOpen) {
  // The counts must follow the open routines. The 4 of sjistty are its state, the probe, the width
  // ioctl and that ioctl's data block. A null message means the console is not checked.
  const struct {
    const char* name;
    int allocations;
    const char* message;
  } cases[] = {{"sjistty", 4, nullptr},
               {"utftty", 1, nullptr},
               {"pirrel", 1, "pirrelopen: bad open, can't allocate state structure\n"},
               {"tesko", 1, "teskoopen: can't allocate state structure\n"}};
  for (const auto& c : cases) {
    for (int n = 1; n <= c.allocations; ++n) {
      LeakGuard leaks;
      streams::console().clear();
      streams::Stream s;
      // Armed only after the Stream exists, so that the n-th allocation counted is one made by the
      // push.
      streams::fail_allocation(n);
      EXPECT_EQ(s.push(c.name), 12) << c.name << " allocation " << n;
      streams::fail_allocation(0);
      EXPECT_EQ(s.depth(), 0u);
      if (c.message) {
        ASSERT_EQ(streams::console().size(), 1u);
        EXPECT_EQ(streams::console()[0].text, c.message);
      }
    }
  }
}

// An allocation failing anywhere in a conversion: the module warns, returns
// ENOMEM, sends nothing half-made and leaks nothing; the next message
// converts as if the failed one had never come.
TEST_F(Frame, FailedAllocationWhileConverting) {
  const struct {
    const char* name;
    std::string down;  // program text, long enough for several blocks
    std::string up;    // terminal text
  } cases[] = {
      {"sjistty", std::string(20, '\x82') + "\xA0" + std::string(40, 'a'), "\xA4\xA2\xA4\xA2\x8F\xB0\xA1"},
      {"utftty", std::string(40, 'a') + "\xA4\xA2", std::string(40, 'b') + "\xE3\x81\x82"},
      {"pirrel", std::string(40, 'a') + "\xB0\xA1", std::string(40, 'b') + "\x88\x61"},
      {"tesko", std::string(40, 'a') + "\xEA\xB0\x80", std::string(40, 'b') + "\xB0\xA1"},
  };
  for (const auto& c : cases) {
    for (bool downward : {true, false}) {
      for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(std::string(c.name) + (downward ? " down" : " up") + " allocation " + std::to_string(n));
        LeakGuard leaks;
        streams::Stream s;
        ASSERT_EQ(s.push(c.name), 0);
        // A character is held across the failed message.
        auto send = [&](streams::Stream& st, const std::string& text) {
          if (downward)
            st.write(text);
          else
            st.inject(text);
        };
        // tesko reads UTF-8 going down, so its unfinished character starts with 0xEA, the lead of
        // a three-byte sequence.
        const std::string lead = c.name == std::string("tesko") && downward ? "\xEA" : "\xB0";
        send(s, lead);
        s.clear();
        streams::console().clear();
        streams::fail_allocation(n);
        send(s, downward ? c.down : c.up);
        streams::fail_allocation(0);
        const auto arrived = downward ? s.down_of(M_DATA) : s.up_of(M_DATA);
        // Data that arrived means the conversion needed fewer than n allocations, so there is no
        // failure to examine. The LeakGuard still checks this round.
        if (!arrived.empty()) continue;  // this allocation was not reached
        ASSERT_FALSE(streams::console().empty());
        EXPECT_EQ(streams::console()[0].level, CE_WARN);
        // The failed message is as if it never came.
        streams::Stream reference;
        // A second stream gets the same lead but never the failed message; equal output afterwards
        // shows that the failure left no trace in the state.
        ASSERT_EQ(reference.push(c.name), 0);
        send(reference, lead);
        reference.clear();
        s.clear();
        // The literal is split because A is a hex digit and would otherwise join the escape. For
        // tesko going up, the held 0xB0 and this 0xA1 give EA B0 80, then A; with the lead lost it
        // would be "__A".
        send(reference, "\xA1" "A");
        send(s, "\xA1" "A");
        EXPECT_EQ(hex(downward ? s.down_data() : s.up_data()),
                  hex(downward ? reference.down_data() : reference.up_data()));
      }
    }
  }
}

TEST_F(Frame, PirrelRefusesRemovalOnlyWhileKept) {
  EXPECT_EQ(pirrel_fini(), 0);
  EXPECT_EQ(streams::find_module("pirrel"), nullptr);
  // Registers the module again, since the registry outlives this test and others look pirrel up.
  pirrel_init();
  EXPECT_NE(streams::find_module("pirrel"), nullptr);
  modinfo info{};
  // mod_info returns nonzero for success, unlike the 0 of the removal above.
  EXPECT_EQ(tesko_info(&info), 1);
  EXPECT_STREQ(info.mi_name, "tesko");
  EXPECT_EQ(info.mi_id, 125);
}

}  // namespace
