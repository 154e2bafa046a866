// libmorvane and libtivra driven by a test server that answers in unusual or
// hostile ways: lists closed while a key waits on them, endless call-mes,
// texts that announce more than they hold or more than the wire allows.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cs/morvane.h"
#include "cs/tests/morvane_fixture.h"
#include "cs/tests/server_fixture.h"
#include "cs/tivra.h"

using cstest::KeyInput;
using cstest::Keys;
using cstest::logValue;
using cstest::records;
using cstest::TestServer;

namespace {

// Keeps libtivra loaded: libmorvane finds it by name only.
void* volatile gTransport = reinterpret_cast<void*>(&csif_open);

class Hostile : public cstest::MorvaneFixture {
 protected:
  void SetUp() override {
    MorvaneFixture::SetUp();
    // Two-key bindings on a list and on a list field, and nothing on "c".
    tree.put("C/alpha/keybind",
             "xy I{*:convert}\n"
             "pq S{*:convert}\n"
             "pq M/S{*:convert}\n");
  }
  // The list the first key brings up.
  cs_selinfo showList(int s) {
    KeyInput a(Keys{{'a'}});
    std::vector<ci_result*> out = records(ci_put(0, s, a.get()));
    EXPECT_FALSE(out.empty());
    if (out.empty()) return {};
    const cs_result& r = out[0]->body.result;
    return r.type == CS_RES_SELECT ? r.body.select.sel : r.body.misc.fields[0].body.select.sel;
  }
};

// "c" chooses item 3 and waits in the queue; the next key must show the
// list locally, which sends the queue first, and the server's answer closes
// the list.  The key that came too late finds no region.
TEST_F(Hostile, ListClosedByTheAnswerToAQueuedLabel) {
  struct Case {
    const char* name;
    const char* script;
    int regionType;
    int regionId;
    unsigned short second;
  };
  const char* list = "cmd results=select:A|B|C|D|E|F|G|H|I|J|K|L\n";
  const char* field = "cmd results=misc-select:A|B|C|D|E|F|G|H|I|J|K|L\n";
  const Case cases[] = {
      {"digit label on a list", "cmd results=end-select:3\n", CS_REGION_SELECT, 3, '1'},
      {"two-key binding on a list", "cmd results=end-select:3\n", CS_REGION_SELECT, 3, 'p'},
      {"digit label on a field", "cmd results=end-misc:4\n", CS_REGION_MISC, 4, '1'},
      {"two-key binding on a field", "cmd results=end-misc:4\n", CS_REGION_MISC, 4, 'p'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool misc = c.regionType == CS_REGION_MISC;
    TestServer alpha(21, std::string(misc ? field : list) + c.script + "cmd\n", "ALPHA");
    int s = openSession();
    ASSERT_NE(s, 0);
    cs_selinfo shown = showList(s);
    KeyInput keys(Keys{{'c'}, {c.second}}, c.regionType, c.regionId);
    keys.selection(shown);
    if (misc) keys.field(CS_REGION_SELECT, 1);
    std::vector<ci_result*> out = records(ci_put(0, s, keys.get()));
    std::string line = alpha.calls("cmd").back();
    EXPECT_EQ(logValue(line, "requests"), "2") << line;
    EXPECT_NE(line.find("func=4896 keys=99:0"), std::string::npos) << line;
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]->status, 0);  // the answer that closed the list
    EXPECT_EQ(out[1]->kind, CI_RES_KEY);
    EXPECT_EQ(out[1]->status, CS_BAD_REQUEST);

    // Gone for good: the next key aimed at it is a bad request too.
    KeyInput late(Keys{{'d'}}, c.regionType, c.regionId);
    late.selection(shown);
    if (misc) late.field(CS_REGION_SELECT, 1);
    out = records(ci_put(0, s, late.get()));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back()->status, CS_BAD_REQUEST);
    closeSession(s);
  }
}

// The answer to the queued label sends the field's list again, so the
// field's region is rebuilt while its first label digit is being kept.
TEST_F(Hostile, FieldRebuiltWhileADigitWaits) {
  TestServer alpha(21, "cmd results=misc-select:A|B|C|D|E|F|G|H|I|J|K|L\n", "ALPHA");
  int s = openSession();
  cs_selinfo shown = showList(s);
  KeyInput keys(Keys{{'c'}, {'1'}}, CS_REGION_MISC, 4);
  keys.selection(shown).field(CS_REGION_SELECT, 1);
  std::vector<ci_result*> out = records(ci_put(0, s, keys.get()));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1]->status, 0);
  EXPECT_EQ(out[1]->body.result.type, CS_RES_MISC);  // the local show
  size_t calls = alpha.calls("cmd").size();

  KeyInput two(Keys{{'2'}}, CS_REGION_MISC, 4);
  two.selection(shown).field(CS_REGION_SELECT, 1);
  ci_put(0, s, two.get());
  ASSERT_EQ(alpha.calls("cmd").size(), calls + 1);
  std::string line = alpha.calls("cmd").back();
  EXPECT_NE(line.find("func=4896 keys=49:0+50:0 data=0 sel=1/12/12"), std::string::npos) << line;
}

// Runs `work` on a thread with a stack of `bytes`, as a front end's input
// thread may have.
void onSmallStack(std::size_t bytes, const std::function<void()>& work) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, bytes);
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&work)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// Every answer asks to be called again with a request: the client answers
// 128 of them within one ci_put, then gives up with status 3.
TEST_F(Hostile, EndlessCallmesEndInAFailedCall) {
  TestServer alpha(21, "cmd results=interm:x,callme-req:0x55\n", "ALPHA");
  int s = openSession();
  ASSERT_NE(s, 0);
  std::vector<ci_result*> out;
  onSmallStack(1 << 20, [&] {
    KeyInput k(Keys{{'k'}});
    out = records(ci_put(0, s, k.get()));
  });
  EXPECT_EQ(alpha.calls("cmd").size(), 1u + 128u);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out.front()->status, 0);
  EXPECT_EQ(out.front()->body.result.type, CS_RES_INTERM);
  EXPECT_EQ(out.back()->kind, CI_RES_KEY);
  EXPECT_EQ(out.back()->status, CS_CALL_FAILED);
}

// Each answer asks for 2,000 control calls before one command call: the
// controls count against the same bound as the commands, so one key costs
// the server at most 128 calls on its behalf, then fails with status 3.
TEST_F(Hostile, ControlCallmesShareTheCallBound) {
  std::string results = "cmd results=interm:x";
  for (int i = 0; i < 2000; ++i) results += ",callme-ctl:16";
  TestServer alpha(21, results + ",callme-req:0x55\n", "ALPHA");
  int s = openSession();
  ASSERT_NE(s, 0);
  const std::size_t opening = alpha.calls("ctl").size();  // the session's settings
  KeyInput k(Keys{{'k'}});
  std::vector<ci_result*> out = records(ci_put(0, s, k.get()));
  EXPECT_EQ(alpha.calls("cmd").size(), 1u);
  EXPECT_EQ(alpha.calls("ctl").size(), opening + 128u);
  ASSERT_GE(out.size(), 2u);
  EXPECT_LE(out.size(), 1u + 128u + 2u);  // the text, the controls, the ending
  EXPECT_EQ(out.front()->body.result.type, CS_RES_INTERM);
  EXPECT_EQ(out.back()->kind, CI_RES_KEY);
  EXPECT_EQ(out.back()->status, CS_CALL_FAILED);

  // The next key has its own bound.
  out = records(ci_put(0, s, k.get()));
  EXPECT_EQ(alpha.calls("ctl").size(), opening + 256u);
  EXPECT_EQ(out.back()->status, CS_CALL_FAILED);
  closeSession(s);
}

// Kilobytes of this process: the resident size now and its peak.
long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return -1;
}

// The peak resident growth in KiB while `work` runs.
long peakGrowthKb(const std::function<void()>& work) {
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from now
  long before = statusKb("VmRSS:");
  work();
  return statusKb("VmHWM:") - before;
}

// One datagram of 1,622 empty texts (64,888 bytes): each announcing the
// most a text may hold costs what the datagram holds, each announcing more
// fails the decoding; so does a text longer than the wire allows.
TEST_F(Hostile, AnnouncedTextsCostWhatTheDatagramHolds) {
  struct Case {
    const char* forge;
    int status;
    std::size_t texts;
  };
  const Case cases[] = {
      {"announce:1622:65536", CS_CALL_FAILED, 0},
      {"announce:1622:4096", 0, 1622},
      {"overlong:4097", CS_CALL_FAILED, 0},
      {"overlong:4096", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forge);
    TestServer alpha(21, std::string("cmd forge=") + c.forge + "\n", "ALPHA");
    int s = openSession();
    ASSERT_NE(s, 0);
    KeyInput k(Keys{{'k'}});
    std::vector<ci_result*> out;
    long growth = peakGrowthKb([&] { out = records(ci_put(0, s, k.get())); });
    std::printf("%s: resident peak grew by %ld KiB\n", c.forge, growth);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->status, c.status);
    std::size_t texts = 0;
    for (const cs_result* r = c.status == 0 ? &out[0]->body.result : nullptr; r != nullptr;
         r = r->next)
      texts += r->type == CS_RES_TEXT;
    EXPECT_EQ(texts, c.texts);
    EXPECT_LT(growth, 4096);
    closeSession(s);
  }
}

}  // namespace
