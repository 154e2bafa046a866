// What the two generators of KS X 1001 tables share (the hangul group tables
// here and the Korean method's EUC-KR <-> UTF-8 tables): glibc's EUC-KR
// converter as the source of the mapping, and writing the generated file
// through a temporary one, so that a failed run leaves no half-written
// table behind.
#ifndef TOOLS_KO_HANGUL_EUCKR_GENERATOR_H
#define TOOLS_KO_HANGUL_EUCKR_GENERATOR_H

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace euckr_gen {

// glibc's EUC-KR to UCS-4LE converter; (iconv_t)-1, reported, when glibc
// lacks it.
inline iconv_t open_decoder(const char* prog) {
  iconv_t cd = iconv_open("UCS-4LE", "EUC-KR");
  if (cd == reinterpret_cast<iconv_t>(-1))
    std::fprintf(stderr, "%s: EUC-KR converter unavailable: %s\n", prog, std::strerror(errno));
  return cd;
}

// Decodes one two-byte EUC-KR code; returns 0 when glibc has no mapping.
inline char32_t decode(iconv_t cd, unsigned code) {
  char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  unsigned char out[8];
  char* inp = in;
  size_t inleft = sizeof in;
  char* outp = reinterpret_cast<char*>(out);
  size_t outleft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1) || inleft != 0 ||
      sizeof out - outleft != 4)
    return 0;
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

// Writes path by fill(FILE*) into path.tmp, then renames it over path.
// Returns main's exit status: 0, or 1 after reporting the failure.
template <typename Fill>
int write_file(const char* prog, const char* path, Fill fill) {
  std::string tmp = std::string(path) + ".tmp";
  FILE* out = std::fopen(tmp.c_str(), "w");
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", prog, tmp.c_str(), std::strerror(errno));
    return 1;
  }
  fill(out);
  if (std::fclose(out) != 0 || std::rename(tmp.c_str(), path) != 0) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", prog, path, std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace euckr_gen

#endif
