// GetHanjaWord on the system dictionary against libhangul's exact-match
// lookup (hanja_table_match_exact), both in this process, over every word
// of libhangul's hanja list (/usr/share/libhangul/hanja/hanja.txt, package
// libhangul-data) that EUC-KR can hold. The last benchmark times both over
// all the words in one run and reports the time of a look-up of each and
// their ratio.
#include <benchmark/benchmark.h>
#include <hangul.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "mrv/ko/codeconv.h"
#include "mrv/ko/hanja_dict.h"

namespace {

struct Word {
  std::string utf8, euc;
};

const std::vector<Word>& words() {
  static const std::vector<Word> list = [] {
    std::vector<Word> w;
    std::set<std::string> seen;
    std::ifstream in("/usr/share/libhangul/hanja/hanja.txt");
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::string word = line.substr(0, line.find(':'));
      if (!seen.insert(word).second) continue;
      char euc[256];
      if (mrv_ko::utfs2eucs(euc, sizeof euc, word.c_str()) == 0) continue;
      w.push_back({word, euc});
    }
    return w;
  }();
  return list;
}

const std::string& dictionary() {
  static const std::string path = std::string(KIT_STAGE_DIR) + "/usr/lib/mrv/ko.UTF-8/syshjd";
  return path;
}

bool have_dictionary(benchmark::State& state) {
  if (std::ifstream(dictionary()).good() && !words().empty()) return true;
  state.SkipWithError("no system hanja dictionary or no hanja list");
  return false;
}

double ours(size_t rounds, size_t first = 0) {
  static char results[200][mrv_ko::kHanjaEntry];
  auto start = std::chrono::steady_clock::now();
  for (size_t r = 0; r < rounds; ++r) {
    const Word& w = words()[(first + r) % words().size()];
    int count = 0;
    mrv_ko::get_hanja_from_file(dictionary(), w.euc.c_str(), 0, 200, &count, results);
    benchmark::DoNotOptimize(count);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double theirs(HanjaTable* table, size_t rounds, size_t first = 0) {
  auto start = std::chrono::steady_clock::now();
  for (size_t r = 0; r < rounds; ++r) {
    const Word& w = words()[(first + r) % words().size()];
    HanjaList* list = hanja_table_match_exact(table, w.utf8.c_str());
    benchmark::DoNotOptimize(list);
    hanja_list_delete(list);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

HanjaTable* libhangul_table() {
  static HanjaTable* table = hanja_table_load(nullptr);
  return table;
}

void BM_GetHanjaWord(benchmark::State& state) {
  if (!have_dictionary(state)) return;
  size_t i = 0;
  for (auto _ : state) ours(1, i++);
}
BENCHMARK(BM_GetHanjaWord);

void BM_LibhangulMatchExact(benchmark::State& state) {
  if (!have_dictionary(state)) return;
  HanjaTable* table = libhangul_table();
  size_t i = 0;
  for (auto _ : state) theirs(table, 1, i++);
}
BENCHMARK(BM_LibhangulMatchExact);

// Both lookups over all the words in one run; the ratio is ours / theirs.
void BM_GetHanjaWordToLibhangulRatio(benchmark::State& state) {
  if (!have_dictionary(state)) return;
  HanjaTable* table = libhangul_table();
  double a = 0, b = 0;
  for (auto _ : state) {
    a += ours(words().size());
    b += theirs(table, words().size());
  }
  const double lookups = static_cast<double>(words().size() * state.iterations());
  state.counters["words"] = static_cast<double>(words().size());
  state.counters["ours_us"] = a / lookups * 1e6;
  state.counters["libhangul_us"] = b / lookups * 1e6;
  state.counters["ours_per_libhangul"] = b > 0 ? a / b : 0;
}
BENCHMARK(BM_GetHanjaWordToLibhangulRatio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
