// Font conversion benchmarks on real fonts:
// - Unroll and UnrollAndConvert over the Unicode subtable of bsmi00lp.ttf
//   (no installed font has an Asian-code-set Microsoft subtable, so the
//   conversion runs the Big5 table over the same subtable: the same work);
// - a lookup of every code of the GBK table;
// - the Type 42 conversion of bsmi00lp.ttf (12.8 MB) in one run with
//   ttftotype42 from lcdf-typetools, reported as the counter "ratio"
//   (their time / ours: above 1 means we are faster).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tessel/truetype/cmap.h"
#include "tessel/truetype/truetype.h"
#include "tessel/tt2ps/type42.h"
#include "tessel/xman/xlat.h"

extern char** environ;

namespace {

using namespace tessel;

const char kFont[] = "/usr/share/fonts/truetype/arphic-bsmi00lp/bsmi00lp.ttf";
const char kTables[] = KIT_STAGE_DIR "/usr/dt/lib/fql/i386/tables";

// The (3,1) subtable of the font.
ByteView unicodeSubtable(const TrueTypeFont& font) {
  const ByteView cmap = font.GetTableView(ttTagOf("cmap"));
  for (unsigned i = 0; i < cmap.u16(2); ++i) {
    const std::size_t r = 4 + 8 * std::size_t(i);
    if (cmap.u16(r) == 3 && cmap.u16(r + 2) == 1) return cmap.sub(cmap.u32(r + 4));
  }
  return ByteView();
}

void BM_Unroll(benchmark::State& state) {
  TrueTypeFont font(kFont);
  const ByteView sub = unicodeSubtable(font);
  for (auto _ : state) benchmark::DoNotOptimize(Unroll(sub));
}
BENCHMARK(BM_Unroll)->Unit(benchmark::kMillisecond);

void BM_UnrollAndConvert(benchmark::State& state) {
  TrueTypeFont font(kFont);
  const ByteView sub = unicodeSubtable(font);
  XlatManager manager(kTables);
  for (auto _ : state) benchmark::DoNotOptimize(UnrollAndConvert(&manager, sub, kEncBig5));
}
BENCHMARK(BM_UnrollAndConvert)->Unit(benchmark::kMillisecond);

void BM_GbkEveryCode(benchmark::State& state) {
  XlatManager manager(kTables);
  unsigned char* table = manager.loadTable(kEncGBK, kEncUnicode);
  if (table == nullptr) {
    state.SkipWithError("no GBK table");
    return;
  }
  for (auto _ : state) {
    long sum = 0;
    for (unsigned c = 0; c < 65536; ++c) sum += xlat(table, c);
    benchmark::DoNotOptimize(sum);
  }
  XlatManager::releaseTable(table);
  state.SetItemsProcessed(state.iterations() * 65536);
}
BENCHMARK(BM_GbkEveryCode);

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_Type42AgainstTtftotype42(benchmark::State& state) {
  XlatManager manager(kTables);
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    {
      TrueTypeFont fresh(kFont);  // ours loads the font too, as ttftotype42 does
      std::FILE* out = std::fopen("/dev/null", "wb");
      TrueType2Type42(fresh, kEncBig5, &manager, out, 0, nullptr);
      std::fclose(out);
    }
    ours += seconds(start);

    start = std::chrono::steady_clock::now();
    const char* argv[] = {"ttftotype42", kFont, "/dev/null", nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "ttftotype42", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      state.SkipWithError("ttftotype42 (lcdf-typetools) is not installed");
      return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    theirs += seconds(start);
  }
  state.counters["ours_ms"] = 1000 * ours / double(state.iterations());
  state.counters["ttftotype42_ms"] = 1000 * theirs / double(state.iterations());
  state.counters["ratio"] = ours > 0 ? theirs / ours : 0;
}
BENCHMARK(BM_Type42AgainstTtftotype42)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
