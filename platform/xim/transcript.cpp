/* UTF-8 renderings of wide and multibyte texts for the transcript, through
 * the C library's iconv from the locale's code set. */
#include "platform/xim/transcript.h"

#include <iconv.h>
#include <langinfo.h>

#include <cstdio>

namespace imvsrv {

// Wide and multibyte texts both end in put_utf8, which appends one code point as one to four UTF-8
// bytes and writes control characters as hex in angle brackets, so a newline shows as <0A>. The
// multibyte path has iconv produce UTF-32 one code point at a time and falls back to plain hex
// when no converter opens for the locale.
static void put_utf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    if (cp < 0x20 || cp == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "<%02lX>", cp);
      out += buf;
    } else {
      out += static_cast<char>(cp);
    }
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string utf8_from_wide(const wchar_t* text, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) put_utf8(out, static_cast<unsigned long>(text[i]));
  return out;
}

std::string hex_bytes(const char* text, size_t length) {
  std::string out;
  char buf[4];
  for (size_t i = 0; i < length; ++i) {
    // The unsigned cast stops a byte above 0x7F from being sign-extended: 0xB0 prints as b0.
    std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(text[i]));
    out += buf;
  }
  return out;
}

std::string utf8_from_multibyte(const char* text, size_t length) {
  iconv_t cd = iconv_open("UTF-32LE", nl_langinfo(CODESET));
  std::string out;
  if (cd == reinterpret_cast<iconv_t>(-1)) return hex_bytes(text, length);
  char* in = const_cast<char*>(text);
  size_t in_left = length;
  while (in_left > 0) {
    // Four bytes hold one UTF-32 unit, so iconv usually stops with an error after each character
    // although the conversion worked. That is why a full buffer is tested before the error return.
    unsigned char word[4];
    char* outp = reinterpret_cast<char*>(word);
    size_t out_left = sizeof word;
    size_t rc = iconv(cd, &in, &in_left, &outp, &out_left);
    if (out_left == 0) {
      put_utf8(out, word[0] | word[1] << 8 | word[2] << 16 | static_cast<unsigned long>(word[3]) << 24);
    } else if (rc == static_cast<size_t>(-1)) {
      // A byte that does not convert is shown, skipped and followed by a reset of the shift state,
      // so in_left keeps shrinking and decoding resumes at the next byte.
      char buf[8];
      std::snprintf(buf, sizeof buf, "<%02X>", static_cast<unsigned char>(*in));
      out += buf;
      ++in;
      --in_left;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace imvsrv
