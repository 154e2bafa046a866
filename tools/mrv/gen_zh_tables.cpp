// Generates the Traditional Chinese method's input tables eucinput.x0 to x6,
// x71 and x72 from Unihan (Debian unicode-data), placing each character on
// the CNS 11643 planes through glibc's EUC-TW converter.  Only planes 1 to 3
// fit the tables' 16-bit codes:
//   plane 1: both bytes with bit 7 (0x8080 bits) set
//   plane 2: high byte bit 7 set, low byte bit 7 clear
//   plane 3: high byte bit 7 clear, low byte bit 7 set
// All values are 16-bit little-endian.
//
//   x1, x2, x3  Tsang-chieh (kCangjie): x1 indexes (first letter, last
//               letter) ranges of x2 (middle-letter codes) and x3 (characters)
//   x4, x5, x6  phonetic: every reading of kMandarin (Taiwan's and the
//               mainland's), kXHC1983 (Xiandai Hanyu Cidian) and kTGHZ2013
//               (Tongyong Guifan Hanzi Zidian), turned into zhuyin by our own
//               table, and every reading of the zhuyin tables given (Emacs's
//               ZOZY and ETZY, Taiwan's readings of the Big5 characters):
//               sorted codes in two runs split at entry 1197, offsets, chars
//   x71         four-digit telecodes 0..8045 (kTaiwanTelegraph)
//   x72         '.' telecodes 0..8489: no public source, all empty
//   x0          symbol codes: our own scheme (below)
//
// Symbol codes (x0): 684 keys of 5 bytes and 684 codes.  Every assigned cell
// of CNS plane 1 rows 0x21 to 0x27 (the symbol rows) gets the key of four
// decimal digits RRCC, the row less 0x20 and the cell less 0x20 (so "0101"
// is 0xA1A1), in code order; the keys left over are "\x01", which no key
// sequence can spell, with code 0.
//
// Candidates of one key are in CNS order: plane 1 first, then 2, then 3.
//
// Usage: gen_zh_tables <kCangjie file> <readings file> <kTaiwanTelegraph file> <outdir>
//                      [<zhuyin table>...]
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "mrv/zh_TW/lookup.h"
#include "tools/mrv/quail_zhuyin.h"

namespace {

constexpr size_t kPhoneticSplit = 1197;
constexpr unsigned kTelecodes = 8046;
constexpr unsigned kDotTelecodes = 8490;
constexpr size_t kSymbols = 684;
constexpr size_t kMaxFile = 65535;

struct Cns {
  int plane = 0;
  uint16_t code = 0;  // table code
  bool operator<(const Cns& o) const { return plane != o.plane ? plane < o.plane : code < o.code; }
};

class Converter {
 public:
  Converter() : cd_(iconv_open("EUC-TW", "UTF-32LE")) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The table code of a character on planes 1 to 3, or plane 0.
  Cns cns(char32_t c) {
    unsigned char in[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                           static_cast<unsigned char>(c >> 16), 0};
    unsigned char out[8];
    char* ip = reinterpret_cast<char*>(in);
    char* op = reinterpret_cast<char*>(out);
    size_t il = 4, ol = sizeof out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    Cns r;
    if (iconv(cd_, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) return r;
    size_t n = sizeof out - ol;
    if (n == 2 && out[0] >= 0xA1 && out[1] >= 0xA1) {
      r.plane = 1;
      r.code = static_cast<uint16_t>(out[0] << 8 | out[1]);
    } else if (n == 4 && out[0] == 0x8E && (out[1] == 0xA2 || out[1] == 0xA3)) {
      r.plane = out[1] - 0xA0;
      r.code = r.plane == 2 ? static_cast<uint16_t>(out[2] << 8 | (out[3] & 0x7F))
                            : static_cast<uint16_t>((out[2] & 0x7F) << 8 | out[3]);
    }
    return r;
  }

 private:
  iconv_t cd_;
};

// Reads "U+XXXX<tab>field<tab>value" lines of one Unihan field.
std::map<char32_t, std::string> read_field(const char* path, const char* field) {
  std::map<char32_t, std::string> values;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("U+", 0) != 0) continue;
    std::istringstream words(line);
    std::string cp, name, value;
    words >> cp >> name;
    if (name != field) continue;
    std::getline(words, value);
    value.erase(0, value.find_first_not_of(" \t"));
    values[static_cast<char32_t>(std::stoul(cp.substr(2), nullptr, 16))] = value;
  }
  return values;
}

// The readings of every character in the phonetic fields, each once.
constexpr const char* kReadingFields[] = {"kMandarin", "kXHC1983", "kTGHZ2013"};

std::map<char32_t, std::vector<std::string>> read_readings(const char* path) {
  std::map<char32_t, std::vector<std::string>> readings;
  for (const char* field : kReadingFields) {
    for (const auto& [cp, value] : read_field(path, field)) {
      std::istringstream words(value);
      std::string word;
      // kMandarin lists readings; the dictionaries write "page.entry[,...]:reading".
      while (words >> word) {
        std::string reading = word.substr(word.find(':') == std::string::npos ? 0 : word.find(':') + 1);
        auto& list = readings[cp];
        if (std::find(list.begin(), list.end(), reading) == list.end()) list.push_back(reading);
      }
    }
  }
  return readings;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (bytes.size() > kMaxFile) {
    std::fprintf(stderr, "gen_zh_tables: %s would hold %zu bytes, more than 16-bit offsets reach\n",
                 path.c_str(), bytes.size());
    return false;
  }
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0 ||
      std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "gen_zh_tables: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

void put16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// Tsang-chieh letter value: A..Y are 1..25.
int letter(char c) { return c >= 'A' && c <= 'Y' ? c - 'A' + 1 : -1; }

// ---- pinyin to zhuyin -------------------------------------------------
// Zhuyin values as the phonetic tables count them: initial x 512 + medial x
// 128 + final x 8 + tone.

struct Syllable {
  const char* pinyin;
  int medial, final;
};

// Initials in zhuyin order, 1 to 21.
constexpr const char* kInitials[] = {"b", "p", "m", "f", "d", "t", "n", "l", "g", "k", "h",
                                     "j", "q", "x", "zh", "ch", "sh", "r", "z", "c", "s"};
// Finals: 1 a, 2 o, 3 e, 4 ê, 5 ai, 6 ei, 7 ao, 8 ou, 9 an, 10 en, 11 ang,
// 12 eng, 13 er; medials 1 i, 2 u, 3 ü.
constexpr Syllable kRimes[] = {
    {"a", 0, 1},     {"o", 0, 2},     {"e", 0, 3},     {"ê", 0, 4},     {"ai", 0, 5},
    {"ei", 0, 6},    {"ao", 0, 7},    {"ou", 0, 8},    {"an", 0, 9},    {"en", 0, 10},
    {"ang", 0, 11},  {"eng", 0, 12},  {"er", 0, 13},   {"i", 1, 0},     {"ia", 1, 1},
    {"io", 1, 2},    {"ie", 1, 4},    {"iai", 1, 5},   {"iao", 1, 7},   {"iu", 1, 8},
    {"ian", 1, 9},   {"in", 1, 10},   {"iang", 1, 11}, {"ing", 1, 12},  {"u", 2, 0},
    {"ua", 2, 1},    {"uo", 2, 2},    {"uai", 2, 5},   {"ui", 2, 6},    {"uan", 2, 9},
    {"un", 2, 10},   {"uang", 2, 11}, {"ong", 2, 12},  {"ueng", 2, 12}, {"ü", 3, 0},
    {"üe", 3, 4},    {"üan", 3, 9},   {"ün", 3, 10},   {"iong", 3, 12},
};

// The y- and w- spellings of syllables without an initial.
constexpr Syllable kZeroInitial[] = {
    {"yi", 1, 0},    {"ya", 1, 1},   {"yo", 1, 2},    {"ye", 1, 4},   {"yai", 1, 5},
    {"yao", 1, 7},   {"you", 1, 8},  {"yan", 1, 9},   {"yin", 1, 10}, {"yang", 1, 11},
    {"ying", 1, 12}, {"yong", 3, 12}, {"yu", 3, 0},   {"yue", 3, 4},  {"yuan", 3, 9},
    {"yun", 3, 10},  {"wu", 2, 0},   {"wa", 2, 1},    {"wo", 2, 2},   {"wai", 2, 5},
    {"wei", 2, 6},   {"wan", 2, 9},  {"wen", 2, 10},  {"wang", 2, 11}, {"weng", 2, 12},
};

// Strips the tone mark; returns the plain syllable and the tone (1-5).
bool strip_tone(const std::string& marked, std::string* plain, int* tone) {
  static const struct {
    const char* mark;
    const char* base;
    int tone;
  } kMarks[] = {
      {"ā", "a", 1}, {"á", "a", 2}, {"ǎ", "a", 3}, {"à", "a", 4}, {"ē", "e", 1}, {"é", "e", 2},
      {"ě", "e", 3}, {"è", "e", 4}, {"ī", "i", 1}, {"í", "i", 2}, {"ǐ", "i", 3}, {"ì", "i", 4},
      {"ō", "o", 1}, {"ó", "o", 2}, {"ǒ", "o", 3}, {"ò", "o", 4}, {"ū", "u", 1}, {"ú", "u", 2},
      {"ǔ", "u", 3}, {"ù", "u", 4}, {"ǖ", "ü", 1}, {"ǘ", "ü", 2}, {"ǚ", "ü", 3}, {"ǜ", "ü", 4},
      {"ê̄", "ê", 1}, {"ế", "ê", 2}, {"ê̌", "ê", 3}, {"ề", "ê", 4},
  };
  *plain = marked;
  *tone = 5;
  for (const auto& m : kMarks) {
    size_t at = plain->find(m.mark);
    if (at != std::string::npos) {
      plain->replace(at, std::strlen(m.mark), m.base);
      *tone = m.tone;
      break;
    }
  }
  for (unsigned char c : *plain)
    if (c >= 0x80 && c != 0xC3 && c != 0xBC && c != 0xAA) return false;  // only ü and ê remain
  return true;
}

// The zhuyin value of one pinyin syllable, or -1.
int zhuyin_value(const std::string& marked) {
  std::string s;
  int tone;
  if (!strip_tone(marked, &s, &tone)) return -1;
  // Tones as the keyboard counts them: first 0, ˊ 1, ˇ 2, ˋ 3, ˙ 4.
  int tone_value = tone == 1 ? 0 : tone == 5 ? 4 : tone - 1;
  for (const Syllable& z : kZeroInitial)
    if (s == z.pinyin) return z.medial * 128 + z.final * 8 + tone_value;
  int initial = 0;
  std::string rime = s;
  // zh, ch and sh before the one-letter initials.
  for (int pass = 2; pass >= 1 && initial == 0; --pass) {
    for (int i = 0; i < 21; ++i) {
      size_t n = std::strlen(kInitials[i]);
      if (n == static_cast<size_t>(pass) && s.size() > n && s.compare(0, n, kInitials[i]) == 0) {
        initial = i + 1;
        rime = s.substr(n);
        break;
      }
    }
  }
  if (initial == 0) {
    for (const Syllable& r : kRimes)
      if (rime == r.pinyin && r.medial == 0) return r.final * 8 + tone_value;
    return -1;
  }
  // After j, q and x a written u is ü.
  if (initial >= 12 && initial <= 14 && !rime.empty() && rime[0] == 'u') rime = "ü" + rime.substr(1);
  // After zh, ch, sh, r, z, c and s a lone i is the empty rime.
  if (initial >= 15 && rime == "i") return initial * 512 + tone_value;
  if (rime == "v") rime = "ü";
  for (const Syllable& r : kRimes)
    if (rime == r.pinyin) return initial * 512 + r.medial * 128 + r.final * 8 + tone_value;
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s kCangjie-file readings-file kTaiwanTelegraph-file outdir [zhuyin-table...]\n",
                 argv[0]);
    return 2;
  }
  const std::string dir = argv[4];
  Converter conv;
  if (!conv.ok()) {
    std::fprintf(stderr, "%s: EUC-TW converter unavailable\n", argv[0]);
    return 1;
  }

  // Tsang-chieh: (first, last) ranges, sorted by CNS order inside.
  struct TjEntry {
    Cns cns;
    uint16_t middle;
  };
  std::vector<std::vector<TjEntry>> ranges(24 * 26);
  size_t tj_dropped = 0;
  for (const auto& [cp, code] : read_field(argv[1], "kCangjie")) {
    Cns c = conv.cns(cp);
    if (c.plane == 0 || code.empty() || code.size() > 5 || code[0] == 'X') {
      ++tj_dropped;
      continue;
    }
    bool letters = true;
    for (char k : code) letters = letters && letter(k) > 0;
    if (!letters) {
      ++tj_dropped;
      continue;
    }
    int first = code[0] == 'Y' ? 23 : code[0] - 'A';
    int last = code.size() == 1 ? 0 : letter(code.back());
    int m[3] = {0, 0, 0};
    for (size_t i = 1; i + 1 < code.size(); ++i) m[i - 1] = letter(code[i]);
    uint16_t middle = static_cast<uint16_t>(0x8000 | ((m[0] * 32 + m[1]) * 32 + m[2]));
    ranges[static_cast<size_t>(first * 26 + last)].push_back({c, middle});
  }
  std::vector<uint8_t> x1, x2, x3;
  size_t index = 0;
  for (auto& r : ranges) {
    std::stable_sort(r.begin(), r.end(), [](const TjEntry& a, const TjEntry& b) { return a.cns < b.cns; });
    put16(x1, static_cast<unsigned>(index * 2));
    for (const TjEntry& e : r) {
      put16(x2, e.middle);
      put16(x3, e.cns.code);
      ++index;
    }
  }
  put16(x1, static_cast<unsigned>(index * 2));

  // Phonetic: the zhuyin values of each character, from Unihan's pinyin and
  // the zhuyin tables, then one list of characters per value.
  quail::Readings zhuyin;
  size_t ph_dropped = 0;
  for (const auto& [cp, readings] : read_readings(argv[2])) {
    for (const std::string& reading : readings) {
      int value = zhuyin_value(reading);
      if (value < 0) {
        ++ph_dropped;
        continue;
      }
      auto& list = zhuyin.values[cp];
      if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
    }
  }
  for (int i = 5; i < argc; ++i) {
    if (!quail::read_zhuyin_table(argv[i], &zhuyin)) {
      std::fprintf(stderr, "%s: %s holds no zhuyin rules\n", argv[0], argv[i]);
      return 1;
    }
  }
  std::map<int, std::vector<Cns>> phonetic;
  for (const auto& [cp, values] : zhuyin.values) {
    Cns c = conv.cns(cp);
    if (c.plane == 0) continue;
    for (int value : values) phonetic[value].push_back(c);
  }
  std::vector<int> values;
  size_t largest = 0;
  for (auto& [v, list] : phonetic) {
    std::sort(list.begin(), list.end());
    values.push_back(v);
    largest = std::max(largest, list.size());
  }
  // The method looks up at most this many candidates of one key sequence.
  if (largest > mrv_zh::kMaxCandidates) {
    std::fprintf(stderr, "%s: a syllable holds %zu characters, more than the %zu the method looks up\n",
                 argv[0], largest, mrv_zh::kMaxCandidates);
    return 1;
  }
  // The reader searches entries 0..1196 and then 1197..end, each run sorted:
  // a short first run is padded with codes no key sum reaches.
  std::vector<int> x4_values(values.begin(), values.begin() + std::min(values.size(), kPhoneticSplit));
  while (x4_values.size() < kPhoneticSplit) x4_values.push_back(0xFFFF);
  if (values.size() > kPhoneticSplit) x4_values.insert(x4_values.end(), values.begin() + kPhoneticSplit, values.end());
  std::vector<uint8_t> x4, x5, x6;
  size_t offset = 0;
  for (int v : x4_values) {
    put16(x4, static_cast<unsigned>(v));
    put16(x5, static_cast<unsigned>(offset * 2));
    if (v != 0xFFFF)
      for (const Cns& c : phonetic[v]) {
        put16(x6, c.code);
        ++offset;
      }
  }
  put16(x5, static_cast<unsigned>(offset * 2));

  // Telecodes.
  std::vector<uint16_t> tele(kTelecodes, 0xFFFF);
  size_t tele_dropped = 0, tele_kept = 0;
  std::map<unsigned, Cns> by_code;
  for (const auto& [cp, code] : read_field(argv[3], "kTaiwanTelegraph")) {
    Cns c = conv.cns(cp);
    unsigned n = static_cast<unsigned>(std::stoul(code));
    if (c.plane == 0 || n >= kTelecodes) {
      ++tele_dropped;
      continue;
    }
    auto it = by_code.find(n);
    if (it == by_code.end() || c < it->second) by_code[n] = c;
  }
  for (const auto& [n, c] : by_code) {
    tele[n] = c.code;
    ++tele_kept;
  }
  std::vector<uint8_t> x71, x72;
  for (uint16_t t : tele) put16(x71, t);
  for (unsigned i = 0; i < kDotTelecodes; ++i) put16(x72, 0xFFFF);

  // Symbol codes.
  std::vector<uint8_t> x0(kSymbols * 5, 0);
  std::vector<uint16_t> symbols;
  {
    iconv_t cd = iconv_open("UTF-8", "EUC-TW");
    for (unsigned row = 0x21; row <= 0x27 && symbols.size() < kSymbols; ++row) {
      for (unsigned cell = 0x21; cell <= 0x7E && symbols.size() < kSymbols; ++cell) {
        char in[2] = {static_cast<char>(row | 0x80), static_cast<char>(cell | 0x80)};
        char out[8];
        char* ip = in;
        char* op = out;
        size_t il = 2, ol = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) continue;
        size_t i = symbols.size();
        std::snprintf(reinterpret_cast<char*>(&x0[i * 5]), 5, "%02u%02u", row - 0x20, cell - 0x20);
        symbols.push_back(static_cast<uint16_t>((row | 0x80) << 8 | (cell | 0x80)));
      }
    }
    iconv_close(cd);
  }
  size_t real_symbols = symbols.size();
  for (size_t i = real_symbols; i < kSymbols; ++i) {
    x0[i * 5] = 0x01;
    symbols.push_back(0);
  }
  for (uint16_t s : symbols) put16(x0, s);

  bool ok = write_file(dir + "/eucinput.x0", x0) && write_file(dir + "/eucinput.x1", x1) &&
            write_file(dir + "/eucinput.x2", x2) && write_file(dir + "/eucinput.x3", x3) &&
            write_file(dir + "/eucinput.x4", x4) && write_file(dir + "/eucinput.x5", x5) &&
            write_file(dir + "/eucinput.x6", x6) && write_file(dir + "/eucinput.x71", x71) &&
            write_file(dir + "/eucinput.x72", x72);
  if (!ok) return 1;
  std::printf("gen_zh_tables: %zu Tsang-chieh entries (%zu codes left out), %zu phonetic values with "
              "%zu characters, at most %zu (%zu readings and %zu of %zu zhuyin rules left out), %zu telecodes "
              "(%zu left out: beyond 8045 or off planes 1-3), %zu symbol codes\n",
              index, tj_dropped, values.size(), offset, largest, ph_dropped, zhuyin.dropped, zhuyin.rules,
              tele_kept, tele_dropped, real_symbols);
  return 0;
}
