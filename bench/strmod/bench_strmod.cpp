// Throughput of each terminal module on the STREAMS stand-in: 8 MB of text
// in 512-byte messages through the module, each direction, against glibc
// iconv converting the same text between the same pair in the same run;
// MB/s of both and the ratio (module / glibc) as counters. Only the
// conversion is timed on both sides: the messages and glibc's buffers are
// made beforehand.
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

using bench_throughput::glibc_convert;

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
  bench_throughput::GlibcPair glibc(c.to, c.from);
  std::string glibcOut(text.size() * 3 + 16, '\0');
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    // The stream head's messages are made before the clock starts, as
    // glibc's input buffer is; the driver only counts what arrives.
    streams::Stream s;
    s.push(c.module);
    s.clear();
    s.recording = false;
    std::vector<mblk_t*> messages;
    for (std::size_t at = 0; at < text.size(); at += kMessage)
      messages.push_back(streams::make_message(M_DATA, text.substr(at, kMessage)));
    auto t0 = std::chrono::steady_clock::now();
    for (mblk_t* mp : messages) {
      if (c.down)
        s.send_down(mp);
      else
        s.send_up(mp);
    }
    ours += seconds_since(t0);
    benchmark::DoNotOptimize(s.down_bytes + s.up_bytes);
    t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(glibc.convert(text, glibcOut));
    theirs += seconds_since(t0);
  }
  bench_throughput::set_counters(state, text.size(), ours, text.size(), theirs);
}

BENCHMARK(BM_Module)->DenseRange(0, sizeof kCases / sizeof kCases[0] - 1)->Unit(benchmark::kMillisecond);

}  // namespace
