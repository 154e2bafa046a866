// bresk_scan: prints the boundaries bresk finds in a text, one a line, by
// asking for the next boundary again and again from the start (or, with
// -b, for the previous one from the end).
//
//   bresk_scan [-u] [-b] [-r] [-k kind] [file]
//     -u      the text is UTF-8 (converted to TIS-620 first); else TIS-620
//     -b      scan backward
//     -r      look for the ends of runs (mode 1) instead of boundaries
//     -k      space, word, line, sentence, line-end, soft-hyphen, cell, or a
//             number (the flag bits); the default is word
#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <fstream>
#include <string>

#include "locale/bresk/bresk.h"

namespace {

struct Kind {
  const char *name;
  uint32_t flags;
};
constexpr Kind kKinds[] = {{"space", BRESK_SPACE},         {"word", BRESK_WORD},
                           {"line", BRESK_LINE},           {"sentence", BRESK_SENTENCE},
                           {"line-end", BRESK_LINE_END},   {"soft-hyphen", BRESK_SOFT_HYPHEN},
                           {"cell", BRESK_CELL}};

int usage() {
  std::fprintf(stderr, "usage: bresk_scan [-u] [-b] [-r] [-k kind] [file]\n");
  return 2;
}

bool parse_kind(const char *arg, uint32_t &flags) {
  for (const Kind &k : kKinds)
    if (std::strcmp(arg, k.name) == 0) {
      flags = k.flags;
      return true;
    }
  char *end = nullptr;
  const unsigned long v = std::strtoul(arg, &end, 0);
  if (end == arg || *end != 0 || v == 0 || v > 0xFFFFFFFFul) return false;
  flags = static_cast<uint32_t>(v);
  return true;
}

bool to_tis620(const std::string &utf8, std::string &out) {
  iconv_t cd = iconv_open("TIS-620", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.assign(utf8.size(), '\0');
  char *in = const_cast<char *>(utf8.data());
  size_t in_left = utf8.size();
  char *o = out.data();
  size_t out_left = out.size();
  const size_t r = iconv(cd, &in, &in_left, &o, &out_left);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return false;
  out.resize(out.size() - out_left);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  bool utf8 = false, backward = false, runs = false;
  uint32_t flags = BRESK_WORD;
  int opt;
  while ((opt = getopt(argc, argv, "ubrk:")) != -1) {
    switch (opt) {
      case 'u': utf8 = true; break;
      case 'b': backward = true; break;
      case 'r': runs = true; break;
      case 'k':
        if (!parse_kind(optarg, flags)) return usage();
        break;
      default: return usage();
    }
  }
  if (argc - optind > 1) return usage();
  std::string text;
  if (optind < argc) {
    std::ifstream in(argv[optind], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "bresk_scan: cannot open %s\n", argv[optind]);
      return 1;
    }
    text.assign(std::istreambuf_iterator<char>(in), {});
  } else {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
  }
  if (utf8) {
    std::string tis;
    if (!to_tis620(text, tis)) {
      std::fprintf(stderr, "bresk_scan: the text is not UTF-8 Thai\n");
      return 1;
    }
    text.swap(tis);
  }
  if (text.empty()) return 0;
  const char arg[4] = {'t', 'h', 0, 0};
  void *h = __m_scanfor_open(arg);
  if (h == reinterpret_cast<void *>(-1)) {
    std::fprintf(stderr, "bresk_scan: cannot open the Thai dictionary: %s\n", std::strerror(errno));
    return 1;
  }
  const int dir = backward ? BRESK_BACKWARD : BRESK_FORWARD;
  const int mode = runs ? BRESK_RUN_END : BRESK_BOUNDARY;
  const long len = static_cast<long>(text.size());
  long pos = backward ? len : 0;
  long printed = -1;
  while (backward ? pos > 0 : pos < len) {
    const long r = __m_strscanfor(h, text.data(), text.size(), static_cast<size_t>(pos), dir, flags, mode);
    if (r < 0) {
      pos += backward ? -1 : 1;
      continue;
    }
    if (r != printed) std::printf("%ld\n", r);
    printed = r;
    // Move on past the boundary just found.
    pos = backward ? (r < pos ? r : pos - 1) : (r > pos ? r : pos + 1);
  }
  __m_scanfor_close(h);
  return 0;
}
