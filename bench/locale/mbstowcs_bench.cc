// mbstowcs through the dense methods (native form) against glibc's own
// mbstowcs in C.UTF-8, on the same 1 MB of mixed UTF-8 text. The last
// benchmark runs both in one loop and reports the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/locale/dense_cmap.h"

namespace {

const std::string &text() {
  static const std::string t = [] {
    // Latin, CJK, Hangul and a supplementary ideograph, repeated to 1 MB.
    const std::string unit = "Le c\xC3\xB4t\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xED\x95\x9C\xEA\xB8\x80 "
                             "\xF0\xA0\x80\x80 plain ASCII words, ";
    std::string s;
    while (s.size() < (1u << 20)) s += unit;
    return s;
  }();
  return t;
}

void BM_DenseMbstowcs(benchmark::State &state) {
  std::vector<wchar_t> out(text().size() + 1);
  for (auto _ : state) benchmark::DoNotOptimize(__mbstowcs_dense_native_utf8(&dense_cmap(), out.data(), text().c_str(), out.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text().size()));
}
BENCHMARK(BM_DenseMbstowcs);

void BM_GlibcMbstowcs(benchmark::State &state) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  std::vector<wchar_t> out(text().size() + 1);
  for (auto _ : state) benchmark::DoNotOptimize(std::mbstowcs(out.data(), text().c_str(), out.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text().size()));
}
BENCHMARK(BM_GlibcMbstowcs);

void BM_DenseOverGlibcRatio(benchmark::State &state) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  std::vector<wchar_t> out(text().size() + 1);
  using clock = std::chrono::steady_clock;
  clock::duration dense{}, glibc{};
  for (auto _ : state) {
    const auto t0 = clock::now();
    benchmark::DoNotOptimize(__mbstowcs_dense_native_utf8(&dense_cmap(), out.data(), text().c_str(), out.size()));
    const auto t1 = clock::now();
    benchmark::DoNotOptimize(std::mbstowcs(out.data(), text().c_str(), out.size()));
    const auto t2 = clock::now();
    dense += t1 - t0;
    glibc += t2 - t1;
  }
  state.counters["dense_over_glibc"] = static_cast<double>(dense.count()) / static_cast<double>(glibc.count());
}
BENCHMARK(BM_DenseOverGlibcRatio);

}  // namespace
