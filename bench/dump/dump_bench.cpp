// Benchmarks: names per second through vorg_demangle over a generated list
// of both manglings, and dump against readelf on large real inputs (a large
// shared library, libc.a), reported as time ratios of the same run.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <vector>

#include "dump/demangle/demangle.h"

// Measures the demangler in-process and the dump program as a child process. The demangler
// benchmark loops over a list built once by generated_names(). The others go through compare(),
// which checks the input, then has run_seconds() spawn dump and readelf in turn in each iteration
// and sums both times. Only dump's time is reported to the benchmark library, which is why those
// benchmarks are registered with manual time; readelf's shows up in the counters.
extern char** environ;

namespace {

// Builds three names for each k: two mangled forms and a plain symbol, 6000 in all. The first
// writes the class length in decimal, the second writes lengths as letters counted from 'A'. For k
// = 0 they are "f0__3FooFii", "__0fDFooCf0PCcK" and "plain_symbol_0". Since 5 and 7 share no
// factor, every class meets every type.
std::vector<std::string> generated_names() {
  static const char* const kClasses[] = {"Foo", "Widget", "DataStream", "Glyph", "Printer"};
  static const char* const kTypes[] = {"i", "PCc", "RC3Foo", "Ul", "PFi_v", "d", "R6Gstring"};
  std::vector<std::string> names;
  for (int k = 0; k < 2000; ++k) {
    std::string cls = kClasses[k % 5];
    std::string type = kTypes[k % 7];
    std::string fn = "f" + std::to_string(k);
    names.push_back(fn + "__" + std::to_string(cls.size()) + cls + "F" + type + "i");
    names.push_back("__0f" + std::string(1, char('A' + cls.size())) + cls + std::string(1, char('A' + fn.size())) + fn +
                    (k % 2 ? "RC6Gstringi" : "PCcK"));
    names.push_back("plain_symbol_" + std::to_string(k));
  }
  return names;
}

void BM_VorgDemangle(benchmark::State& state) {
  const std::vector<std::string> names = generated_names();
  for (auto _ : state) {
    for (const std::string& n : names) benchmark::DoNotOptimize(vorg_demangle(n.c_str()));
  }
  // Counts names, not passes over the list, so the reported rate is names per second.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
}
BENCHMARK(BM_VorgDemangle)->Unit(benchmark::kMillisecond);

// Seconds one command takes with its output thrown away.
double run_seconds(const std::vector<std::string>& argv, const char* library_path = nullptr) {
  // These pointers borrow the strings in argv, which stay alive until the child has been waited
  // for.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The child gets just these variables instead of this process's environment, so locale and time
  // zone are the same on each machine.
  std::vector<std::string> env_text{"LC_ALL=C", "TZ=UTC"};
  if (library_path) env_text.push_back(std::string("LD_LIBRARY_PATH=") + library_path);
  std::vector<char*> env;
  // Pointers are taken only once env_text is complete, because a later push_back could move the
  // strings and leave them dangling.
  for (std::string& e : env_text) env.push_back(&e[0]);
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The redirections take effect in the child alone; the benchmark's own output still reaches the
  // terminal.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The clock starts before the spawn and is read after the wait, so process start and dynamic
  // loading count as part of the time.
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The variable overrides the default path. A path that cannot be read makes compare() skip the
// benchmark.
const char* large_library() {
  const char* env = std::getenv("DUMP_BENCH_LIBRARY");
  return env ? env : "/usr/lib/jvm/java-17-openjdk-amd64/lib/server/libjvm.so";
}

// One pair: dump's time, readelf's time and their ratio (below 1: dump wins).
void compare(benchmark::State& state, std::vector<std::string> dump_args, std::vector<std::string> readelf_args,
             const char* library_path = nullptr) {
  // Relies on the input file being the last argument, so callers must put options before it.
  if (access(dump_args.back().c_str(), R_OK) != 0) {
    state.SkipWithError("input not on this machine");
    return;
  }
  dump_args.insert(dump_args.begin(), DUMP_EXECUTABLE);
  readelf_args.insert(readelf_args.begin(), "readelf");
  double dump_total = 0, readelf_total = 0;
  for (auto _ : state) {
    double d = run_seconds(dump_args, library_path);
    double r = run_seconds(readelf_args);
    dump_total += d;
    readelf_total += r;
    // With UseManualTime this value replaces the measured loop time, which would otherwise include
    // readelf's run.
    state.SetIterationTime(d);
  }
  state.counters["dump_s"] = dump_total / static_cast<double>(state.iterations());
  state.counters["readelf_s"] = readelf_total / static_cast<double>(state.iterations());
  // A ratio of sums, so slow iterations weigh more than in a mean of ratios: 3 s against 6 s gives
  // 0.5.
  state.counters["ratio"] = dump_total / readelf_total;
}

void BM_SymbolsLargeLibrary(benchmark::State& state) {
  compare(state, {"-t", large_library()}, {"-sW", large_library()});
}
void BM_DemangledSymbolsLargeLibrary(benchmark::State& state) {
  compare(state, {"-C", "-t", large_library()}, {"-sW", "-C", large_library()});
}
// Same arguments as the previous benchmark, but dump alone runs with LD_LIBRARY_PATH set to the
// given directory.
void BM_DemangledSymbolsLargeLibraryOutside(benchmark::State& state) {
  compare(state, {"-C", "-t", large_library()}, {"-sW", "-C", large_library()}, DUMP_CXA_DEMANGLER_DIR);
}
void BM_SymbolsLibcArchive(benchmark::State& state) {
  const char* libc = "/usr/lib/x86_64-linux-gnu/libc.a";
  compare(state, {"-t", libc}, {"-sW", libc});
}
// The fixed count keeps the library from choosing its own; each iteration starts two processes.
BENCHMARK(BM_SymbolsLargeLibrary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DemangledSymbolsLargeLibrary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DemangledSymbolsLargeLibraryOutside)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SymbolsLibcArchive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
