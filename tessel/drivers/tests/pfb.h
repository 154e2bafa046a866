// PFB segments for the tests: 0x80, the type (1 ASCII, 2 binary, 3 end)
// and, but for the end, the data's length, least significant byte first.
#ifndef TESSEL_DRIVERS_TESTS_PFB_H
#define TESSEL_DRIVERS_TESTS_PFB_H

#include <string>

inline std::string pfbSegment(int type, const std::string& data) {
  std::string s = "\x80";
  s += static_cast<char>(type);
  if (type == 3) return s;
  unsigned n = static_cast<unsigned>(data.size());
  for (int i = 0; i < 4; ++i) s += static_cast<char>((n >> (8 * i)) & 0xFF);
  return s + data;
}

#endif
