// tamlor: Xlib locale converters for Big5 with the HKSCS extension.
// Multibyte text mixes ASCII and two-byte Big5 and HKSCS characters; the
// locale's code sets are 0 ASCII, 1 Big5, 2 HKSCS. Compound text carries
// Big5 and HKSCS under the extended segments "VARNEL-BIG5-1" and
// "VARNEL-HKSCS-1", the characters in their multibyte form.
#include <string_view>

#include "xlc/common/module.h"

namespace {

using std::uint8_t;

bool isbig5(uint8_t lead, uint8_t trail) {
  const bool low_trail = trail >= 0x40 && trail <= 0x7E;
  const bool high_trail = trail >= 0xA1 && trail <= 0xFE;
  if (lead == 0xC6) return low_trail;  // only the first half of row C6
  if (lead == 0xF9 && trail >= 0xD6) return false;
  const bool lead_ok = (lead >= 0xA1 && lead <= 0xC5) || (lead >= 0xC9 && lead <= 0xF9);
  return lead_ok && (low_trail || high_trail);
}

bool isbig5hk(uint8_t lead, uint8_t trail) {
  return lead >= 0x81 && lead <= 0xFE &&
         ((trail >= 0x40 && trail <= 0x7F) || (trail >= 0xA1 && trail <= 0xFE));
}

enum Segment { kAsciiSegment = 0, kBig5Segment = 1, kHkscsSegment = 2 };

// Tested in this order: Big5, HKSCS, ASCII.
xlc::CharClass classify(const uint8_t* p, std::size_t left) {
  if (left >= 2 && isbig5(p[0], p[1])) return {1, 2, kBig5Segment};
  if (left >= 2 && isbig5hk(p[0], p[1])) return {2, 2, kHkscsSegment};
  if (xlc::is_ascii(p[0])) return {0, 1, kAsciiSegment};
  return {-1, 1, -1};
}

using namespace std::string_view_literals;

// ESC % / 2, then "??" where an extended segment's length bytes would go,
// then the name with no STX after it. Both segments take HKSCS-test pairs.
constexpr xlc::Segment kSegments[] = {
    {"\x1b(B"sv, nullptr, 0, 0xFF},
    {"\x1b%/2??VARNEL-BIG5-1"sv, isbig5hk, 0, 0xFF},
    {"\x1b%/2??VARNEL-HKSCS-1"sv, isbig5hk, 0, 0xFF},
};
static_assert(kSegments[kBig5Segment].designation.size() == 19);
static_assert(kSegments[kHkscsSegment].designation.size() == 20);

constexpr xlc::Scheme kScheme = {classify, isbig5hk, kSegments, 3};

}  // namespace

// big5hk_mbstocs ... big5hk_wcstocts and the method table.
XLC_DEFINE_MODULE(big5hk)

extern "C" XLC_EXPORT XLCd _XlcHkbig5Loader(const char* name) {
  return xlc::load_locale(name, "big5", 4, xlc::kOpeners<conv_methods>);
}
