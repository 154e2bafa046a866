// tamvik: Xlib locale converters for GBK. Multibyte text mixes ASCII and
// two-byte GBK characters; the locale's code sets are 0 ASCII and 1 GBK.
// Compound text designates GB2312 characters as the standard 94x94 set
// (ESC $ ( A, high bits cleared) and every other GBK character with a bare
// extended-segment escape ESC % / 2 followed by its multibyte bytes.
#include <string_view>

#include "xlc/common/module.h"

namespace {

using std::uint8_t;

// Lead bytes A1-F7: rows of GB2312 (A0 is not a row of the set).
bool isgb(uint8_t lead, uint8_t trail) {
  return lead >= 0xA1 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE;
}

bool isgbk(uint8_t lead, uint8_t trail) {
  return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

enum Segment { kAsciiSegment = 0, kGb2312Segment = 1, kGbkSegment = 2 };

// Tested in this order: GB2312, GBK, ASCII. Both double-byte kinds are
// characters of code set 1.
xlc::CharClass classify(const uint8_t* p, std::size_t left) {
  if (left >= 2 && isgb(p[0], p[1])) return {1, 2, kGb2312Segment};
  if (left >= 2 && isgbk(p[0], p[1])) return {1, 2, kGbkSegment};
  if (xlc::is_ascii(p[0])) return {0, 1, kAsciiSegment};
  return {-1, 1, -1};
}

using namespace std::string_view_literals;

// GB2312 pairs are read in GL or GR form and written in GL form.
constexpr xlc::Segment kSegments[] = {
    {"\x1b(B"sv, nullptr, 0, 0xFF},
    {"\x1b$(A"sv, isgb, 0x80, 0x7F},
    {"\x1b%/2"sv, isgbk, 0, 0xFF},
};

constexpr xlc::Scheme kScheme = {classify, isgbk, kSegments, 3};

}  // namespace

// gbk_mbstocs ... gbk_wcstocts and the method table.
XLC_DEFINE_MODULE(gbk)

extern "C" XLC_EXPORT XLCd _XtamvikLoader(const char* name) {
  return xlc::load_locale(name, "gbk", 3, xlc::kOpeners<conv_methods>);
}
