// The printer encoders over 20 MB against Ghostscript's ASCII85 filter and
// t1ascii on the same file in the same run: ours is encode_file, which reads
// the file through a FileReader as the downloads do; each side is a program
// started through the shell with its output to /dev/null.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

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

// Seconds of one run of a shell command with its output to /dev/null, or a
// negative value when it fails.
double timedRun(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system((command + " > /dev/null").c_str());
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return status == 0 ? elapsed : -1;
}

// Ours and the peer in turn on the same file, each as a program started the
// same way; "time_ratio" is our time over the peer's (at most 1: as fast).
void compare(benchmark::State& state, const std::string& ours, const std::string& peer) {
  double oursTotal = 0, peerTotal = 0;
  for (auto _ : state) {
    const double a = timedRun(ours), b = timedRun(peer);
    if (a < 0 || b < 0) {
      state.SkipWithError(("failed: " + (a < 0 ? ours : peer)).c_str());
      return;
    }
    oursTotal += a;
    peerTotal += b;
  }
  const double n = double(state.iterations());
  state.counters["ours_ms"] = 1000 * oursTotal / n;
  state.counters["peer_ms"] = 1000 * peerTotal / n;
  state.counters["time_ratio"] = peerTotal > 0 ? oursTotal / peerTotal : 0;
}

void BM_Ascii85EncoderAgainstGhostscript(benchmark::State& state) {
  const std::string in = scratchFile("a85.bin", randomBytes());
  compare(state, std::string(ENCODE_FILE) + " a85 " + in,
          "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage --permit-file-read=" + in +
              " -c '/i (" + in + ") (r) file def /o (%stdout) (w) file /ASCII85Encode filter def "
              "{i 65536 string readstring exch o exch writestring not {exit} if} loop o closefile'");
  std::remove(in.c_str());
}

void BM_BinaryToAsciiAgainstT1ascii(benchmark::State& state) {
  const std::string in = scratchFile("font.pfb", pfb());
  compare(state, std::string(ENCODE_FILE) + " pfb " + in, "t1ascii " + in);
  std::remove(in.c_str());
}

}  // namespace

BENCHMARK(BM_Ascii85EncoderAgainstGhostscript)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BinaryToAsciiAgainstT1ascii)->Unit(benchmark::kMillisecond)->Iterations(10);
