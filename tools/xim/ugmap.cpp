/* ugmap: writes "U_G.MAP" from the C library's iconv: every BMP code point
 * whose GBK form is two bytes, as "UUUUGGGG\n" in code-point order.
 * Usage: ugmap OUTPUT */
#include <iconv.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ugmap OUTPUT\n");
    return 2;
  }
  iconv_t cd = iconv_open("GBK", "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::perror("ugmap: iconv_open GBK");
    return 1;
  }
  FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  for (unsigned cp = 0x80; cp <= 0xFFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    unsigned char in[4] = {static_cast<unsigned char>(cp), static_cast<unsigned char>(cp >> 8), 0, 0};
    unsigned char gbk[8];
    char* inp = reinterpret_cast<char*>(in);
    char* outp = reinterpret_cast<char*>(gbk);
    size_t in_left = 4, out_left = sizeof gbk;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inp, &in_left, &outp, &out_left) == static_cast<size_t>(-1)) continue;
    if (sizeof gbk - out_left == 2) std::fprintf(out, "%04X%02X%02X\n", cp, gbk[0], gbk[1]);
  }
  iconv_close(cd);
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
