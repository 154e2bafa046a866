// The PostScript scanner's character classes, built once from the rules of
// the language: white space, delimiters, the comment and name marks, and the
// digit classes. A byte with neither the white-space nor the delimiter bit
// is a name character, bytes 0x80 to 0xFF included.
#include <array>

#include "tessel/foundation/psscanner.h"

namespace tessel {
namespace {

constexpr std::array<std::uint16_t, 256> buildClasses() {
  std::array<std::uint16_t, 256> t{};
  for (int c = 0x01; c <= 0x1F; ++c) t[c] = kPSControl;
  for (int c = 0x7F; c <= 0xFF; ++c) t[c] = kPSControl;
  for (int c : {0x00, 0x09, 0x0C, 0x20}) t[c] = kPSWhite | kPSDelimiter;
  for (int c : {0x0A, 0x0D}) t[c] = kPSWhite | kPSDelimiter | kPSEndOfLine;
  for (int c : {'(', ')', '<', '>', '[', ']', '{', '}'}) t[c] = kPSDelimiter;
  t['/'] = kPSDelimiter | kPSSlash;
  t['%'] = kPSDelimiter | kPSPercent;
  for (int c = '0'; c <= '7'; ++c) t[c] = kPSOctal | kPSDecimal | kPSHex;
  for (int c = '8'; c <= '9'; ++c) t[c] = kPSDecimal | kPSHex;
  for (int c = 'A'; c <= 'F'; ++c) t[c] = kPSHex;
  for (int c = 'a'; c <= 'f'; ++c) t[c] = kPSHex;
  return t;
}

}  // namespace

const std::array<std::uint16_t, 256> ps_charclass = buildClasses();

}  // namespace tessel
