// The XDR codec against byte strings written out by hand from the protocol's
// field tables, and its refusal of malformed input.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <functional>
#include <string>

#include "cs/release.h"
#include "cs/tests/reply_samples.h"
#include "cs/tests/wire_builder.h"
#include "cs/xdr_cs.h"

using cstest::Wire;
using std::string;

namespace {

using cstest::kAbsent;
using cstest::kLast;
using cstest::kMore;
using cstest::kPresent;
constexpr auto kTextType = static_cast<std::uint32_t>(CS_RES_TEXT);
constexpr auto kKeyInfoType = static_cast<std::uint32_t>(CS_RES_KEYINFO);

// An empty string travels as the absent marker alone, with no length and no bytes behind it. The
// host and the last member of the client info both take this path here, and only "cli" is sent as
// a string.
TEST(Codec, OpenArgumentMatchesHandWrittenBytes) {
  cs_openin in{};
  in.def.type = CS_CONN_RPC;  // empty host: sent as absent
  in.def.number1 = 160002;
  in.def.number2 = 1;
  in.info = clnt_csinfo{1, 2, 3, 42, "cli", ""};
  Wire expected;
  expected.words({1, kAbsent, 160002, 1})                 // cs_def
      .words({1, 2, 3, 42, kPresent}).opaque("cli")       // clnt_csinfo
      .word(kAbsent);
  EXPECT_EQ(cstest::encode(xdr_cs_openin, &in), expected.bytes());

  // The record starts zeroed, so an absent host reads as an empty string whether the decoder
  // writes a terminator or leaves the field alone.
  cs_openin back{};
  ASSERT_TRUE(cstest::decode(expected.bytes(), xdr_cs_openin, &back));
  EXPECT_STREQ(back.def.host, "");
  EXPECT_STREQ(back.info.name, "cli");
  EXPECT_EQ(back.info.pid, 42);
}

// The order on the wire is not the order in memory: cs_csinfo holds its name second, yet 10, 20
// and 30 go out first and "SRV" follows them. Encoding the members in declaration order would
// break this layout.
TEST(Codec, SessionSendsServerNameLast) {
  cs_session s{};
  s.id = 7;
  s.def = cs_def{CS_CONN_IPC, "hostA", 2, 4000};
  s.cs_conn = 3;
  s.info = cs_csinfo{10, "SRV", 20, 30};
  Wire expected;
  expected.words({7, 0, CS_CONN_IPC, kPresent}).opaque("hostA").words({2, 4000})
      .word(3).words({10, 20, 30, kPresent}).opaque("SRV");
  EXPECT_EQ(cstest::encode(xdr_cs_session, &s), expected.bytes());
}

// Walks a decoded chain of four results, one for each body type in the sample, then encodes the
// same chain again. Anything the decoder dropped or altered would show up as a difference from the
// bytes it was given.
TEST(Codec, CommandResultDecodesEveryBodyAndEncodesBackByteForByte) {
  Wire wire = cstest::commandResult();
  cs_cmdout out{};
  ASSERT_TRUE(cstest::decode(wire.bytes(), xdr_cs_cmdout, &out));
  cs_result* r = out.results;
  // These checks are fatal because the lines after them dereference the pointer. The same holds at
  // each step along the chain.
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->type, CS_RES_INTERM);
  EXPECT_EQ(r->body.interm.state, 2);
  EXPECT_STREQ(static_cast<char*>(r->body.interm.text.data), "ab");
  EXPECT_EQ(r->body.interm.text.attributes[0], 5);
  EXPECT_EQ(r->body.interm.text.attributes[1], 6);
  // An absent text decodes to a null data pointer, not to an empty string, and the label's value
  // behind it must still be read from the right place.
  EXPECT_EQ(r->body.interm.label.text.data, nullptr);
  EXPECT_EQ(r->body.interm.label.value, 77);

  r = r->next;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->type, CS_RES_SELECT);
  EXPECT_EQ(r->data_size, 2);
  EXPECT_EQ(std::memcmp(r->data, "dd", 2), 0);
  EXPECT_EQ(r->body.select.attribute, 9);
  EXPECT_EQ(r->body.select.item_count, 3);
  EXPECT_EQ(r->body.select.sel.last_shown, 3);
  // The items lie back to back, each with its own terminator, so all six bytes are compared; a
  // string comparison would stop after "a".
  EXPECT_EQ(std::memcmp(r->body.select.items.data, "a\0b\0c\0", 6), 0);

  r = r->next;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->type, CS_RES_MODE);
  EXPECT_STREQ(r->body.mode.string, "hi");
  EXPECT_EQ(r->body.mode.attributes[15], 15);

  r = r->next;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->type, CS_RES_MISC);
  // Fatal, because the next line indexes the second field, which exists only when the count is 2.
  ASSERT_EQ(r->body.misc.field_count, 2);
  const cs_display& d = r->body.misc.fields[1].body.display;
  EXPECT_EQ(d.value3, 3);
  EXPECT_EQ(d.value4, 4);
  EXPECT_STREQ(static_cast<char*>(d.text.data), "z");
  EXPECT_EQ(r->next, nullptr);

  EXPECT_EQ(cstest::encode(xdr_cs_cmdout, &out), wire.bytes());
  // Encoding leaves the caller's attributes in host order.
  EXPECT_EQ(out.results->body.interm.text.attributes[0], 5);
  // The head of this chain was allocated by the decoder, so it is released with true. Where a test
  // decodes into a record on its own stack, it passes false.
  cs::release::result(out.results, true);
}

// The reply carries a status and an optional body but not the command, so the caller must set the
// command before decoding; it decides what type the body is read as. Command 16 gives a list of
// mode names.
TEST(Codec, ControlResultBodyFollowsTheCommandOfTheCall) {
  Wire list = cstest::modeListControl();
  cs_ctlout out{};
  out.command = 16;
  ASSERT_TRUE(cstest::decode(list.bytes(), xdr_cs_ctlout, &out));
  auto* names = static_cast<cs_modelist*>(out.data);
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->count, 2);
  EXPECT_STREQ(names->names[1], "M2");
  std::free(out.data);

  // Status 5 and no body: the decode itself succeeds, and the data pointer stays null although
  // command 17 could have carried a setting.
  Wire none;
  none.words({5, 0});
  cs_ctlout plain{};
  plain.command = 17;
  ASSERT_TRUE(cstest::decode(none.bytes(), xdr_cs_ctlout, &plain));
  EXPECT_EQ(plain.status, 5);
  EXPECT_EQ(plain.data, nullptr);
}

// Unset members are not left out: they travel as zero words or absent markers, so a request has a
// fixed skeleton. A present key string takes two marker words before its bytes, while an absent
// one takes a single word, as the second request shows. Each request ends with its `last` value
// and then the marker that tells whether another follows.
TEST(Codec, RequestChainWithKeysAndSetting) {
  cs_keycode keys[2] = {{0x61, 0}, {0x62, CS_MOD_SHIFT}};
  cs_request second{};
  second.region_type = CS_REGION_SELECT;
  second.last = 9;
  cs_request first{};
  first.next = &second;
  first.key.count = 2;
  first.key.keys = keys;
  first.key.string = const_cast<char*>("ab");
  cs_cmdin in{};
  in.session.id = 1;
  in.requests = &first;
  Wire expected;
  // The whole session is sent ahead of the requests, eleven words even though only its id is set.
  expected.words({1, 0, 0, kAbsent, 0, 0, 0, 0, 0, 0, kAbsent});  // session
  expected.words({0, 0, 0, 0});                                   // region, sub
  expected.words({0, 2, 0, kPresent, 0x61, 0, 0x62, 1, kPresent, kPresent}).opaque("ab");
  expected.words({0, 0, 0, 0, 0, 0, 0, 0, kAbsent, 0, kMore});
  expected.words({CS_REGION_SELECT, 0, 0, 0, 0, 0, 0, kAbsent, kAbsent});
  expected.words({0, 0, 0, 0, 0, 0, 0, 0, kAbsent, 9, kLast});
  EXPECT_EQ(cstest::encode(xdr_cs_cmdin, &in), expected.bytes());

  cs_modeinfo setting{"LEN", CS_MODEINFO_NUMBER, {}, ""};
  setting.value.number = 12;
  cs_ctlin ctl{};
  ctl.command = 17;
  // The size of the structure in memory goes out as a word, and the expected bytes fix it at 268.
  // A change to the layout of cs_modeinfo would therefore change the protocol and fail here.
  ctl.size = sizeof setting;
  ctl.data = &setting;
  Wire body;
  body.words({0, 0, 0, kAbsent, 0, 0, 0, 0, 0, 0, kAbsent});
  body.words({17, 268, kPresent}).opaque("LEN").words({1, 12, kAbsent});
  EXPECT_EQ(cstest::encode(xdr_cs_ctlin, &ctl), body.bytes());
}

// The stated length is 0, yet three units are sent: the encoder finds the extent by walking to the
// zero unit, which it includes. That makes 3 * 4 = 12 bytes, given once as the buffer size and
// once as the length of the data.
TEST(Codec, WideTextTravelsInUnitsWithTerminator) {
  std::uint32_t units[] = {0x41, 0x3042, 0};
  cs_text t{0, 1, units, nullptr};
  std::vector<std::uint8_t> bytes = cstest::encode(xdr_cs_text, &t);
  Wire head;
  head.words({0, 1, kPresent, 12, 12});
  // The head is followed by 12 bytes of data and 4 for the absent attributes. The size check is
  // fatal because the comparison below reads as many bytes as the head has without looking at the
  // end of the other range.
  ASSERT_EQ(bytes.size(), head.bytes().size() + 12 + 4);
  EXPECT_TRUE(std::equal(head.bytes().begin(), head.bytes().end(), bytes.begin()));

  cs_text back{};
  ASSERT_TRUE(cstest::decode(bytes, xdr_cs_text, &back));
  // The characters are checked by the round trip, which must give back the units in host order.
  EXPECT_EQ(std::memcmp(back.data, units, sizeof units), 0);
  cs::release::text(&back, false);
}

// What a decoded text holds is what arrived, with four zero bytes behind
// it, whatever buffer the sender announced.
TEST(Codec, TextDataIsAllocatedAsReceived) {
  // The sender announces 4096 bytes but sends two, without a terminator. The string comparison
  // thus relies on the zero bytes the decoder adds.
  Wire w;
  w.words({2, 0, kPresent, 4096}).opaque(string("hi", 2)).word(kAbsent);
  cs_text t{};
  ASSERT_TRUE(cstest::decode(w.bytes(), xdr_cs_text, &t));
  EXPECT_STREQ(static_cast<char*>(t.data), "hi");
  // An upper bound and not an exact size, since the allocator may round a small block up; a block
  // of the announced 4096 bytes would exceed it.
  EXPECT_LT(malloc_usable_size(t.data), 64u);
  cs::release::text(&t, false);
}

// A text marked present with size 0 and no bytes must still give a block holding a terminator, not
// a null pointer.
TEST(Codec, TextWithoutSizeGetsTerminatedDefaultBuffer) {
  Wire w;
  w.words({3, 0, kPresent, 0}).opaque("").word(kAbsent);
  cs_text t{};
  ASSERT_TRUE(cstest::decode(w.bytes(), xdr_cs_text, &t));
  EXPECT_STREQ(static_cast<char*>(t.data), "");
  cs::release::text(&t, false);
}

// A text's stated length and a list's stated item count come down to what
// arrived, so that walking them stays within the block.
TEST(Codec, StatedCountsComeDownToWhatArrived) {
  struct Case {
    const char* name;
    Wire wire;
    // The length and item count expected after decoding, not the ones stated on the wire.
    int length;  // of the text, or of the list's items
    int items;   // -1: a single text
  };
  auto list = [](std::uint32_t count, const string& items) {
    Wire w;
    // Strings with zero bytes need their length spelled out, or they would end at the first zero.
    // These two bytes are the selection's single 16-bit attribute, 9, high byte first.
    w.words({CS_RES_SELECT, kAbsent, 3, 0, 0, 0, count}).opaque(string("\0\x09", 2));
    // An empty title without data or attributes, then the eight words of the selection state; the
    // items text follows.
    w.words({0, 0, kAbsent, kAbsent}).words({0, 3, 3, 3, 0, 1, 3, 1});
    w.words({0, 0, kPresent, static_cast<std::uint32_t>(items.size())}).opaque(items);
    return w.words({kAbsent, kLast});
  };
  auto text = [](std::uint32_t length, std::uint32_t wide, const string& bytes) {
    Wire w;
    w.words({kTextType, kAbsent, length, wide, kPresent, static_cast<std::uint32_t>(bytes.size())});
    return w.opaque(bytes).words({kAbsent, kLast});
  };
  // In "a\0b" the second item has no terminator of its own but still counts, because the zeros
  // added by the decoder end it. For wide texts only whole units count: 4096 bytes make 1024, and
  // 9 bytes make 2 with one byte left over. A stated length that already fits, such as 2 of 3
  // bytes, is kept.
  const Case cases[] = {
      {"50 items stated, 3 sent", list(50, string("a\0b\0c\0", 6)), 0, 3},
      {"5 items stated, the last unterminated", list(5, string("a\0b", 3)), 0, 2},
      {"3 items stated and sent", list(3, string("a\0b\0c\0", 6)), 0, 3},
      {"items stated, none sent", list(4, ""), 0, 0},
      {"wide length 5000, 1024 units", text(5000, 1, string(4096, '\1')), 1024, -1},
      {"wide length 3, 2 units and a byte", text(3, 1, string(9, '\1')), 2, -1},
      {"narrow length 10, 4 bytes", text(10, 0, string("abc\0", 4)), 4, -1},
      {"narrow length within the bytes", text(2, 0, string("ab\0", 3)), 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cs_result r{};
    ASSERT_TRUE(cstest::decode(c.wire.bytes(), xdr_cs_result, &r));
    const cs_text& t = c.items >= 0 ? r.body.select.items : r.body.text;
    const std::size_t unit = t.wide ? 4 : 1;
    const std::size_t block = malloc_usable_size(t.data);
    EXPECT_EQ(t.length, c.length);
    EXPECT_LE(static_cast<std::size_t>(t.length) * unit, block);
    if (c.items >= 0) {
      EXPECT_EQ(r.body.select.item_count, c.items);
      // Walking the stated texts as a front end would stays in the block.
      const char* at = static_cast<const char*>(t.data);
      // Each step passes one text and its terminator. For "a\0b" the walk covers four bytes, the
      // last of them an added zero.
      for (int i = 0; i < r.body.select.item_count; ++i) at += strnlen(at, block) + 1;
      EXPECT_LE(static_cast<std::size_t>(at - static_cast<const char*>(t.data)), block);
    } else if (t.wide) {
      // No partial unit is left behind the whole ones.
      const auto* units = static_cast<const std::uint32_t*>(t.data);
      // With 9 bytes received, the unit at index 2 starts at byte 8, where the odd byte arrived,
      // so a zero here shows that it was cleared. With 1024 units the index lands on the four zero
      // bytes behind the data.
      EXPECT_EQ(units[t.length], 0u);
    }
    cs::release::result(&r, false);
  }
}

struct MalformedCase {
  const char* name;
  std::function<bool()> decodes;
};

// Decodes as a result chain and releases whatever the decoder allocated.
bool decodesAsResult(const Wire& w) {
  cs_result r{};
  bool ok = cstest::decode(w.bytes(), xdr_cs_result, &r);
  // Runs after a refused decode too, so a decoder that gives up halfway must leave every pointer
  // either null or releasable. Zeroing the record first covers the members it never reached.
  cs::release::result(&r, false);
  return ok;
}

TEST(Codec, RefusesMalformedInput) {
  // A count of -1u arrives as a word with all bits set and reads as -1 when signed. Several cases
  // sit right at a limit: a text buffer of 4097, a mode string of 128 characters that leaves no
  // room for its terminator, and three characters with 4 bytes of attributes where 6 are needed.
  const MalformedCase cases[] = {
      {"negative key count",
       [] { return decodesAsResult(Wire().words({kKeyInfoType, kAbsent, 0, -1u, 0, kPresent, 1, 1, kAbsent, kLast})); }},
      {"key count beyond a datagram",
       [] { return decodesAsResult(Wire().words({kKeyInfoType, kAbsent, 0, 100000, 0, kPresent})); }},
      {"negative field count",
       [] { return decodesAsResult(Wire().words({CS_RES_MISC, kAbsent, 4, 0, 0, -1u, kLast})); }},
      {"unknown field kind",
       [] { return decodesAsResult(Wire().words({CS_RES_MISC, kAbsent, 4, 0, 0, 1, 1, 7, kLast})); }},
      {"data block above 4096 bytes",
       [] { return decodesAsResult(Wire().words({99, kPresent, 5000}).opaque(string(5000, 'x')).word(kLast)); }},
      {"data block longer than announced",
       [] { return decodesAsResult(Wire().words({99, kPresent, 2}).opaque("abc").word(kLast)); }},
      {"negative text size",
       [] { return decodesAsResult(Wire().words({kTextType, kAbsent, 1, 0, kPresent, -4u})); }},
      {"text buffer beyond a datagram",
       [] { return decodesAsResult(Wire().words({kTextType, kAbsent, 1, 0, kPresent, 70000})); }},
      {"text buffer above the wire limit",
       [] { return decodesAsResult(Wire().words({kTextType, kAbsent, 1, 0, kPresent, 4097}).opaque("a").words({kAbsent, kLast})); }},
      {"text data above the wire limit",
       [] { return decodesAsResult(Wire().words({kTextType, kAbsent, 5000, 0, kPresent, 5000}).opaque(string(5000, 't')).words({kAbsent, kLast})); }},
      {"fewer attributes than characters",
       [] { return decodesAsResult(Wire().words({kTextType, kAbsent, 3, 0, kPresent, 4}).opaque("abc").word(kPresent).opaque(string(4, '\0')).word(kLast)); }},
      {"text bytes beyond the announced size",
       [] { return decodesAsResult(Wire().words({kTextType, kAbsent, 1, 0, kPresent, 2}).opaque("abc").words({kAbsent, kLast})); }},
      {"default text buffer of a huge length",
       [] { return decodesAsResult(Wire().words({kTextType, kAbsent, 0x7FFFFFFF, 1, kPresent, 0}).opaque("").words({kAbsent, kLast})); }},
      {"negative item count",
       [] { return decodesAsResult(Wire().words({CS_RES_SELECT, kAbsent, 3, 0, 0, 0, -1u})); }},
      {"two attributes for the one of a selection",
       [] { return decodesAsResult(Wire().words({CS_RES_SELECT, kAbsent, 3, 0, 0, 0, 1}).opaque("abcd")); }},
      {"mode string filling its field",
       [] { return decodesAsResult(Wire().words({CS_RES_MODE, kAbsent, 0, 0, kPresent}).opaque(string(128, 'm'))); }},
      {"server name filling its field",
       [] {
         cs_csinfo info{};
         return cstest::decode(Wire().words({1, 2, 3, kPresent}).opaque("ABCDEFGH").bytes(),
                               xdr_cs_csinfo, &info);
       }},
      {"mode list of 65 names",
       [] {
         cs_modelist list{};
         return cstest::decode(Wire().words({65}).bytes(), xdr_cs_modelist, &list);
       }},
      {"string setting longer than its size",
       [] {
         cs_control c{};
         bool ok = cstest::decode(Wire().words({18, 3, kPresent}).opaque("abcd").bytes(),
                                  xdr_cs_control, &c);
         // The body of a control is a separate block, freed here whatever the outcome; when
         // nothing was allocated the pointer is still null and the call does nothing.
         std::free(c.data);
         return ok;
       }},
      {"truncated chain",
       [] { return decodesAsResult(Wire().words({CS_RES_INTERM, kAbsent, 1, 0, 0, 0, 0, kMore})); }},
  };
  // A failed expectation does not end the loop, so one run reports every input that was wrongly
  // accepted, by name.
  for (const MalformedCase& c : cases) EXPECT_FALSE(c.decodes()) << c.name;
}

}  // namespace
