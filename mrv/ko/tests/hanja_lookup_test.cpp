// Look-ups through the kept mapping and its key index: a changed file is
// seen at the next look-up, and the indexed look-up gives what a plain walk
// of the file's chains gives, on the real system dictionary and on damaged
// files. The walk here is the test's own reading of the file format.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "kit/scratch_dir.h"
#include "mrv/ko/codeconv.h"
#include "mrv/ko/hanja_dict.h"

namespace mrv_ko {
namespace {

using Hanja = std::vector<std::string>;

// A file name in the process's own scratch directory (gone at exit).
std::string scratch(const std::string& name) {
  static const kit::ScratchDir dir("ko-lookup");
  return dir.file(name);
}

void put(std::string& b, size_t at, uint32_t v) {
  unsigned char o[3];
  put_int8(o, v);
  b.replace(at, 3, reinterpret_cast<char*>(o), 3);
}

// A dictionary image: for each word its hanja, in one chain per bucket.
std::string image(const std::vector<std::pair<std::string, Hanja>>& words) {
  std::string b(kTableOffset + 3 * kBuckets, '\0');
  b.replace(0, 12, "HWDICTIONARY");
  std::vector<size_t> tail(kBuckets);
  for (unsigned i = 0; i < kBuckets; ++i) tail[i] = kTableOffset + 3 * i;
  auto add = [&](unsigned bucket, bool key, const std::string& text) {
    put(b, tail[bucket], static_cast<uint32_t>(b.size()));
    b += static_cast<char>((key ? 0x80 : 0) | text.size());
    b += text;
    tail[bucket] = b.size();
    b.append(3, '\0');
  };
  for (const auto& [word, hanja] : words) {
    add(hash(word.c_str()), true, word);
    for (const std::string& h : hanja) add(hash(word.c_str()), false, h);
  }
  return b;
}

void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

Hanja lookup(const std::string& path, const std::string& word, int* rc = nullptr) {
  static char results[200][kHanjaEntry];
  int count = 0;
  const int r = get_hanja_from_file(path, word.c_str(), 0, 200, &count, results);
  if (rc) *rc = r;
  return Hanja(results, results + count);
}

// The format read plainly: the first key node of the word in its bucket's
// chain, then its hanja nodes up to the next key node; a node out of the
// file or an offset seen before ends a walk.
Hanja walked(const std::string& b, const std::string& word) {
  auto at3 = [&](size_t at) -> uint32_t {
    if (at + 3 > b.size()) return 0;
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at]) << 16 |
                                 static_cast<unsigned char>(b[at + 1]) << 8 | static_cast<unsigned char>(b[at + 2]));
  };
  struct N {
    bool ok, key;
    std::string text;
    uint32_t next;
  };
  auto node = [&](uint32_t off) -> N {
    if (off == 0 || off >= b.size()) return {false, false, "", 0};
    const size_t n = static_cast<unsigned char>(b[off]) & 0x7F;
    if (off + 1 + n + 3 > b.size()) return {false, false, "", 0};
    return {true, (static_cast<unsigned char>(b[off]) & 0x80) != 0, b.substr(off + 1, n), at3(off + 1 + n)};
  };
  std::set<uint32_t> seen;
  uint32_t off = at3(kTableOffset + 3 * size_t{hash(word.c_str())});
  N n{};
  for (;; off = n.next) {
    if (off == 0 || !seen.insert(off).second) return {};
    n = node(off);
    if (!n.ok) return {};
    if (n.key && n.text == word) break;
  }
  Hanja out;
  seen.clear();
  for (off = n.next; off != 0 && out.size() < 200 && seen.insert(off).second; off = n.next) {
    n = node(off);
    if (!n.ok || n.key) break;
    if (n.text.size() <= kMaxHanjaText) out.push_back(n.text);
  }
  return out;
}

const std::string kWord = "\xC7\xD1\xC0\xDA";  // 한자

TEST(HanjaLookup, AChangedFileIsSeenAtTheNextLookup) {
  const std::string path = scratch("changing.hjd");
  write(path, image({{kWord, {"\xF9\xD1\xDA\xC5", "\xE6\xBC\xDA\xC5"}}}));
  EXPECT_EQ(lookup(path, kWord), (Hanja{"\xF9\xD1\xDA\xC5", "\xE6\xBC\xDA\xC5"}));
  // Rewritten in place, same size.
  write(path, image({{kWord, {"\xF9\xD1\xC0\xDA", "\xCA\xA1\xCA\xA1"}}}));
  EXPECT_EQ(lookup(path, kWord), (Hanja{"\xF9\xD1\xC0\xDA", "\xCA\xA1\xCA\xA1"}));
  // Grown in place.
  write(path, image({{kWord, {"\xF9\xD1\xC0\xDA", "\xCA\xA1\xCA\xA1", "\xCA\xA1"}}}));
  EXPECT_EQ(lookup(path, kWord).size(), 3u);
  // Replaced by another file.
  const std::string other = scratch("other.hjd");
  write(other, image({{kWord, {"\xCA\xA2"}}}));
  ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
  EXPECT_EQ(lookup(path, kWord), (Hanja{"\xCA\xA2"}));
  // Emptied, then removed.
  write(path, "");
  int rc = -7;
  EXPECT_TRUE(lookup(path, kWord, &rc).empty());
  EXPECT_EQ(rc, 0);
  std::remove(path.c_str());
  EXPECT_TRUE(lookup(path, kWord, &rc).empty());
  EXPECT_EQ(rc, -1);
  // A directory of the name cannot be read as a dictionary.
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  EXPECT_TRUE(lookup(path, kWord, &rc).empty());
  EXPECT_EQ(rc, -1);
  rmdir(path.c_str());
}

TEST(HanjaLookup, SystemDictionaryAgainstAPlainWalk) {
  const std::string path = std::string(KIT_STAGE_DIR) + "/usr/lib/mrv/ko.UTF-8/syshjd";
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), kTableOffset + 3 * kBuckets);
  std::ifstream list("/usr/share/libhangul/hanja/hanja.txt");
  std::string line, previous;
  int compared = 0, found = 0, n = 0;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::string word = line.substr(0, line.find(':'));
    if (word == previous || ++n % 11 != 0) continue;
    previous = word;
    char euc[256];
    if (utfs2eucs(euc, sizeof euc, word.c_str()) == 0) continue;
    // The word, and the word with one more syllable (mostly no word).
    for (const std::string& w : {std::string(euc), std::string(euc) + "\xB0\xA1"}) {
      const Hanja expected = walked(bytes, w);
      EXPECT_EQ(lookup(path, w), expected) << word;
      found += !expected.empty();
      ++compared;
    }
  }
  EXPECT_GT(compared, 20000);
  EXPECT_GT(found, compared / 3);
}

TEST(HanjaLookup, DamagedFilesAgainstAPlainWalk) {
  // Words in one bucket's chain and others, a key twice (the first counts),
  // a key in another word's bucket (no look-up reaches it); then damaged
  // copies. Every file is left to settle before it is read, so the look-ups
  // go through the key index as for a dictionary that has not changed.
  const std::vector<std::string> words = {kWord, "\xB0\xA1", "\xB0\xA1\xB0\xA1", "\xC7\xD1", "\xBC\xBC\xB0\xE8"};
  std::string base = image({{kWord, {"\xF9\xD1\xDA\xC5", "\xE6\xBC"}},
                            {"\xB0\xA1", {"\xCA\xA1"}},
                            {"\xB0\xA1\xB0\xA1", {"\xCA\xA1\xCA\xA1", "\xCA\xA2"}},
                            {kWord, {"\xCA\xA3"}},
                            {"\xBC\xBC\xB0\xE8", {"\xDC\xC0\xE7\xE8"}}});
  // 한 with a hanja of its own, placed in the chain of 한자's bucket.
  for (const std::string& node : {std::string("\x82\xC7\xD1"), std::string("\x02\xF9\xD1")}) {
    put(base, base.size() - 3, static_cast<uint32_t>(base.size()));
    base += node;
    base.append(3, '\0');
  }
  std::mt19937 rng(30);
  std::vector<std::string> images = {base};
  for (int i = 0; i < 80; ++i) {
    std::string b = base;
    std::uniform_int_distribution<size_t> at(kTableOffset, b.size() - 1);
    for (int flips = 0; flips < 3; ++flips) b[at(rng)] = static_cast<char>(rng());
    if (i % 4 == 0) b.resize(at(rng));
    images.push_back(b);
  }
  std::vector<std::string> paths;
  for (size_t i = 0; i < images.size(); ++i) {
    paths.push_back(scratch("damaged-" + std::to_string(i) + ".hjd"));
    write(paths.back(), images[i]);
  }
  sleep(3);
  for (size_t i = 0; i < images.size(); ++i) {
    for (const std::string& w : words) EXPECT_EQ(lookup(paths[i], w), walked(images[i], w)) << "file " << i;
    std::remove(paths[i].c_str());
  }
}

}  // namespace
}  // namespace mrv_ko
