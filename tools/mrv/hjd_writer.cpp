// Writes a hanja dictionary file (the Korean method's syshjd format) from a
// text list of "hangul:hanja[:comment]" lines in UTF-8, such as
// libhangul-data's hanja.txt.  Words and hanja are converted to EUC-KR with
// glibc's converter; pairs that do not convert, or do not fit the format
// (keys of at most 63 bytes, hanja of at most 64), are left out and counted.
// The file is written to a temporary name and then renamed.
//
// Usage: hjd_writer <input.txt> <output>
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr unsigned kBuckets = 1991;
constexpr size_t kHeader = 12 + 3 * kBuckets;
constexpr size_t kMaxKey = 63;
constexpr size_t kMaxHanja = 64;
constexpr uint32_t kMaxOffset = 0xFFFFFF;

// The same bucket function as the method's reader.
unsigned hash(const std::string& word) {
  uint32_t sum = 0;
  for (size_t i = 0; i < word.size(); i += 2) {
    unsigned b0 = static_cast<unsigned char>(word[i]);
    unsigned b1 = i + 1 < word.size() ? static_cast<unsigned char>(word[i + 1]) : 0;
    sum += (((b0 & 0x7F) << 7) | (b1 & 0x7F)) * 9u;
  }
  return (sum >> 3) % kBuckets;
}

bool to_euc(iconv_t cd, const std::string& utf8, std::string* euc) {
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inleft = utf8.size();
  char* o = out.data();
  size_t oleft = out.size();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &inleft, &o, &oleft) == static_cast<size_t>(-1) || inleft) return false;
  out.resize(out.size() - oleft);
  // Only two-byte KS X 1001 characters belong in the dictionary.
  for (unsigned char c : out)
    if (c < 0xA1) return false;
  *euc = out;
  return true;
}

void put3(std::string& out, size_t at, uint32_t v) {
  out[at] = static_cast<char>(v >> 16);
  out[at + 1] = static_cast<char>(v >> 8);
  out[at + 2] = static_cast<char>(v);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s input.txt output\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  iconv_t cd = iconv_open("EUC-KR", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "%s: EUC-KR converter unavailable\n", argv[0]);
    return 1;
  }
  // Words in first-seen order, each with its hanja in file order.
  std::vector<std::string> order;
  std::map<std::string, std::vector<std::string>> hanja;
  std::string line;
  size_t kept = 0, dropped = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t c1 = line.find(':');
    if (c1 == std::string::npos) continue;
    size_t c2 = line.find(':', c1 + 1);
    std::string word = line.substr(0, c1);
    std::string value = line.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
    std::string ekey, evalue;
    if (!to_euc(cd, word, &ekey) || !to_euc(cd, value, &evalue) || ekey.empty() ||
        evalue.empty() || ekey.size() > kMaxKey || evalue.size() > kMaxHanja || ekey == evalue) {
      ++dropped;
      continue;
    }
    auto [it, fresh] = hanja.try_emplace(ekey);
    if (fresh) order.push_back(ekey);
    bool seen = false;
    for (const std::string& h : it->second) seen = seen || h == evalue;
    if (!seen) {
      it->second.push_back(evalue);
      ++kept;
    }
  }
  iconv_close(cd);

  std::vector<std::vector<const std::string*>> buckets(kBuckets);
  for (const std::string& w : order) buckets[hash(w)].push_back(&w);

  std::string out(kHeader, '\0');
  std::memcpy(out.data(), "HWDICTIONARY", 12);
  for (unsigned b = 0; b < kBuckets; ++b) {
    size_t link = 12 + 3 * size_t{b};  // where the next node's offset goes
    for (const std::string* w : buckets[b]) {
      auto emit = [&](const std::string& text, bool key) {
        if (out.size() > kMaxOffset) return false;
        put3(out, link, static_cast<uint32_t>(out.size()));
        out.push_back(static_cast<char>((key ? 0x80 : 0) | text.size()));
        out += text;
        link = out.size();
        out.append(3, '\0');
        return true;
      };
      bool ok = emit(*w, true);
      for (const std::string& h : hanja[*w]) ok = ok && emit(h, false);
      if (!ok) {
        std::fprintf(stderr, "%s: dictionary exceeds 16 MB of offsets\n", argv[0]);
        return 1;
      }
    }
  }

  std::string tmp = std::string(argv[2]) + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0 ||
      std::rename(tmp.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], argv[2], std::strerror(errno));
    return 1;
  }
  std::printf("%s: %zu words, %zu hanja, %zu pairs left out\n", argv[2], order.size(), kept, dropped);
  return 0;
}
