// CID mappings of large CMaps: the same codes in ranges of ascending and of
// descending order, at three sizes, through ProcessCMapFile and
// InvertAndSort; and a 1.6 MB CMap file of descending ranges read and mapped
// whole. The counter "descending_over_ascending" of each size is the time of
// the descending order over that of the ascending one in the same run (1
// means the order does not matter); the sizes show the growth.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tessel/cid/cmap.h"
#include "tessel/cid/mapping.h"
#include "tessel/xman/xlat.h"

namespace {

using namespace tessel;

constexpr std::uint32_t kRangeLength = 64;

// Unicode codes from U+10000 up in ranges of 64 codes, CIDs counting from 1
// and wrapping below 65536.
CMap rangesOf(std::uint32_t codes, bool descending) {
  CMap c;
  c.CMapName = string("Unicode-Bench-H");
  c.encoding = kEncUnicode;
  for (std::uint32_t low = 0; low < codes; low += kRangeLength)
    c.cidrange.push_back({0x10000 + low, 0x10000 + low + kRangeLength - 1, int(1 + low % 60000), 4});
  if (descending) std::reverse(c.cidrange.begin(), c.cidrange.end());
  return c;
}

double mapOnce(const CMap& c) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<mapping> forward, inverted;
  ProcessCMapFile(c, forward, nullptr);
  InvertAndSort(forward, inverted);
  benchmark::DoNotOptimize(inverted.data());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CIDMappingRangeOrder(benchmark::State& state) {
  const std::uint32_t codes = std::uint32_t(state.range(0));
  const CMap up = rangesOf(codes, false), down = rangesOf(codes, true);
  double ascending = 0, descending = 0;
  bool ascendingFirst = true;  // each order runs first in every other round
  for (auto _ : state) {
    if (ascendingFirst) ascending += mapOnce(up);
    descending += mapOnce(down);
    if (!ascendingFirst) ascending += mapOnce(up);
    ascendingFirst = !ascendingFirst;
  }
  const double n = double(state.iterations());
  state.counters["ascending_ms"] = 1000 * ascending / n;
  state.counters["descending_ms"] = 1000 * descending / n;
  state.counters["descending_over_ascending"] = ascending > 0 ? descending / ascending : 0;
  state.counters["ns_per_code"] = 1e9 * (ascending + descending) / (2 * n * codes);
}
BENCHMARK(BM_CIDMappingRangeOrder)
    ->Arg(1 << 15)
    ->Arg(1 << 17)
    ->Arg(1 << 19)
    ->Unit(benchmark::kMillisecond);

// A CMap file of about 1.6 MB: 53,000 ranges of 10 codes in descending order.
std::string bigCMapFile() {
  const std::string path = "/tmp/tessel-bench-" + std::to_string(getpid()) + "-big.cmap";
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return "";
  std::fprintf(f,
               "%%!PS-Adobe-3.0 Resource-CMap\n/CIDInit /ProcSet findresource begin\n12 dict begin\n"
               "begincmap\n/CIDSystemInfo 3 dict dup begin\n/Registry (Adobe) def\n"
               "/Ordering (Identity) def\n/Supplement 0 def\nend def\n"
               "/CMapName /Unicode-Bench-H def\n/CMapType 1 def\n"
               "1 begincodespacerange\n<00000000> <0010FFFF>\nendcodespacerange\n");
  constexpr int kRanges = 53000, kPerBlock = 100;
  for (int block = 0; block < kRanges / kPerBlock; ++block) {
    std::fprintf(f, "%d begincidrange\n", kPerBlock);
    for (int i = 0; i < kPerBlock; ++i) {
      const unsigned r = unsigned(kRanges - 1 - (block * kPerBlock + i));
      std::fprintf(f, "<%08X> <%08X> %u\n", 0x10000 + 10 * r, 0x10000 + 10 * r + 9, 1 + (10 * r) % 60000);
    }
    std::fprintf(f, "endcidrange\n");
  }
  std::fprintf(f, "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
  std::fclose(f);
  return path;
}

void BM_CIDMappingOfA16MBCMapFile(benchmark::State& state) {
  const std::string path = bigCMapFile();
  for (auto _ : state) {
    CMap c;
    try {
      c.read(filename(path.c_str()));
    } catch (const CMapError& e) {
      state.SkipWithError(e.message.c_str());
      break;
    }
    c.encoding = kEncUnicode;
    benchmark::DoNotOptimize(mapOnce(c));
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_CIDMappingOfA16MBCMapFile)->Unit(benchmark::kMillisecond);

}  // namespace
