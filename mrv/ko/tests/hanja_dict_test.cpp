// The hanja dictionary reader on small hand-made files, the dictionary
// names, and the real system dictionary against libhangul's hanja table.
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <hangul.h>
#include <iconv.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "kit/scratch_dir.h"
#include "mrv/ko/codeconv.h"
#include "mrv/ko/hanja_dict.h"

namespace mrv_ko {
namespace {

// Builds a dictionary image: each bucket's chain is given node by node.
class DictionaryImage {
 public:
  // The image starts as the header and an all-zero bucket table, three bytes a bucket. A zero link
  // ends a chain, so a bucket stays empty until node() links something to it.
  DictionaryImage() : bytes_(kTableOffset + 3 * kBuckets, 0) { bytes_.replace(0, 12, "HWDICTIONARY"); }

  // Appends a node and returns its offset; `link` is where its offset goes.
  uint32_t node(size_t link, bool key, const std::string& text) {
    // The new node begins at the current end, so its offset is taken before anything is appended;
    // `link` must already lie inside the image.
    uint32_t at = static_cast<uint32_t>(bytes_.size());
    set3(link, at);
    // Bit 7 marks a key and the low seven bits hold the text length: a four-byte key gets 0x84, a
    // four-byte hanja 0x04. Text must therefore stay below 128 bytes.
    bytes_ += static_cast<char>((key ? 0x80 : 0) | text.size());
    bytes_ += text;
    // The zero link closes the chain for now. Passing last_link() to the next node() call
    // overwrites it, which is how chains grow.
    bytes_.append(3, '\0');
    last_link_ = bytes_.size() - 3;
    return at;
  }
  size_t bucket_link(const std::string& word) const { return kTableOffset + 3 * hash(word.c_str()); }
  size_t last_link() const { return last_link_; }
  // Overwrites three bytes with three, so the offsets already handed out stay valid.
  void set3(size_t at, uint32_t v) {
    unsigned char b[3];
    put_int8(b, v);
    bytes_.replace(at, 3, reinterpret_cast<char*>(b), 3);
  }
  std::string write(const std::string& name) const {
    // A directory a process: a parallel run must not rewrite a file this one maps.
    static const kit::ScratchDir dir("ko-hanja");
    // A name used again replaces the earlier file, so a path stands for the image written to it
    // last.
    return dir.write(name, bytes_);
  }
  // Direct access for tests that cut or garble the image; last_link() does not follow such
  // changes.
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
  size_t last_link_ = 0;
};

const std::string kHanja = "\xC7\xD1\xC0\xDA";  // 한자 in EUC-KR

std::vector<std::string> lookup(const std::string& path, const std::string& word, int skip, int max,
                                int* rc = nullptr) {
  // Room for 200 entries, so `max` must not exceed 200. The next call reuses the buffer, hence the
  // copies in `out`.
  static char results[200][kHanjaEntry];
  // With a negative start, a reader that leaves the count untouched yields an empty list.
  int count = -7;
  int r = get_hanja_from_file(path, word.c_str(), skip, max, &count, results);
  if (rc) *rc = r;
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(results[i]);
  return out;
}

TEST(HanjaDictionary, CollectsInFileOrderWithSkipAndMax) {
  DictionaryImage d;
  d.node(d.bucket_link(kHanja), true, kHanja);
  for (const char* h : {"\xF9\xD1\xDA\xC5", "\xE6\xBC\xDA\xC5", "\xF9\xD1\xC0\xDA"})
    d.node(d.last_link(), false, h);
  d.node(d.last_link(), true, "\xB0\xA1");  // the next word ends the walk
  d.node(d.last_link(), false, "\xCA\xA1");
  std::string path = d.write("three.hjd");
  EXPECT_EQ(lookup(path, kHanja, 0, 200),
            (std::vector<std::string>{"\xF9\xD1\xDA\xC5", "\xE6\xBC\xDA\xC5", "\xF9\xD1\xC0\xDA"}));
  EXPECT_EQ(lookup(path, kHanja, 1, 200),
            (std::vector<std::string>{"\xE6\xBC\xDA\xC5", "\xF9\xD1\xC0\xDA"}));
  EXPECT_EQ(lookup(path, kHanja, 0, 2), (std::vector<std::string>{"\xF9\xD1\xDA\xC5", "\xE6\xBC\xDA\xC5"}));
  int rc = 0;
  // An empty bucket is a successful look-up with no result (0), unlike a file that cannot be
  // opened (-1).
  EXPECT_TRUE(lookup(path, "\xC7\xD1", 0, 200, &rc).empty());  // empty bucket
  EXPECT_EQ(rc, 0);
  const kit::ScratchDir empty("ko-hanja-none");
  EXPECT_TRUE(lookup(empty.file("missing.hjd"), kHanja, 0, 200, &rc).empty());
  EXPECT_EQ(rc, -1);
}

TEST(HanjaDictionary, AKeyMatchesOnlyItsWholeWord) {
  // 한 is a key in the bucket of 한자 (same hash? make it so by placing it
  // in 한자's chain): a prefix of the word must not match.
  DictionaryImage d;
  // 한 is the first two bytes of the four-byte 한자. A prefix comparison would stop at this node and
  // return its hanja instead of the one after the full key.
  d.node(d.bucket_link(kHanja), true, "\xC7\xD1");
  d.node(d.last_link(), false, "\xF9\xD1");
  d.node(d.last_link(), true, kHanja);
  d.node(d.last_link(), false, "\xF9\xD1\xDA\xC5");
  EXPECT_EQ(lookup(d.write("prefix.hjd"), kHanja, 0, 200), (std::vector<std::string>{"\xF9\xD1\xDA\xC5"}));
}

TEST(HanjaDictionary, MalformedFilesEndTheWalk) {
  struct Case {
    const char* name;
    void (*damage)(DictionaryImage&, uint32_t key, uint32_t first_hanja);
    // The most hanja the walk may give. In "loop" the second hanja links back to the first, so the
    // walk must stop after 2; cutting two bytes breaks the second node's link, which leaves 1.
    size_t expected;
  } cases[] = {
      {"loop", [](DictionaryImage& d, uint32_t, uint32_t h) { d.set3(d.last_link(), h); }, 2},
      {"self loop of the key chain",
       [](DictionaryImage& d, uint32_t k, uint32_t) { d.set3(d.bucket_link(kHanja), k); }, 2},
      {"offset past the end", [](DictionaryImage& d, uint32_t, uint32_t) { d.set3(d.last_link(), 0xFFFFFF); }, 2},
      {"node runs past the end", [](DictionaryImage& d, uint32_t, uint32_t) { d.bytes().resize(d.bytes().size() - 2); }, 1},
      {"bucket past the end", [](DictionaryImage& d, uint32_t, uint32_t) { d.set3(d.bucket_link(kHanja), 0x7FFFFF); }, 0},
      {"truncated table", [](DictionaryImage& d, uint32_t, uint32_t) { d.bytes().resize(40); }, 0},
      {"hanja too long for an entry",
       [](DictionaryImage& d, uint32_t, uint32_t) {
         // The length 100 still fits the seven-bit field, so the node itself is well formed and
         // only its text is too long.
         d.node(d.last_link(), false, std::string(100, '\xB0'));
       }, 2},
  };
  for (const Case& c : cases) {
    DictionaryImage d;
    uint32_t key = d.node(d.bucket_link(kHanja), true, kHanja);
    uint32_t first = d.node(d.last_link(), false, "\xF9\xD1");
    d.node(d.last_link(), false, "\xDA\xC5");
    // At this point last_link() is the second hanja's link, the one several of the cases
    // overwrite.
    c.damage(d, key, first);
    std::vector<std::string> got = lookup(d.write("damaged.hjd"), kHanja, 0, 200);
    EXPECT_LE(got.size(), c.expected) << c.name;
    // Where hanja can still be reached, at least the first must come back, so a reader that
    // rejects the whole file does not pass.
    EXPECT_GE(got.size(), c.expected == 0 ? 0 : 1u) << c.name;
  }
}

TEST(HanjaDictionary, MutatedFilesAreReadSafely) {
  DictionaryImage base;
  base.node(base.bucket_link(kHanja), true, kHanja);
  for (int i = 0; i < 6; ++i) base.node(base.last_link(), false, "\xF9\xD1\xDA\xC5");
  // The fixed seed gives the same damage on each run, so a failure can be repeated.
  std::mt19937 rng(99);
  for (int round = 0; round < 300; ++round) {
    DictionaryImage d = base;
    std::string& b = d.bytes();
    // Positions start at the bucket table, leaving the header intact. The range comes from the
    // full size, so the byte changes must precede the resize below.
    std::uniform_int_distribution<size_t> at(kTableOffset, b.size() - 1);
    for (int flips = 0; flips < 4; ++flips) b[at(rng)] = static_cast<char>(rng());
    if (round % 3 == 0) b.resize(at(rng));
    std::vector<std::string> got = lookup(d.write("mutated.hjd"), kHanja, 0, 200);
    EXPECT_LE(got.size(), 200u);
  }
}

// Sets or, for a null value, unsets environment variables for a scope and puts the old state back
// at its end. Names are kept as pointers and must outlive the guard; list each name once, since
// restoring runs in listing order.
class EnvGuard {
 public:
  explicit EnvGuard(std::vector<std::pair<const char*, const char*>> vars) {
    for (auto& [name, value] : vars) {
      const char* old = getenv(name);
      // The value is copied because a later setenv may invalidate getenv's pointer; nullopt keeps
      // "unset" apart from "empty".
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      if (value)
        setenv(name, value, 1);
      else
        unsetenv(name);
    }
  }
  ~EnvGuard() {
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(HanjaDictionary, Names) {
  const std::string system = std::string(KIT_STAGE_DIR) + "/usr/lib/mrv/ko.UTF-8/";
  const std::string long_home(2000, 'h');
  struct Case {
    const char* home;
    const char* user;
    const char* sys;
    int dictionary;
    std::string expected;
  } cases[] = {
      {"/h", nullptr, nullptr, 0, "/h/.usrhjd"},
      {"/h", "mydic", nullptr, 0, "/h/mydic"},
      {"/h", "/abs/dic", nullptr, 0, "/abs/dic"},
      {nullptr, nullptr, nullptr, 0, ""},  // no HOME: no user dictionary
      {nullptr, "/abs/dic", nullptr, 0, "/abs/dic"},
      {"/h", nullptr, nullptr, 1, system + "syshjd"},
      {"/h", nullptr, "/tmp/x", 1, "/tmp/x"},
      {"/h", nullptr, "other", 1, system + "other"},
      {"/h", nullptr, nullptr, 2, "nulhjd"},
      {long_home.c_str(), nullptr, nullptr, 0, ""},  // too long
  };
  for (const Case& c : cases) {
    std::string home = c.home ? c.home : "";
    // Null entries are unset, so the caller's own settings cannot leak into a case.
    EnvGuard env({{"HOME", c.home ? home.c_str() : nullptr}, {"USRDICNAME", c.user}, {"SYSDICNAME", c.sys}});
    EXPECT_EQ(get_dicname(c.dictionary), c.expected) << (c.home ? c.home : "(no HOME)");
  }
}

// A user dictionary that is a FIFO, a device or a directory is no
// dictionary: the look-up fails at once (the alarm ends a hang).
TEST(HanjaDictionary, SpecialFilesAreNoDictionary) {
  const kit::ScratchDir scratch("usrhjd");
  const std::string fifo = scratch.file("fifo");
  // Nothing ever opens the FIFO for writing, so a plain blocking open for reading would wait
  // forever.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  alarm(20);
  for (const std::string& special : {fifo, std::string("/dev/zero"), scratch.path()}) {
    // The names are absolute, so HOME plays no part in the path.
    EnvGuard env({{"HOME", "/h"}, {"USRDICNAME", special.c_str()}});
    int rc = 0;
    EXPECT_TRUE(lookup(get_dicname(kUserDictionary), kHanja, 0, 200, &rc).empty()) << special;
    EXPECT_EQ(rc, -1) << special;
  }
  // Without this the pending alarm would kill the process during a later test.
  alarm(0);
}

TEST(HanjaDictionary, SystemDictionaryIsASubsetOfLibhangul) {
  const std::string path = std::string(KIT_STAGE_DIR) + "/usr/lib/mrv/ko.UTF-8/syshjd";
  HanjaTable* table = hanja_table_load(nullptr);
  ASSERT_NE(table, nullptr);
  std::ifstream list("/usr/share/libhangul/hanja/hanja.txt");
  std::string line;
  int sampled = 0, with_hanja = 0, n = 0;
  while (std::getline(list, line)) {
    // The counter advances only on entry lines, as the earlier conditions short-circuit; every
    // 997th entry is sampled.
    if (line.empty() || line[0] == '#' || ++n % 997 != 0) continue;
    std::string word = line.substr(0, line.find(':'));
    char euc[256];
    // Words that do not convert to EUC-KR are skipped before they count as sampled.
    if (utfs2eucs(euc, sizeof euc, word.c_str()) == 0) continue;
    ++sampled;
    std::set<std::string> theirs;
    HanjaList* found = hanja_table_match_exact(table, word.c_str());
    // `found` is null when libhangul has no match; `theirs` then stays empty and any hanja of ours
    // fails.
    for (int i = 0; found && i < hanja_list_get_size(found); ++i)
      theirs.insert(hanja_list_get_nth_value(found, static_cast<unsigned>(i)));
    hanja_list_delete(found);
    for (const std::string& h : lookup(path, euc, 0, 200)) {
      char utf[256];
      // Our dictionary holds EUC-KR and libhangul UTF-8, so each hanja is converted before
      // comparing. Only one direction is checked: libhangul may know more.
      ASSERT_GT(eucs2utfs(utf, sizeof utf, h.c_str()), 0);
      EXPECT_TRUE(theirs.count(utf)) << word << " -> " << utf;
      ++with_hanja;
    }
  }
  hanja_table_delete(table);
  // These floors keep the test from passing on nothing, as an unreadable list or an empty
  // dictionary would skip the comparisons. With 120 words sampled, at least 61 hanja must have
  // been compared.
  EXPECT_GT(sampled, 100);
  EXPECT_GT(with_hanja, sampled / 2);
}

}  // namespace
}  // namespace mrv_ko
