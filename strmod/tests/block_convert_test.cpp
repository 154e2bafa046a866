// The converting loops that take whole characters within a block at once
// (sjistty and utftty going down, tesko coming up, pirrel both ways) against the byte-by-byte
// rules they stand for, over every pair of bytes and many message sizes:
// the same bytes out, with characters cut at every message boundary.
#include <gtest/gtest.h>

#include "strmod/sjis_conv.h"
#include "strmod/tests/strmod_test_util.h"
#include "strmod/utftty_conv.h"

namespace {

using strmodtest::hex;
using strmodtest::LeakGuard;

// Every byte followed by every byte: leads meet every trail, ASCII and
// stray bytes come between characters.
std::string every_pair() {
  std::string text;
  for (unsigned a = 0; a < 256; ++a)
    for (unsigned b = 0; b < 256; ++b) {
      text += static_cast<char>(a);
      text += static_cast<char>(b);
    }
  return text;
}

std::vector<std::size_t> splits_every(std::size_t size, std::size_t total) {
  std::vector<std::size_t> at;
  for (std::size_t i = size; i < total; i += size) at.push_back(i);
  return at;
}

// The first difference of two outputs, for the failure message.
std::string first_difference(const std::string& got, const std::string& want) {
  std::size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  const std::size_t from = i < 8 ? 0 : i - 8;
  return "at " + std::to_string(i) + ": got " + hex(got.substr(from, 24)) + ", want " + hex(want.substr(from, 24));
}

const std::size_t kMessageSizes[] = {2, 3, 16, 17, 511, 4096};

// The text written down through module in messages of each size gives want.
void expect_down_in_every_size(const char* module, const std::string& text, const std::string& want) {
  strmodtest::install_modules();
  for (std::size_t size : kMessageSizes) {
    LeakGuard leaks;
    streams::Stream s;
    ASSERT_EQ(s.push(module), 0);
    s.clear();
    s.write(text, splits_every(size, text.size()));
    const std::string got = s.down_data();
    EXPECT_TRUE(got == want) << module << ", messages of " << size << ": " << first_difference(got, want);
  }
}

TEST(BlockConvert, SjisttyDownAsByteByByte) {
  const std::string text = every_pair();
  std::string want;
  unsigned char partial = 0;
  for (unsigned char c : text) {
    unsigned char out[4];
    want.append(reinterpret_cast<const char*>(out), static_cast<std::size_t>(sjis::sj2euc_byte(c, &partial, out)));
  }
  expect_down_in_every_size("sjistty", text, want);
}

TEST(BlockConvert, UtfttyDownAsByteByByte) {
  const std::string text = every_pair();
  std::string want;
  utf::Held held;
  for (unsigned char c : text) {
    utf::Bytes out;
    utf::euc_to_utf8_byte(c, held, out);
    want.append(reinterpret_cast<const char*>(out.b), static_cast<std::size_t>(out.n));
  }
  expect_down_in_every_size("utftty", text, want);
}

// Messages of one byte never hold a whole character, so they take the
// byte-by-byte road throughout: text through module (down the write side or
// up the read side) in messages of every size gives what it gives then.
void expect_every_size_as_one_byte_messages(const char* module, bool down) {
  const std::string text = every_pair();
  strmodtest::install_modules();
  auto through = [&](std::size_t size) {
    LeakGuard leaks;
    streams::Stream s;
    EXPECT_EQ(s.push(module), 0);
    s.clear();
    if (down) {
      s.write(text, splits_every(size, text.size()));
      return s.down_data();
    }
    s.inject(text, splits_every(size, text.size()));
    return s.up_data();
  };
  const std::string want = through(1);
  for (std::size_t size : kMessageSizes) {
    const std::string got = through(size);
    EXPECT_TRUE(got == want) << module << (down ? " down" : " up") << ", messages of " << size << ": "
                             << first_difference(got, want);
  }
}

TEST(BlockConvert, TeskoUpAsByteByByte) { expect_every_size_as_one_byte_messages("tesko", false); }

TEST(BlockConvert, PirrelAsByteByByte) {
  expect_every_size_as_one_byte_messages("pirrel", true);
  expect_every_size_as_one_byte_messages("pirrel", false);
}

}  // namespace
