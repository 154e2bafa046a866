// libmorvane end to end: sessions, key dispatch, local selection and server
// switching against the test conversion server and rpcbind, inside the
// namespace the test script sets up.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cs/morvane.h"
#include "cs/tests/morvane_fixture.h"
#include "cs/tests/server_fixture.h"
#include "cs/tivra.h"

using cstest::logValue;
using cstest::TestServer;

namespace {

// Keeps libtivra loaded: libmorvane finds it by name only.
void* volatile gTransport = reinterpret_cast<void*>(&csif_open);

using cstest::Key;
using cstest::KeyInput;
using cstest::Keys;
using cstest::narrow;
using cstest::records;
using Morvane = cstest::MorvaneFixture;

TEST_F(Morvane, OpenSendsTheSettingsAndThreePlainKeysMakeOneCall) {
  TestServer alpha(21, "", "ALPHA");
  ci_open_result* opened = nullptr;
  int s = openSession(0, &opened);
  ASSERT_NE(s, 0);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->kind, CI_OPEN_OK);
  EXPECT_EQ(opened->server_id, 1);
  EXPECT_STREQ(opened->info.name, "ALPHA");
  std::vector<std::string> opens = alpha.calls("open");
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(logValue(opens[0], "client"), "front");
  EXPECT_EQ(logValue(opens[0], "values"), "1,2,3");
  std::vector<std::string> controls = alpha.calls("ctl");
  ASSERT_EQ(controls.size(), 2u);
  EXPECT_EQ(logValue(controls[0], "cmd"), "17");
  EXPECT_EQ(logValue(controls[0], "value"), "roman");
  EXPECT_EQ(logValue(controls[1], "value"), "3");

  KeyInput keys(Keys{{'a'}, {'b'}, {'c'}});
  std::vector<ci_result*> out = records(ci_put(0, s, keys.get()));
  ASSERT_EQ(alpha.calls("cmd").size(), 1u);
  EXPECT_EQ(logValue(alpha.calls("cmd")[0], "requests"), "3");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]->kind, CI_RES_KEY);
  EXPECT_EQ(out[0]->status, 0);
  EXPECT_EQ(out[0]->body.result.type, CS_RES_INTERM);
  EXPECT_EQ(narrow(out[0]->body.result.body.interm.text), "abc");
}

TEST_F(Morvane, CallmeSplitsTheResultsIntoThreeRecords) {
  TestServer alpha(21,
                   "cmd results=interm:x,callme-ctl:272,select:a|b|c\n"
                   "cmd results=interm:y,callme-req:0x55\n"
                   "cmd results=text:after\n",
                   "ALPHA");
  int s = openSession();
  ASSERT_NE(s, 0);
  KeyInput key(Keys{{'k'}});
  std::vector<ci_result*> out = records(ci_put(0, s, key.get()));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0]->kind, CI_RES_KEY);
  EXPECT_EQ(narrow(out[0]->body.result.body.interm.text), "x");
  EXPECT_EQ(out[0]->body.result.next, nullptr);
  EXPECT_EQ(out[1]->kind, CI_RES_CONTROL);
  EXPECT_EQ(out[1]->status, 0);
  EXPECT_EQ(out[2]->kind, 0);
  EXPECT_EQ(out[2]->status, 0);
  ASSERT_EQ(out[2]->body.result.type, CS_RES_SELECT);
  EXPECT_EQ(std::memcmp(out[2]->body.result.body.select.items.data, "a\0b\0c\0", 6), 0);

  // A callme holding a request: a second command call within the same
  // ci_put, whose results must not free those of the first.
  out = records(ci_put(0, s, key.get()));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(narrow(out[0]->body.result.body.interm.text), "y");
  EXPECT_EQ(out[1]->kind, CI_RES_KEY);
  EXPECT_EQ(narrow(out[1]->body.result.body.text), "after");
  EXPECT_EQ(logValue(alpha.calls("cmd").back(), "func"), "85");
}

TEST_F(Morvane, Statuses) {
  TestServer alpha(21, "", "ALPHA");
  KeyInput key(Keys{{'k'}});
  ci_request control{};
  control.type = CI_REQ_CONTROL;
  for (int number : {0, 513, 77}) {
    std::vector<ci_result*> out = records(ci_put(0, number, key.get()));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->status, CS_BAD_REQUEST);
    EXPECT_EQ(out[0]->kind, CI_RES_KEY);
    out = records(ci_put(0, number, &control));
    EXPECT_EQ(out[0]->kind, CI_RES_CONTROL);
  }
  EXPECT_EQ(ci_close(0, 77), CS_FILE_MISSING);

  ci_open_result* r = nullptr;
  EXPECT_EQ(openSession(9, &r), 0);
  EXPECT_EQ(r->kind, CI_OPEN_FAILED);
  EXPECT_EQ(r->status, CS_NO_SERVER_ENTRY);
  EXPECT_EQ(openSession(3, &r), 0);  // gamma: no address
  EXPECT_EQ(r->status, CS_NO_CONNECTION);

  int s = openSession();
  ASSERT_NE(s, 0);
  KeyInput none(Keys{});
  std::vector<ci_result*> out = records(ci_put(0, s, none.get()));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]->status, CS_BAD_REQUEST);
  closeSession(s);
  EXPECT_EQ(ci_close(0, s), CS_FILE_MISSING);

  // Control 256 answers the server table.
  s = openSession();
  control.body.control.command = 256;
  out = records(ci_put(0, s, &control));
  ASSERT_EQ(out.size(), 1u);
  auto* table = static_cast<ci_cstab*>(out[0]->body.control.data);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->count, 3);
  EXPECT_EQ(table->default_id, 1);
}

TEST_F(Morvane, ServerRefusingTheOpenGetsItsSessionClosed) {
  TestServer alpha(21, "open status=9\n", "ALPHA");
  ci_open_result* r = nullptr;
  EXPECT_EQ(openSession(0, &r), 0);
  EXPECT_EQ(r->status, 9);
  EXPECT_EQ(alpha.calls("close").size(), 1u);
}

TEST_F(Morvane, The513thOpenFindsNoSlot) {
  tree.put("C/alpha/config", "");
  TestServer alpha(21, "", "ALPHA");
  std::vector<int> sessions;
  for (int i = 0; i < 512; ++i) {
    int s = openSession();
    ASSERT_NE(s, 0) << i;
  }
  ci_open_result* r = nullptr;
  EXPECT_EQ(openSession(0, &r), 0);
  EXPECT_EQ(r->status, CS_TOO_MANY_SESSIONS);
  int freed = open_[100];
  closeSession(freed);
  EXPECT_EQ(openSession(), freed);
}

TEST_F(Morvane, TwoKeyBindingWaitsLocallyForItsSecondKey) {
  TestServer alpha(21, "", "ALPHA");
  int s = openSession();
  KeyInput a(Keys{{'a'}});
  ci_put(0, s, a.get());  // the server shows intermediate region 1
  size_t calls = alpha.calls("cmd").size();

  KeyInput x(Keys{{'x'}}, CS_REGION_INTERM, 1);
  std::vector<ci_result*> out = records(ci_put(0, s, x.get()));
  EXPECT_EQ(alpha.calls("cmd").size(), calls);  // no call: a local record
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]->body.result.type, CS_RES_INTERM);
  EXPECT_EQ(out[0]->body.result.body.interm.state, 0);

  KeyInput y(Keys{{'y'}}, CS_REGION_INTERM, 1);
  ci_put(0, s, y.get());
  ASSERT_EQ(alpha.calls("cmd").size(), calls + 1);
  std::string line = alpha.calls("cmd").back();
  EXPECT_EQ(logValue(line, "func"), std::to_string(0x1200));
  EXPECT_EQ(logValue(line, "keys"), "120:0+121:0");

  ci_put(0, s, x.get());
  KeyInput z(Keys{{'z'}}, CS_REGION_INTERM, 1);
  ci_put(0, s, z.get());
  line = alpha.calls("cmd").back();
  EXPECT_EQ(logValue(line, "func"), "0");
  EXPECT_EQ(logValue(line, "keys"), "120:0+122:0");

  // A function named by the front end sends the collected key first.
  ci_put(0, s, x.get());
  KeyInput named(Keys{}, CS_REGION_INTERM, 1);
  named.function(0x1201);
  ci_put(0, s, named.get());
  line = alpha.calls("cmd").back();
  EXPECT_EQ(logValue(line, "requests"), "2");
  EXPECT_NE(line.find("func=0 keys=120:0"), std::string::npos) << line;
  EXPECT_NE(line.find("func=4609"), std::string::npos) << line;
}

TEST_F(Morvane, LabelsAndCursorOfACandidateList) {
  TestServer alpha(21, "cmd results=select:A|B|C|D|E|F|G|H|I|J|K|L\ncmd\n", "ALPHA");
  int s = openSession();
  KeyInput a(Keys{{'a'}});
  std::vector<ci_result*> out = records(ci_put(0, s, a.get()));
  ASSERT_EQ(out.size(), 1u);
  const cs_selinfo shown = out[0]->body.result.body.select.sel;
  size_t calls = alpha.calls("cmd").size();

  // A page of twelve: the digit 1 waits without a call, 2 chooses item 12.
  KeyInput one(Keys{{'1'}}, CS_REGION_SELECT, 3);
  one.selection(shown);
  ci_put(0, s, one.get());
  EXPECT_EQ(alpha.calls("cmd").size(), calls);
  KeyInput two(Keys{{'2'}}, CS_REGION_SELECT, 3);
  two.selection(shown);
  ci_put(0, s, two.get());
  ASSERT_EQ(alpha.calls("cmd").size(), calls + 1);
  std::string line = alpha.calls("cmd").back();
  EXPECT_NE(line.find("func=4896 keys=49:0+50:0 data=0 sel=1/12/12"), std::string::npos) << line;
  EXPECT_NE(line.find("func=4928 keys= data=0 sel=1/12/12"), std::string::npos) << line;

  // The digit then a letter: the digit goes as a plain key, and so does the
  // letter.
  ci_put(0, s, one.get());
  KeyInput c(Keys{{'c'}}, CS_REGION_SELECT, 3);
  c.selection(shown);
  ci_put(0, s, c.get());
  line = alpha.calls("cmd").back();
  EXPECT_EQ(logValue(line, "requests"), "2") << line;
  EXPECT_NE(line.find("func=0 keys=49:0"), std::string::npos) << line;
  EXPECT_NE(line.find("func=0 keys=99:0"), std::string::npos) << line;

  // Next page through the binding of ^n, on a list of five a page.
  cs_selinfo paged = shown;
  paged.per_page = 5;
  paged.last_shown = 5;
  KeyInput next(Keys{{0x0E, CS_MOD_CONTROL}}, CS_REGION_SELECT, 3);
  next.selection(paged);
  ci_put(0, s, next.get());
  line = alpha.calls("cmd").back();
  EXPECT_NE(line.find("func=4896 keys=14:4 data=0 sel=6/10/6"), std::string::npos) << line;

  // Label 3 on the page from item 6 makes item 8 current; label 7 does not
  // exist there and goes as a plain key.
  paged.first_shown = 6;
  paged.last_shown = 10;
  KeyInput three(Keys{{'3'}}, CS_REGION_SELECT, 3);
  three.selection(paged);
  ci_put(0, s, three.get());
  EXPECT_NE(alpha.calls("cmd").back().find("sel=6/10/8"), std::string::npos);
  KeyInput seven(Keys{{'7'}}, CS_REGION_SELECT, 3);
  seven.selection(paged);
  ci_put(0, s, seven.get());
  line = alpha.calls("cmd").back();
  EXPECT_EQ(logValue(line, "requests"), "1") << line;
  EXPECT_EQ(logValue(line, "func"), "0") << line;

  // An unknown region is a bad request.
  KeyInput lost(Keys{{'q'}}, CS_REGION_SELECT, 99);
  out = records(ci_put(0, s, lost.get()));
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back()->status, CS_BAD_REQUEST);
}

TEST_F(Morvane, SwitchingBetweenTwoServers) {
  auto alpha = std::make_unique<TestServer>(21, "", "ALPHA");
  TestServer beta(22, "", "BETA");
  int s = openSession();
  ASSERT_NE(s, 0);
  KeyInput a(Keys{{'a'}});
  ci_put(0, s, a.get());
  size_t alphaCalls = alpha->calls().size();

  KeyInput start(Keys{{0x13, CS_MOD_CONTROL}}, CS_REGION_INTERM, 1);
  start.data("ctx");
  std::vector<ci_result*> out = records(ci_put(0, s, start.get()));
  EXPECT_EQ(alpha->calls().size(), alphaCalls);  // the list is local
  ASSERT_EQ(out.size(), 1u);
  const cs_select& list = out[0]->body.result.body.select;
  EXPECT_EQ(list.region_id, 100);
  EXPECT_EQ(list.state, 129);
  EXPECT_EQ(list.item_count, 3);
  EXPECT_EQ(std::memcmp(list.items.data, "alpha\0beta\0gamma\0", 17), 0);
  const cs_selinfo sel = list.sel;

  // Label 1 is the server in use: nothing is closed or opened.
  KeyInput first(Keys{{'1'}}, CS_REGION_SELECT, 100);
  first.selection(sel);
  ci_put(0, s, first.get());
  EXPECT_EQ(alpha->calls().size(), alphaCalls);

  ci_put(0, s, start.get());
  KeyInput second(Keys{{'2'}}, CS_REGION_SELECT, 100);
  second.selection(sel);
  out = records(ci_put(0, s, second.get()));
  std::vector<std::string> left = alpha->calls();
  ASSERT_EQ(left.size(), alphaCalls + 2);
  EXPECT_EQ(logValue(left[alphaCalls], "func"), std::to_string(0x1002));
  // Only its key information is cleared: the saved request's data goes too.
  EXPECT_EQ(logValue(left[alphaCalls], "keys"), "");
  EXPECT_EQ(logValue(left[alphaCalls], "data"), "3");
  EXPECT_EQ(left[alphaCalls + 1].rfind("close", 0), 0u);
  std::vector<std::string> joined = beta.calls();
  ASSERT_GE(joined.size(), 4u);
  EXPECT_EQ(joined[1].rfind("open", 0), 0u);  // after the ready line
  EXPECT_EQ(logValue(joined[joined.size() - 2], "cmd"), "15");
  EXPECT_EQ(logValue(joined.back(), "func"), std::to_string(0x1003));

  // gamma cannot be reached: back to beta, opened afresh.
  KeyInput b(Keys{{'b'}});
  ci_put(0, s, b.get());
  ci_put(0, s, start.get());
  size_t betaOpens = beta.calls("open").size();
  KeyInput third(Keys{{'3'}}, CS_REGION_SELECT, 100);
  third.selection(sel);
  ci_put(0, s, third.get());
  EXPECT_EQ(beta.calls("open").size(), betaOpens + 1);
  KeyInput after(Keys{{'z'}});
  std::vector<ci_result*> answer = records(ci_put(0, s, after.get()));
  ASSERT_FALSE(answer.empty());
  EXPECT_EQ(answer.back()->status, 0);
  EXPECT_NE(beta.calls("cmd").back().find("keys=122:0"), std::string::npos);
}

TEST_F(Morvane, SwitchListOfTwentyServersPagesLocally) {
  std::string table = "alpha 1\n";
  for (int i = 2; i <= 20; ++i) table += "srv" + std::to_string(i) + " " + std::to_string(i) + "\n";
  tree.put("C/cstab", table);
  TestServer alpha(21, "", "ALPHA");
  int s = openSession();
  ASSERT_NE(s, 0);
  KeyInput a(Keys{{'a'}});
  ci_put(0, s, a.get());
  size_t calls = alpha.calls().size();
  KeyInput start(Keys{{0x13, CS_MOD_CONTROL}}, CS_REGION_INTERM, 1);
  std::vector<ci_result*> out = records(ci_put(0, s, start.get()));
  ASSERT_EQ(out.size(), 1u);
  cs_selinfo sel = out[0]->body.result.body.select.sel;
  EXPECT_EQ(out[0]->body.result.body.select.item_count, 20);
  EXPECT_EQ(sel.total, 20);
  EXPECT_EQ(sel.last_shown, 15);

  KeyInput next(Keys{}, CS_REGION_SELECT, 100);
  next.function(0x1310).selection(sel);
  out = records(ci_put(0, s, next.get()));
  ASSERT_EQ(out.size(), 1u);
  sel = out[0]->body.result.body.select.sel;
  EXPECT_EQ(sel.first_shown, 16);
  EXPECT_EQ(sel.last_shown, 20);

  // Cancelling ends the list and shows the intermediate region again.
  KeyInput cancel(Keys{}, CS_REGION_SELECT, 100);
  cancel.function(0x1341).selection(sel);
  out = records(ci_put(0, s, cancel.get()));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0]->body.result.body.select.state, 132);
  EXPECT_EQ(out[0]->body.result.body.select.keep_flags, 4);
  EXPECT_EQ(out[1]->body.result.type, CS_RES_INTERM);
  EXPECT_EQ(alpha.calls().size(), calls);
}

// The body of control 256 as a front end built to the record reads it:
// default id, count, then entries of an 8-byte name, NUL-padded and without
// a terminator when full, and an int id (host order, little-endian here).
TEST_F(Morvane, ServerTableAnswerHasTwelveByteEntries) {
  EXPECT_EQ(sizeof(ci_cstab_entry), 12u);  // char[8] name, int id
  tree.put("C/cstab", "alpha 1\neightchr 0x1020304\ndefault eightchr\n");
  TestServer alpha(21, "", "ALPHA");
  int s = openSession(1);
  ASSERT_NE(s, 0);
  ci_request control{};
  control.type = CI_REQ_CONTROL;
  control.body.control.command = 256;
  std::vector<ci_result*> out = records(ci_put(0, s, &control));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]->status, 0);
  EXPECT_EQ(out[0]->body.control.size, static_cast<int>(sizeof(ci_cstab)));
  auto* table = static_cast<ci_cstab*>(out[0]->body.control.data);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->default_id, 0x1020304);
  ASSERT_EQ(table->count, 2);
  const unsigned char image[24] = {
      'a', 'l', 'p', 'h', 'a', 0,   0,   0,   0x01, 0x00, 0x00, 0x00,
      'e', 'i', 'g', 'h', 't', 'c', 'h', 'r', 0x04, 0x03, 0x02, 0x01,
  };
  EXPECT_EQ(std::memcmp(table->entries, image, sizeof image), 0);
}

// A selection request aimed at the id of an intermediate region finds no
// selection there; the intermediate copy stays as the server sent it.
TEST_F(Morvane, RegionOfAnotherTypeIsUnknown) {
  TestServer alpha(21, "cmd results=echo,misc-select:A|B|C\ncmd\n", "ALPHA");
  int s = openSession();
  KeyInput a(Keys{{'a'}});
  ci_put(0, s, a.get());  // intermediate region 1, region 4 with a list in field 1
  size_t calls = alpha.calls("cmd").size();

  cs_selinfo forged{0x11111111, 0x22222222, 0x33333333, 0x44444444,
                    0x55555555, 0x66666666, 0x77777777, 0x7FFFFFFF};
  KeyInput next(Keys{}, CS_REGION_SELECT, 1);
  next.function(0x1310).selection(forged);
  std::vector<ci_result*> out = records(ci_put(0, s, next.get()));
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back()->status, CS_BAD_REQUEST);
  KeyInput label(Keys{{'b'}}, CS_REGION_SELECT, 1);
  label.selection(forged);
  out = records(ci_put(0, s, label.get()));
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back()->status, CS_BAD_REQUEST);
  EXPECT_EQ(alpha.calls("cmd").size(), calls);

  // The first key of "xy" shows the intermediate region locally.
  KeyInput x(Keys{{'x'}}, CS_REGION_INTERM, 1);
  out = records(ci_put(0, s, x.get()));
  ASSERT_EQ(out.size(), 1u);
  const cs_interm& shown = out[0]->body.result.body.interm;
  EXPECT_EQ(shown.region_id, 1);
  EXPECT_EQ(shown.text.data, nullptr);
  EXPECT_EQ(shown.label.text.data, nullptr);
  EXPECT_EQ(shown.label.text.attributes, nullptr);

  // A miscellaneous request needs the type of the field it names.
  KeyInput wrongField(Keys{{'c'}}, CS_REGION_MISC, 4);
  wrongField.field(CS_REGION_INTERM, 1);
  out = records(ci_put(0, s, wrongField.get()));
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back()->status, CS_BAD_REQUEST);
}

// The kept flags are marked in the copy's third int; a list the server
// sends again carries its own third int, so the next request's flags count.
TEST_F(Morvane, KeptSelectionFlagsEndWithAReload) {
  TestServer alpha(21,
                   "cmd results=select:A|B|C|D|E\n"
                   "cmd results=echo\n"
                   "cmd results=select:A|B|C|D|E\n",
                   "ALPHA");
  int s = openSession();
  KeyInput a(Keys{{'a'}});
  std::vector<ci_result*> out = records(ci_put(0, s, a.get()));
  ASSERT_EQ(out.size(), 1u);
  cs_selinfo sel = out[0]->body.result.body.select.sel;

  // Digit labels only, kept by the cursor move: a letter is a plain key.
  sel.flags = 0x200;
  KeyInput last(Keys{}, CS_REGION_SELECT, 3);
  last.function(0x1331).selection(sel);
  ci_put(0, s, last.get());
  sel.flags = 0;
  KeyInput b(Keys{{'b'}}, CS_REGION_SELECT, 3);
  b.selection(sel);
  ci_put(0, s, b.get());  // the server sends the list again
  std::string line = alpha.calls("cmd").back();
  EXPECT_EQ(logValue(line, "requests"), "1") << line;
  EXPECT_NE(line.find("func=0 keys=98:0"), std::string::npos) << line;

  KeyInput c(Keys{{'c'}}, CS_REGION_SELECT, 3);
  c.selection(sel);
  ci_put(0, s, c.get());
  line = alpha.calls("cmd").back();
  EXPECT_EQ(logValue(line, "requests"), "2") << line;
  EXPECT_NE(line.find("func=4896 keys=99:0 data=0 sel=1/5/3"), std::string::npos) << line;
}

}  // namespace
