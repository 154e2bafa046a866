// wcstombs of the dense methods against glibc's own wcstombs in C.UTF-8,
// both in this process on the same wide text in the same run, for French,
// Chinese and Thai (the translations of dpkg's message catalogues, package
// dpkg) and for supplementary ideographs (U+20000 to U+2A6DF, which the
// dense code packs, between ASCII spaces). The user variant takes the UCS-4
// text, the native variant the same text in the dense code. Each
// benchmark's counter is our time over glibc's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/locale/dense_cmap.h"

namespace {

std::vector<wchar_t> wide_text(const char *path) {
  std::ifstream in(path, std::ios::binary);
  const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::setlocale(LC_CTYPE, "C.UTF-8");
  std::vector<wchar_t> w(utf8.size() + 1);
  const size_t n = std::mbstowcs(w.data(), utf8.c_str(), w.size());
  w.resize(n == static_cast<size_t>(-1) ? 1 : n + 1);
  w.back() = 0;
  return w;
}

std::vector<wchar_t> supplementary() {
  std::vector<wchar_t> w;
  for (wchar_t c = 0x20000; w.size() < 100000; c = c == 0x2A6DF ? 0x20000 : c + 1) {
    w.push_back(c);
    if (c % 16 == 0) w.push_back(L' ');
  }
  w.push_back(0);
  return w;
}

const std::vector<wchar_t> &text(int which) {
  static const std::vector<wchar_t> texts[] = {wide_text(KIT_TEXT_FR), wide_text(KIT_TEXT_ZH), wide_text(KIT_TEXT_TH),
                                              supplementary()};
  return texts[which];
}

std::vector<wchar_t> dense(const std::vector<wchar_t> &ucs) {
  std::vector<wchar_t> d(ucs);
  for (wchar_t &c : d) c = __u32_to_dense_u32_utf8(nullptr, c);
  return d;
}

const char *const kNames[] = {"French", "Chinese", "Thai", "supplementary"};

template <bool Native>
void BM_WcstombsOverGlibc(benchmark::State &state) {
  const int which = static_cast<int>(state.range(0));
  state.SetLabel(kNames[which]);
  const std::vector<wchar_t> &ucs = text(which);
  if (ucs.size() < 1000) {
    state.SkipWithError("no text");
    return;
  }
  const std::vector<wchar_t> ours_in = Native ? dense(ucs) : ucs;
  std::setlocale(LC_CTYPE, "C.UTF-8");
  std::vector<char> out(4 * ucs.size() + 1);
  using clock = std::chrono::steady_clock;
  clock::duration ours{}, glibc{};
  size_t a = 0, b = 0;
  for (auto _ : state) {
    const auto t0 = clock::now();
    a = Native ? __wcstombs_dense_native_utf8(&dense_cmap(), out.data(), ours_in.data(), out.size())
               : __wcstombs_dense_utf8(&dense_cmap(), out.data(), ours_in.data(), out.size());
    benchmark::DoNotOptimize(out.data());
    const auto t1 = clock::now();
    b = std::wcstombs(out.data(), ucs.data(), out.size());
    benchmark::DoNotOptimize(out.data());
    const auto t2 = clock::now();
    ours += t1 - t0;
    glibc += t2 - t1;
  }
  if (a != b) state.SkipWithError("the two give different lengths");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(a));
  state.counters["ours_over_glibc"] = static_cast<double>(ours.count()) / static_cast<double>(glibc.count());
}
BENCHMARK_TEMPLATE(BM_WcstombsOverGlibc, false)->DenseRange(0, 3);
BENCHMARK_TEMPLATE(BM_WcstombsOverGlibc, true)->DenseRange(0, 3);

}  // namespace
