// Throughput of the PostScript print filters against paps on the same text:
// pages per second, bytes per page and peak resident memory of one run of
// each program, and the ratios, in one benchmark run.
//   penvraps: a generated EUC-CN text of 20000 lines (paps: the same in UTF-8)
//   tolgrin bitmap mode: the same text as GBK
//   tolgrin outline mode: a GBK text of 30000 lines
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct RunResult {
  double seconds = 0;
  long maxRssKb = 0;
  size_t bytes = 0;
  size_t pages = 0;
};

// Runs a program with input from a file and its output into a pipe that
// this process drains, counting bytes and pages as it reads (no disk
// write-back in the time of either program).
RunResult runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                     const std::string& input) {
  RunResult r;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return r;
  fcntl(pipeEnds[0], F_SETPIPE_SZ, 1 << 20);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(input.c_str(), O_RDONLY);
    const int null = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(pipeEnds[1], 1);
    dup2(null, 2);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  // A page starts with a line "%%Page:"; the text read keeps the bytes of
  // a marker cut by the end of a read.
  static const std::string kMarker = "\n%%Page:";
  std::string text = "\n";
  std::vector<char> chunk(1 << 20);
  for (ssize_t got; (got = read(pipeEnds[0], chunk.data(), chunk.size())) > 0;) {
    r.bytes += static_cast<size_t>(got);
    text.append(chunk.data(), static_cast<size_t>(got));
    for (size_t at = 0; (at = text.find(kMarker, at)) != std::string::npos; at += kMarker.size()) ++r.pages;
    text.erase(0, text.size() - std::min(text.size(), kMarker.size() - 1));
  }
  close(pipeEnds[0]);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.maxRssKb = usage.ru_maxrss;
  return r;
}

// A deterministic Chinese text: GB2312 level-1 hanzi with some ASCII.
void writeText(const std::string& path, int lines) {
  std::ofstream out(path, std::ios::binary);
  unsigned seed = 12345;
  for (int l = 0; l < lines; ++l) {
    out << "Line " << l << ": ";
    for (int i = 0; i < 30; ++i) {
      seed = seed * 1103515245u + 12345u;
      const int row = 0xB0 + static_cast<int>((seed >> 16) % 39);
      const int column = 0xA1 + static_cast<int>((seed >> 8) % 94);
      out << static_cast<char>(row) << static_cast<char>(column);
    }
    out << '\n';
  }
}

std::string scratch(const std::string& name) {
  return std::string(KIT_BINARY_DIR) + "/bench-print-" + name;
}

void report(benchmark::State& state, const char* prefix, const RunResult& r) {
  const std::string p = prefix;
  state.counters[p + "_pages_per_s"] = r.pages / r.seconds;
  state.counters[p + "_bytes_per_page"] = r.pages ? static_cast<double>(r.bytes) / r.pages : 0;
  state.counters[p + "_max_rss_kb"] = static_cast<double>(r.maxRssKb);
}

void compare(benchmark::State& state, const std::vector<std::string>& filterArgs, int lines) {
  const std::string euc = scratch("text-" + std::to_string(lines) + ".euc");
  const std::string utf8 = scratch("text-" + std::to_string(lines) + ".utf8");
  writeText(euc, lines);
  if (std::system(("iconv -f GB2312 -t UTF-8 " + euc + " > " + utf8).c_str()) != 0) {
    state.SkipWithError("iconv failed");
    return;
  }
  const std::string locale = filterArgs[0];
  std::vector<std::string> args(filterArgs.begin() + 1, filterArgs.end());
  args.insert(args.begin(), PENVRAPS);
  const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LC_ALL=" + locale,
                                        std::string("LOCPATH=") + KIT_BINARY_DIR + "/locale"};
  RunResult filter, paps;
  for (auto _ : state) {
    filter = runProgram(args, env, euc);
    paps = runProgram({"/usr/bin/paps"}, {"PATH=/usr/bin:/bin", "HOME=/tmp", "LC_ALL=C.UTF-8"}, utf8);
  }
  report(state, "filter", filter);
  report(state, "paps", paps);
  if (paps.pages > 0 && filter.seconds > 0) {
    state.counters["ratio_pages_per_s"] = (filter.pages / filter.seconds) / (paps.pages / paps.seconds);
    state.counters["ratio_bytes_per_page"] =
        (static_cast<double>(filter.bytes) / filter.pages) / (static_cast<double>(paps.bytes) / paps.pages);
    state.counters["ratio_max_rss"] = static_cast<double>(filter.maxRssKb) / paps.maxRssKb;
  }
}

void BM_PenvrapsEucCn(benchmark::State& state) { compare(state, {"zh"}, 20000); }
void BM_TolgrinBitmap(benchmark::State& state) { compare(state, {"zh_CN.GBK", "-B"}, 20000); }
void BM_TolgrinOutline(benchmark::State& state) { compare(state, {"zh_CN.GBK"}, 30000); }

BENCHMARK(BM_PenvrapsEucCn)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TolgrinBitmap)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TolgrinOutline)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
