// Font conversion benchmarks on real fonts:
// - Unroll and UnrollAndConvert over the Unicode subtable of bsmi00lp.ttf
//   (no installed font has an Asian-code-set Microsoft subtable, so the
//   conversion runs the Big5 table over the same subtable: the same work);
// - a lookup of every code of the GBK table;
// - the Type 42 conversion of bsmi00lp.ttf (12.8 MB) in one run with
//   ttftotype42 from lcdf-typetools, both as programs started the same way
//   and writing to /dev/null (ours is tt2t42), reported as the counter
//   "ratio" (their time / ours: above 1 means we are faster).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tessel/truetype/cmap.h"
#include "tessel/truetype/truetype.h"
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

// Seconds of one run of a program, or a negative value when it cannot start
// or fails.
double timedRun(const std::vector<const char*>& args) {
  std::vector<char*> argv;
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const double elapsed = seconds(start);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed : -1;
}

void BM_Type42AgainstTtftotype42(benchmark::State& state) {
  const std::string big5 = std::to_string(kEncBig5);
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    const double a = timedRun({TT2T42, kFont, "/dev/null", big5.c_str(), kTables});
    const double b = timedRun({"ttftotype42", kFont, "/dev/null"});
    if (a < 0 || b < 0) {
      state.SkipWithError(a < 0 ? "tt2t42 failed" : "ttftotype42 (lcdf-typetools) failed");
      return;
    }
    ours += a;
    theirs += b;
  }
  state.counters["ours_ms"] = 1000 * ours / double(state.iterations());
  state.counters["ttftotype42_ms"] = 1000 * theirs / double(state.iterations());
  state.counters["ratio"] = ours > 0 ? theirs / ours : 0;
}
BENCHMARK(BM_Type42AgainstTtftotype42)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
