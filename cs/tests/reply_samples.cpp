/* Conversion-server replies written out by hand. */
#include "cs/tests/reply_samples.h"

#include "cs/records.h"

namespace cstest {
namespace {

using std::string;

constexpr auto kTextType = static_cast<std::uint32_t>(CS_RES_TEXT);
constexpr auto kKeyInfoType = static_cast<std::uint32_t>(CS_RES_KEYINFO);

string modeAttributes() {
  string attributes;
  for (int i = 0; i < 16; ++i) attributes += string{'\0', static_cast<char>(i)};
  return attributes;
}

}  // namespace

Wire commandResult() {
  Wire w;
  w.words({0, kPresent});
  // 1: intermediate text "ab" with two attributes and an empty mode label.
  w.words({CS_RES_INTERM, kAbsent, /*id*/ 1, /*state*/ 2, 7, 8, 9});
  w.words({2, 0, kPresent, 3}).opaque(string("ab\0", 3)).word(kPresent)
      .opaque(string("\0\5\0\6", 4));
  w.words({0, 0, kAbsent, kAbsent, /*label int*/ 77, kMore});
  // 2: a selection of three items, with a data block.
  w.words({CS_RES_SELECT, kPresent, 2}).opaque("dd");
  w.words({3, 0, 0, 0, /*items*/ 3}).opaque(string("\0\x09", 2));
  w.words({0, 0, kAbsent, kAbsent});             // title
  w.words({0, 3, 3, 3, 0, 1, 3, 1});             // cs_selinfo
  w.words({3, 0, kPresent, 6}).opaque(string("a\0b\0c\0", 6)).word(kAbsent);
  w.word(kMore);
  // 3: a mode with its sixteen attributes.
  w.words({CS_RES_MODE, kAbsent, 5, 6, kPresent}).opaque("hi").opaque(modeAttributes());
  w.word(kMore);
  // 4: a miscellaneous region: one empty field, one display field.
  w.words({CS_RES_MISC, kAbsent, 4, 0, 0, 2});
  w.words({1, CS_FIELD_NONE});
  w.words({2, CS_FIELD_DISPLAY, 2, 1, 2, /*fourth*/ 4, /*third*/ 3});
  w.words({1, 0, kPresent, 2}).opaque(string("z\0", 2)).word(kAbsent);
  w.word(kLast);
  return w;
}

Wire modeListControl() {
  return Wire().words({0, 4, 2, kPresent}).opaque("M1").word(kPresent).opaque("M2");
}

std::vector<std::pair<string, Wire>> replySamples() {
  std::vector<std::pair<string, Wire>> samples;
  samples.emplace_back("command-every-body", commandResult());
  // A call-me holding two requests, the first with keys, a key string and
  // data; then a result of a type without a body.
  samples.emplace_back(
      "command-callme-requests",
      Wire().words({0, kPresent, CS_RES_CALLME, kAbsent, 0x81})
          .words({0, 0, 0, 0})
          .words({0x55, 2, 0, kPresent, 0x61, 0, 0x62, 1, kPresent, kPresent}).opaque("ab")
          .words({0, 0, 0, 0, 0, 0, 0, 0, kPresent, 3}).opaque("xyz").words({0, kMore})
          .words({CS_REGION_SELECT, 3, 0, 0, 0x1320, 0, 0, kAbsent, kAbsent})
          .words({0, 12, 12, 4, 0, 1, 12, 12, kAbsent, 9, kLast})
          .words({kMore, 99, kAbsent, kLast}));
  samples.emplace_back(
      "command-callme-control",
      Wire().words({0, kPresent, CS_RES_CALLME, kAbsent, 0x80, 18, 8, kPresent}).opaque("abc")
          .word(kLast));
  samples.emplace_back(
      "command-key-information",
      Wire().words({0, kPresent, kKeyInfoType, kAbsent, 5, 2, 0, kPresent, 0x61, 0, 0x62, 1})
          .words({kPresent, kPresent}).opaque("ab").word(kLast));
  samples.emplace_back(
      "command-wide-text",
      Wire().words({0, kPresent, kTextType, kAbsent, 2, 1, kPresent, 12})
          .opaque(string("\0\0\0A\0\0\x30\x42\0\0\0\0", 12)).word(kPresent)
          .opaque(string("\0\1\0\2", 4)).word(kLast));
  // Field 1 an intermediate text, field 2 a list of two items.
  samples.emplace_back(
      "command-misc-fields",
      Wire().words({0, kPresent, CS_RES_MISC, kAbsent, 4, 0, 0, 2})
          .words({1, CS_FIELD_INTERM, 1, 1, 0, 0, 0, 1, 0, kPresent, 2}).opaque(string("q\0", 2))
          .words({kAbsent, 0, 0, kAbsent, kAbsent, 0})
          .words({2, CS_FIELD_SELECT, 0, 1, 0, 0, 2}).opaque(string("\0\0", 2))
          .words({0, 0, kAbsent, kAbsent, 0, 2, 2, 2, 0, 1, 2, 1, 2, 0, kPresent, 4})
          .opaque(string("A\0B\0", 4)).words({kAbsent, kLast}));
  samples.emplace_back("control-mode-list", modeListControl());
  samples.emplace_back("control-mode",
                       Wire().words({0, 4, 5, 6, kPresent}).opaque("hi").opaque(modeAttributes()));
  samples.emplace_back("control-mode-info", Wire().words({0, 268, kPresent}).opaque("NAME")
                                                .words({CS_MODEINFO_STRING, kPresent})
                                                .opaque("value").word(kAbsent));
  samples.emplace_back("control-status", Wire().words({5, 0}));
  samples.emplace_back("open-session", Wire().words({kPresent, 7, 0, CS_CONN_IPC, kPresent})
                                           .opaque("hostA").words({2, 4000, 3, 10, 20, 30})
                                           .word(kPresent).opaque("SRV"));
  samples.emplace_back("close-status", Wire().words({3}));
  return samples;
}

}  // namespace cstest
