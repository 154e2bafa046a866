// Shared helpers of the terminal module tests: installing the modules into
// the stand-in's registry, a leak guard, a stream fixture with one module
// pushed, and glibc's iconv as the peer.
#ifndef STRMOD_TESTS_STRMOD_TEST_UTIL_H
#define STRMOD_TESTS_STRMOD_TEST_UTIL_H

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "platform/streams/harness.h"

extern "C" int sjistty_init(void);
extern "C" int utftty_init(void);
extern "C" int pirrel_init(void);
extern "C" int tesko_init(void);
extern "C" int sjistty_fini(void);
extern "C" int pirrel_fini(void);
extern "C" int tesko_info(struct modinfo*);

namespace strmodtest {

inline void install_modules() {
  sjistty_init();
  utftty_init();
  pirrel_init();
  tesko_init();
}

// Checks at the end of a scope that every block and kmem allocation made
// in it was given back.
class LeakGuard {
 public:
  LeakGuard() : before_(streams::live()) {}
  ~LeakGuard() {
    const streams::Live after = streams::live();
    EXPECT_EQ(after.messages, before_.messages) << "message blocks leaked";
    EXPECT_EQ(after.kmemBytes, before_.kmemBytes) << "kernel memory leaked";
  }

 private:
  streams::Live before_;
};

// glibc's conversion of input, or ok = false when glibc refuses any of it.
struct Peer {
  bool ok = false;
  std::string out;
};
inline Peer glibc(const char* to, const char* from, const std::string& input) {
  Peer p;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return p;
  std::string buf(input.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char* out = buf.data();
  std::size_t outLeft = buf.size();
  if (iconv(cd, &in, &inLeft, &out, &outLeft) == 0 && inLeft == 0) {
    p.ok = true;
    p.out.assign(buf.data(), static_cast<std::size_t>(out - buf.data()));
  }
  iconv_close(cd);
  return p;
}

inline std::string hex(const std::string& s) {
  static const char digits[] = "0123456789ABCDEF";
  std::string h;
  for (unsigned char ch : s) {
    if (!h.empty()) h += ' ';
    h += digits[ch >> 4];
    h += digits[ch & 15];
  }
  return h;
}

inline std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

// The UTF-8 form of a code point below U+10000.
inline std::string utf8(unsigned cp) {
  std::string s;
  if (cp < 0x80) {
    s += char(cp);
  } else if (cp < 0x800) {
    s += char(0xC0 | (cp >> 6));
    s += char(0x80 | (cp & 0x3F));
  } else {
    s += char(0xE0 | (cp >> 12));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  }
  return s;
}

// A stream with one module pushed: down() writes program text and returns
// what reaches the terminal, up() injects terminal input and returns what the
// program reads. Every block the test made must be given back by its end.
class ModuleStream : public ::testing::Test {
 protected:
  void open(const char* name) {
    install_modules();
    streams::console().clear();
    ASSERT_EQ(s.push(name), 0);
    s.clear();
  }
  std::string down(const std::string& text, const std::vector<std::size_t>& splits = {}) {
    s.clear();
    s.write(text, splits);
    return s.down_data();
  }
  std::string up(const std::string& text, const std::vector<std::size_t>& splits = {}) {
    s.clear();
    s.inject(text, splits);
    return s.up_data();
  }
  LeakGuard leaks;
  streams::Stream s;
};

// Every way of cutting text into two messages gives the unsplit result.
template <typename Convert>
void expect_every_split_same(const std::string& text, Convert convert) {
  const std::string whole = convert(text, std::vector<std::size_t>{});
  for (std::size_t at = 0; at <= text.size(); ++at)
    EXPECT_EQ(hex(convert(text, std::vector<std::size_t>{at})), hex(whole)) << "split at " << at;
  // And one byte a message.
  std::vector<std::size_t> everyByte;
  for (std::size_t at = 1; at < text.size(); ++at) everyByte.push_back(at);
  EXPECT_EQ(hex(convert(text, everyByte)), hex(whole)) << "one byte a message";
}

}  // namespace strmodtest

#endif
