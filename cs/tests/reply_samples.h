/* Replies of a conversion server written out by hand, field by field, as
 * the protocol's tables lay them out: the codec tests decode them and the
 * reply fuzzer starts from them. */
#ifndef CS_TESTS_REPLY_SAMPLES_H
#define CS_TESTS_REPLY_SAMPLES_H

#include <string>
#include <utility>
#include <vector>

#include "cs/tests/wire_builder.h"

namespace cstest {

inline constexpr std::uint32_t kAbsent = 0, kPresent = 1, kMore = 1, kLast = 0;

// A command result of every body kind but call-mes and key information.
Wire commandResult();
// The result of control 16: a list of the modes "M1" and "M2".
Wire modeListControl();
// Every sample with a name, for the fuzzer's seeds.
std::vector<std::pair<std::string, Wire>> replySamples();

}  // namespace cstest

#endif
