// Segmenting a Thai text boundary by boundary with bresk against libthai's
// th_brk_find_breaks on the same text, at 10 KB, 100 KB and 1 MB.
//
// Every word scan of bresk starts the word breaker from the text's start,
// so a whole segmentation costs (boundaries x text). Where that would run
// for minutes, the benchmark times a fixed sample of scans spread over the
// text and reports the whole-text figure they imply ("bresk_s"), next to
// libthai's measured whole-text time ("libthai_s") and their ratio.
#include <benchmark/benchmark.h>
#include <thai/thbrk.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "locale/bresk/bresk.h"
#include "locale/bresk/dict.h"

namespace {

using clock_type = std::chrono::steady_clock;

std::string corpus(size_t bytes) {
  std::mt19937 rng(7);
  const int num = kit::bresk::Dictionary::count();
  std::string text;
  for (size_t i = 0; text.size() < bytes; ++i) {
    const kit::bresk::WordView w = kit::bresk::Dictionary::word(1 + static_cast<int>(rng() % static_cast<unsigned>(num - 1)));
    text.append(reinterpret_cast<const char *>(w.bytes), w.size);
    if (i % 9 == 8) text += ' ';
  }
  text.resize(bytes);
  return text;
}

double seconds(clock_type::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_SegmentAgainstLibthai(benchmark::State &state) {
  const char arg[4] = {'t', 'h', 0, 0};
  void *h = __m_scanfor_open(arg);
  if (h == reinterpret_cast<void *>(-1)) {
    state.SkipWithError("no Thai dictionary");
    return;
  }
  const std::string text = corpus(static_cast<size_t>(state.range(0)));
  ThBrk *brk = th_brk_new(nullptr);
  std::vector<int> breaks(text.size() + 1);
  constexpr size_t kSample = 200;
  for (auto _ : state) {
    const auto t0 = clock_type::now();
    const int n = th_brk_find_breaks(brk, reinterpret_cast<const thchar_t *>(text.c_str()), breaks.data(),
                                     breaks.size());
    const auto t1 = clock_type::now();
    const size_t boundaries = static_cast<size_t>(n > 0 ? n : 1);
    const size_t calls = std::min(kSample, boundaries);
    for (size_t i = 0; i < calls; ++i) {
      const size_t pos = text.size() * i / calls;
      benchmark::DoNotOptimize(
          __m_strscanfor(h, text.data(), text.size(), pos, BRESK_FORWARD, BRESK_WORD, BRESK_BOUNDARY));
    }
    const auto t2 = clock_type::now();
    const double libthai_s = seconds(t1 - t0);
    const double bresk_s = seconds(t2 - t1) / static_cast<double>(calls) * static_cast<double>(boundaries);
    state.counters["boundaries"] = static_cast<double>(boundaries);
    state.counters["libthai_s"] = libthai_s;
    state.counters["bresk_s"] = bresk_s;
    state.counters["bresk_over_libthai"] = bresk_s / libthai_s;
  }
  state.SetComplexityN(state.range(0));
  th_brk_delete(brk);
  __m_scanfor_close(h);
}
BENCHMARK(BM_SegmentAgainstLibthai)->Arg(10 << 10)->Arg(100 << 10)->Arg(1 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
