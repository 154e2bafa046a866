// find_candidate over every one- to three-letter prefix of the real pinyin
// table, against std::equal_range over a sorted vector of the same keys;
// the counter "ratio" is table time over vector time, in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "xim/core/code_table.h"

namespace {

struct Fixture {
  xim::CodeTable table;
  std::vector<std::string> keys;      // sorted, one per entry
  std::vector<std::string> prefixes;  // every a..z prefix of one to three letters
  bool ok = false;

  Fixture() {
    std::string path = std::string(KIT_STAGE_DIR) + "/usr/ventwin/lib/locale/zh.GBK/xim/data/pinyin.ct";
    ok = table.load(path) == xim::CodeTable::Load::kOk;
    // The table splits a key into its first character and the rest; joining them gives the full
    // key. A failed load leaves this list empty.
    for (int i = 0; ok && i < table.size(); ++i) keys.push_back(table.first_char(i) + table.key_rest(i));
    std::sort(keys.begin(), keys.end());
    // Gives 26 + 676 + 17576 = 18278 prefixes, including those that match no key.
    for (char a = 'a'; a <= 'z'; ++a) {
      prefixes.push_back(std::string(1, a));
      for (char b = 'a'; b <= 'z'; ++b) {
        prefixes.push_back(std::string{a, b});
        for (char c = 'a'; c <= 'z'; ++c) prefixes.push_back(std::string{a, b, c});
      }
    }
  }
};

const Fixture& fixture() {
  // Built on the first call, so loading and sorting stay outside the timed passes.
  static Fixture f;
  return f;
}

long table_pass(const Fixture& f) {
  long found = 0;
  for (const std::string& p : f.prefixes) {
    int first, last;
    f.table.find_candidate(p.c_str(), &first, &last);
    // Both ends are inclusive: 5 to 7 adds 3. An empty result adds nothing only when last is first
    // - 1.
    found += last - first + 1;
  }
  return found;
}

long vector_pass(const Fixture& f) {
  long found = 0;
  for (const std::string& p : f.prefixes) {
    // A key that starts with p never sorts before p, so starting here loses no match.
    auto lo = std::lower_bound(f.keys.begin(), f.keys.end(), p);
    // Comparing only the first p.size() characters makes every key with that prefix equal: for
    // "ab", both "ab" and "abc" match, while "ac" is greater. Repeated keys count once per entry,
    // as in the table.
    auto range = std::equal_range(lo, f.keys.end(), p, [&](const std::string& a, const std::string& b) {
      return a.compare(0, p.size(), b, 0, p.size()) < 0;
    });
    found += range.second - range.first;
  }
  return found;
}

void BM_FindCandidateVsEqualRange(benchmark::State& state) {
  const Fixture& f = fixture();
  if (!f.ok) {
    state.SkipWithError("pinyin.ct is not staged; build the xim_data target first");
    return;
  }
  using clock = std::chrono::steady_clock;
  clock::duration table_time{}, vector_time{};
  long table_found = 0, vector_found = 0;
  for (auto _ : state) {
    auto t0 = clock::now();
    table_found = table_pass(f);
    auto t1 = clock::now();
    vector_found = vector_pass(f);
    auto t2 = clock::now();
    // Uses both totals so that neither pass can be optimized away, after the last clock reading.
    benchmark::DoNotOptimize(table_found + vector_found);
    table_time += t1 - t0;
    vector_time += t2 - t1;
  }
  // Compares totals over all prefixes, not the individual ranges.
  if (table_found != vector_found) state.SkipWithError("the two searches disagree");
  state.counters["prefixes"] = static_cast<double>(f.prefixes.size());
  // Below 1 means the table is faster: 2 ms against 4 ms gives 0.5.
  state.counters["ratio"] = static_cast<double>(table_time.count()) / static_cast<double>(vector_time.count());
}
BENCHMARK(BM_FindCandidateVsEqualRange)->Unit(benchmark::kMillisecond);

}  // namespace
