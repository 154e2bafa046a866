// Whole-text word segmentation of real Thai text: bresk boundary after
// boundary through __m_strscanfor against libthai's th_brk_find_breaks, on
// the same bytes in the same run, at 1 KB, 10 KB and 100 KB.
//
// The text is the start of the Thai translations of dpkg and GLib (their
// Thai message catalogues, packages dpkg and libglib2.0-data), in TIS-620.
// Both sides run in this process; each iteration times one whole
// segmentation of each, and the counters give both times, their ratio and
// bresk's time per kilobyte (flat when its cost grows linearly). The second
// benchmark takes the same text without its spaces, punctuation, Latin
// letters and line ends: one run of Thai letters, where no separator lets
// the word breaker start afresh.
#include <benchmark/benchmark.h>
#include <thai/thbrk.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "locale/bresk/bresk.h"

namespace {

using clock_type = std::chrono::steady_clock;

const std::string &messages() {
  static const std::string text = [] {
    std::ifstream in(KIT_THAI_MESSAGES, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return text;
}

// Every forward word boundary, as a caller walking the text finds them.
size_t bresk_segment(void *h, const std::string &text) {
  size_t boundaries = 0;
  for (size_t pos = 0; pos < text.size();) {
    const long b = __m_strscanfor(h, text.data(), text.size(), pos, BRESK_FORWARD, BRESK_WORD, BRESK_BOUNDARY);
    if (b <= static_cast<long>(pos)) {
      ++pos;
      continue;
    }
    ++boundaries;
    pos = static_cast<size_t>(b);
  }
  return boundaries;
}

double seconds(clock_type::duration d) { return std::chrono::duration<double>(d).count(); }

const std::string &one_run() {
  static const std::string text = [] {
    std::string run;
    for (char c : messages())
      if (_ThaiState[static_cast<unsigned char>(c)] != 0 && static_cast<unsigned char>(c) >= 0x80) run += c;
    return run;
  }();
  return text;
}

void segment(benchmark::State &state, const std::string &source) {
  const size_t size = static_cast<size_t>(state.range(0));
  if (source.size() < size) {
    state.SkipWithError("not enough Thai text");
    return;
  }
  const char arg[4] = {'t', 'h', 0, 0};
  void *h = __m_scanfor_open(arg);
  if (h == reinterpret_cast<void *>(-1)) {
    state.SkipWithError("no Thai dictionary");
    return;
  }
  const std::string text = source.substr(0, size);
  ThBrk *brk = th_brk_new(nullptr);
  std::vector<int> breaks(text.size() + 1);
  clock_type::duration ours{}, theirs{};
  size_t bresk_boundaries = 0;
  int libthai_boundaries = 0;
  for (auto _ : state) {
    const auto t0 = clock_type::now();
    bresk_boundaries = bresk_segment(h, text);
    const auto t1 = clock_type::now();
    libthai_boundaries = th_brk_find_breaks(brk, reinterpret_cast<const thchar_t *>(text.c_str()), breaks.data(),
                                            breaks.size());
    const auto t2 = clock_type::now();
    benchmark::DoNotOptimize(breaks.data());
    ours += t1 - t0;
    theirs += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bresk_boundaries"] = static_cast<double>(bresk_boundaries);
  state.counters["libthai_boundaries"] = libthai_boundaries;
  state.counters["bresk_ms"] = seconds(ours) / n * 1e3;
  state.counters["libthai_ms"] = seconds(theirs) / n * 1e3;
  state.counters["bresk_us_per_kb"] = seconds(ours) / n * 1e6 / (static_cast<double>(size) / 1024);
  state.counters["bresk_over_libthai"] = seconds(ours) / seconds(theirs);
  th_brk_delete(brk);
  __m_scanfor_close(h);
}
void BM_SegmentAgainstLibthai(benchmark::State &state) { segment(state, messages()); }
BENCHMARK(BM_SegmentAgainstLibthai)->Arg(1 << 10)->Arg(10 << 10)->Arg(100 << 10)->Unit(benchmark::kMillisecond);

void BM_SegmentOneRunAgainstLibthai(benchmark::State &state) { segment(state, one_run()); }
BENCHMARK(BM_SegmentOneRunAgainstLibthai)->Arg(1 << 10)->Arg(10 << 10)->Arg(64 << 10)->Unit(benchmark::kMillisecond);

}  // namespace
