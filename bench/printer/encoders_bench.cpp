// The printer encoders over 20 MB, beside Ghostscript's ASCII85 filter and
// t1ascii on the same bytes: compare the times of each pair in one run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tessel/drivers/streams.h"

namespace {

constexpr size_t kSize = 20 * 1024 * 1024;

const std::vector<unsigned char>& randomBytes() {
  static std::vector<unsigned char> data = [] {
    std::vector<unsigned char> d(kSize);
    std::mt19937 rng(20);
    for (auto& b : d) b = static_cast<unsigned char>(rng());
    return d;
  }();
  return data;
}

// A PFB of one small ASCII segment and one 20 MB binary segment.
const std::vector<unsigned char>& pfb() {
  static std::vector<unsigned char> data = [] {
    std::vector<unsigned char> d;
    auto segment = [&d](int type, const unsigned char* p, size_t n) {
      d.push_back(0x80);
      d.push_back(static_cast<unsigned char>(type));
      for (int i = 0; i < 4; ++i) d.push_back(static_cast<unsigned char>((n >> (8 * i)) & 0xFF));
      d.insert(d.end(), p, p + n);
    };
    const char head[] = "%!PS-AdobeFont-1.0: Bench\ncurrentfile eexec\n";
    segment(1, reinterpret_cast<const unsigned char*>(head), sizeof head - 1);
    segment(2, randomBytes().data(), randomBytes().size());
    d.push_back(0x80);
    d.push_back(3);
    return d;
  }();
  return data;
}

std::string scratchFile(const char* name, const std::vector<unsigned char>& bytes) {
  std::string path = std::string("/tmp/tessel-bench-") + std::to_string(getpid()) + "-" + name;
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

template <typename Filter>
void drainThrough(benchmark::State& state, const std::vector<unsigned char>& input) {
  std::vector<unsigned char> copy = input;
  for (auto _ : state) {
    tessel::MemoryReader in(copy.data(), static_cast<unsigned>(copy.size()));
    Filter filter(&in);
    long n = 0;
    while (filter.read() >= 0) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void runTool(benchmark::State& state, const std::string& command, size_t bytes) {
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_Ascii85Encoder(benchmark::State& state) {
  drainThrough<tessel::Ascii85Encoder>(state, randomBytes());
}

void BM_GhostscriptASCII85Encode(benchmark::State& state) {
  std::string in = scratchFile("a85.bin", randomBytes());
  runTool(state,
          "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage --permit-file-read=" + in +
              " -c '/i (" + in + ") (r) file def /o (%stdout) (w) file /ASCII85Encode filter def "
              "{i 65536 string readstring exch o exch writestring not {exit} if} loop o closefile'"
              " > /dev/null",
          kSize);
  std::remove(in.c_str());
}

void BM_BinaryToAscii(benchmark::State& state) { drainThrough<tessel::BinaryToAscii>(state, pfb()); }

void BM_t1ascii(benchmark::State& state) {
  std::string in = scratchFile("font.pfb", pfb());
  runTool(state, "t1ascii " + in + " > /dev/null", kSize);
  std::remove(in.c_str());
}

}  // namespace

BENCHMARK(BM_Ascii85Encoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GhostscriptASCII85Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryToAscii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_t1ascii)->Unit(benchmark::kMillisecond);
