// PostScript hexadecimal string writers shared by the Type 42 and CID font
// converters. Output goes out in whole lines, never a call per character.
#include "tessel/tt2ps/hexwriter.h"

#include <algorithm>

namespace tessel {
namespace {

// Turns bytes into hexadecimal digits in two separate ways. HexFormatter2 keeps the current
// string's data in held_, so that blockwrite can still choose where closeString ends it; emit then
// makes the digits, with line_ carrying an unfinished line from one call to the next.
// psWriteHexString splits by count alone and keeps no state between calls.
const char kDigits[] = "0123456789ABCDEF";

}  // namespace

void HexFormatter2::emit(const unsigned char* data, std::size_t n) {
  char block[4096 + 64];
  std::size_t used = 0;
  for (std::size_t i = 0; i < n; ++i) {
    line_.push_back(kDigits[data[i] >> 4]);
    line_.push_back(kDigits[data[i] & 0xF]);
    if (line_.size() == kLineDigits) {
      std::copy(line_.begin(), line_.end(), block + used);
      used += kLineDigits;
      block[used++] = '\n';
      line_.clear();
      // 63 lines of 65 characters make 4095, not yet above 4096; the 64th makes 4160, which
      // exactly fills the buffer.
      if (used > 4096) {
        write(block, used);
        used = 0;
      }
    }
  }
  if (used > 0) write(block, used);
}

// Writes the first `cut` held bytes and closes the string there.
void HexFormatter2::closeString(std::size_t cut) {
  emit(held_.data(), cut);
  held_.erase(held_.begin(), held_.begin() + long(cut));
  std::vector<std::size_t> rest;
  for (std::size_t c : cuts_)
    if (c > cut) rest.push_back(c - cut);
  cuts_.swap(rest);
  write(line_.data(), line_.size());
  line_.clear();
  write("00\n>\n<\n", 7);
}

void HexFormatter2::blockwrite(const void* data, long n) {
  if (n <= 0) return;
  const std::size_t size = std::size_t(n);
  // With 65000 bytes held, a write of 1000 closes the string at 65000. With 65001 held and the
  // last even boundary at 64000, it closes there and 1001 bytes open the next string.
  if (!held_.empty() && held_.size() + size > kMaxStringData) {
    // Close at the last even boundary held; with none, the string grows on.
    if (held_.size() % 2 == 0) closeString(held_.size());
    else if (!cuts_.empty()) closeString(cuts_.back());
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  held_.insert(held_.end(), bytes, bytes + size);
  // The parity of the total counts, not that of the write: writes of 3 and 5 bytes leave a
  // boundary only after the second.
  if (held_.size() % 2 == 0) cuts_.push_back(held_.size());
}

// Leaves the string open for the caller to end; a second call in a row writes nothing.
void HexFormatter2::flush() {
  if (!held_.empty()) {
    emit(held_.data(), held_.size());
    held_.clear();
    cuts_.clear();
  }
  if (!line_.empty()) write(line_.data(), line_.size());
  line_.clear();
}

void psWriteHexString(std::FILE* out, const unsigned char* data, unsigned int n) {
  constexpr unsigned kMaxBytes = 65534;
  std::string text = "<\n";
  text.reserve(4096 + 256);
  unsigned inString = 0;
  unsigned digitsOnLine = 0;
  for (unsigned i = 0; i < n; ++i) {
    // Tested before a byte is added, so exactly 65534 bytes give one string and no empty second
    // one.
    if (inString == kMaxBytes) {
      if (digitsOnLine != 0) text.push_back('\n');
      text += ">\n<\n";
      inString = 0;
      digitsOnLine = 0;
    }
    text.push_back(kDigits[data[i] >> 4]);
    text.push_back(kDigits[data[i] & 0xF]);
    ++inString;
    digitsOnLine += 2;
    if (digitsOnLine == 64) {
      text.push_back('\n');
      digitsOnLine = 0;
    }
    if (text.size() >= 4096) {
      std::fwrite(text.data(), 1, text.size(), out);
      text.clear();
    }
  }
  text += ">\n";
  std::fwrite(text.data(), 1, text.size(), out);
}

}  // namespace tessel
