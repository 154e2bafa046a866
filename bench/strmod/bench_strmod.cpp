// Throughput of each terminal module on the STREAMS stand-in: 8 MB of text
// in 512-byte messages through the module, each direction, against glibc
// iconv converting the same text between the same pair; MB/s of both and
// the ratio (module / glibc) as counters of one run.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/iconv/throughput.h"
#include "platform/streams/harness.h"

extern "C" int sjistty_init(void);
extern "C" int utftty_init(void);
extern "C" int pirrel_init(void);
extern "C" int tesko_init(void);

namespace {

constexpr std::size_t kTextBytes = 8u << 20;
constexpr std::size_t kMessage = 512;

std::string glibc_convert(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("glibc lacks ") + from);
  std::string out(in.size() * 2 + 16, '\0');
  char* ip = const_cast<char*>(in.data());
  std::size_t il = in.size();
  char* op = out.data();
  std::size_t ol = out.size();
  iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  out.resize(out.size() - ol);
  return out;
}

std::string repeat_to_size(const std::string& unit) { return bench_throughput::repeat_to_size(unit, kTextBytes); }

// Japanese and Korean text (every character both sides of each pair know,
// with ASCII between rows), in EUC-JP and EUC-KR.
const std::string& euc_jp_text() {
  static const std::string text = [] {
    std::string unit;
    for (unsigned b0 = 0xB0; b0 <= 0xF3; ++b0) {
      for (unsigned b1 = 0xA1; b1 <= 0xFE; ++b1) {
        const std::string c{char(b0), char(b1)};
        if (bench_throughput::glibc_takes_everywhere("EUC-JP", c, {"UTF-8", "SHIFT_JIS", "EUC-JP-MS", "CP932"})) unit += c;
      }
      unit += " line of text\n";
    }
    return repeat_to_size(unit);
  }();
  return text;
}

const std::string& euc_kr_text() {
  static const std::string text = [] {
    std::string unit;
    for (unsigned b0 = 0xB0; b0 <= 0xFD; ++b0) {
      for (unsigned b1 = 0xA1; b1 <= 0xFE; ++b1) {
        const std::string c{char(b0), char(b1)};
        if (b0 != 0xC9 && bench_throughput::glibc_takes_everywhere("EUC-KR", c, {"UTF-8", "JOHAB"})) unit += c;
      }
      unit += " line of text\n";
    }
    return repeat_to_size(unit);
  }();
  return text;
}

struct Case {
  const char* module;
  bool down;           // through the write side (else the read side)
  const char* from;    // glibc's pair for the same conversion
  const char* to;
  std::string (*text)();  // the module's input
};

std::string sjis() { return glibc_convert("SHIFT_JIS", "EUC-JP", euc_jp_text()); }
std::string eucjp() { return euc_jp_text(); }
std::string utf8_jp() { return glibc_convert("UTF-8", "EUC-JP", euc_jp_text()); }
std::string euckr() { return euc_kr_text(); }
std::string johab() { return glibc_convert("JOHAB", "EUC-KR", euc_kr_text()); }
std::string utf8_kr() { return glibc_convert("UTF-8", "EUC-KR", euc_kr_text()); }

const Case kCases[] = {
    {"sjistty", true, "CP932", "EUC-JP-MS", sjis},  {"sjistty", false, "EUC-JP-MS", "CP932", eucjp},
    {"utftty", true, "EUC-JP", "UTF-8", eucjp},     {"utftty", false, "UTF-8", "EUC-JP", utf8_jp},
    {"pirrel", true, "EUC-KR", "JOHAB", euckr},     {"pirrel", false, "JOHAB", "EUC-KR", johab},
    {"tesko", true, "UTF-8", "EUC-KR", utf8_kr},    {"tesko", false, "EUC-KR", "UTF-8", euckr},
};

using bench_throughput::seconds_since;

void BM_Module(benchmark::State& state) {
  sjistty_init();
  utftty_init();
  pirrel_init();
  tesko_init();
  const Case& c = kCases[state.range(0)];
  state.SetLabel(std::string(c.module) + (c.down ? " write side" : " read side") + " vs glibc " + c.from +
                 " -> " + c.to);
  const std::string text = c.text();
  std::vector<std::size_t> splits;
  for (std::size_t at = kMessage; at < text.size(); at += kMessage) splits.push_back(at);
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    streams::Stream s;
    s.push(c.module);
    s.clear();
    auto t0 = std::chrono::steady_clock::now();
    if (c.down)
      s.write(text, splits);
    else
      s.inject(text, splits);
    ours += seconds_since(t0);
    benchmark::DoNotOptimize(s.down.size() + s.up.size());
    t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(glibc_convert(c.to, c.from, text));
    theirs += seconds_since(t0);
  }
  bench_throughput::set_counters(state, text.size(), ours, text.size(), theirs);
}

BENCHMARK(BM_Module)->DenseRange(0, sizeof kCases / sizeof kCases[0] - 1)->Unit(benchmark::kMillisecond);

}  // namespace
