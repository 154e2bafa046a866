// Throughput of each terminal module on the STREAMS stand-in: 8 MB of text
// through the module, each direction, against glibc iconv converting the
// same text between the same pair in the same run, one call a message as
// the module has them (ratio), and in one call for the whole text, its
// fastest way (whole_ratio); MB/s of each and the ratios (module / glibc) as
// counters. Only the conversion is timed: the messages and glibc's buffers
// are made beforehand.
//
// BM_Module/case/text/message: text 0 is a sweep of the characters in code
// order, text 1 real text (the Japanese or Korean translations of dpkg's and
// GLib's messages), repeated; message 0 sends each line as a message of its
// own, as a program writing a line at a time does, else messages of that
// many bytes. The set-up column: pushing the module on a stream, against
// glibc's iconv_open and iconv_close of the pair, in µs.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <algorithm>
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

using bench_throughput::glibc_convert;

enum Text { kCodeOrder = 0, kMessages = 1 };
constexpr int kLines = 0;
constexpr std::size_t kBatchBytes = 64u << 10;

std::string repeat_to_size(const std::string& unit) { return bench_throughput::repeat_to_size(unit, kTextBytes); }

std::string real_text(const char* lang, const char* to, std::initializer_list<const char*> sets) {
  const std::string path = std::string(KIT_TEXT_DIR) + "/messages_" + lang + ".txt";
  return repeat_to_size(glibc_convert(to, "UTF-8", bench_throughput::message_text(path, sets)));
}

// Japanese and Korean text (every character both sides of each pair know,
// with ASCII between rows), in EUC-JP and EUC-KR.
const std::string& euc_jp_text(Text kind) {
  static const std::string sweep = [] {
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
  static const std::string messages = real_text("ja", "EUC-JP", {"EUC-JP", "SHIFT_JIS", "EUC-JP-MS", "CP932"});
  return kind == kCodeOrder ? sweep : messages;
}

const std::string& euc_kr_text(Text kind) {
  static const std::string sweep = [] {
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
  static const std::string messages = real_text("ko", "EUC-KR", {"EUC-KR", "JOHAB"});
  return kind == kCodeOrder ? sweep : messages;
}

struct Case {
  const char* module;
  bool down;           // through the write side (else the read side)
  const char* from;    // glibc's pair for the same conversion
  const char* to;
  std::string (*text)(Text);  // the module's input
};

std::string sjis(Text t) { return glibc_convert("SHIFT_JIS", "EUC-JP", euc_jp_text(t)); }
std::string eucjp(Text t) { return euc_jp_text(t); }
std::string utf8_jp(Text t) { return glibc_convert("UTF-8", "EUC-JP", euc_jp_text(t)); }
std::string euckr(Text t) { return euc_kr_text(t); }
std::string johab(Text t) { return glibc_convert("JOHAB", "EUC-KR", euc_kr_text(t)); }
std::string utf8_kr(Text t) { return glibc_convert("UTF-8", "EUC-KR", euc_kr_text(t)); }

const Case kCases[] = {
    {"sjistty", true, "CP932", "EUC-JP-MS", sjis},  {"sjistty", false, "EUC-JP-MS", "CP932", eucjp},
    {"utftty", true, "EUC-JP", "UTF-8", eucjp},     {"utftty", false, "UTF-8", "EUC-JP", utf8_jp},
    {"pirrel", true, "EUC-KR", "JOHAB", euckr},     {"pirrel", false, "JOHAB", "EUC-KR", johab},
    {"tesko", true, "UTF-8", "EUC-KR", utf8_kr},    {"tesko", false, "EUC-KR", "UTF-8", euckr},
};
constexpr int kCaseCount = sizeof kCases / sizeof kCases[0];

// The text cut into messages: after each line feed, or every size bytes.
std::vector<std::string> cut(const std::string& text, std::size_t size) {
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = size == kLines ? text.find('\n', at) : at + size;
    end = size == kLines && end != std::string::npos ? end + 1 : std::min(end, text.size());
    pieces.push_back(text.substr(at, end - at));
    at = end;
  }
  return pieces;
}

using bench_throughput::seconds_since;

void BM_Module(benchmark::State& state) {
  sjistty_init();
  utftty_init();
  pirrel_init();
  tesko_init();
  const Case& c = kCases[state.range(0)];
  const Text kind = static_cast<Text>(state.range(1));
  const auto size = static_cast<std::size_t>(state.range(2));
  state.SetLabel(std::string(c.module) + (c.down ? " write side" : " read side") + " vs glibc " + c.from +
                 " -> " + c.to + (kind == kCodeOrder ? ", code order" : ", real text") +
                 (size == kLines ? ", a line a message" : ""));
  const std::string text = c.text(kind);
  const std::vector<std::string> pieces = cut(text, size);
  bench_throughput::GlibcPair glibcWhole(c.to, c.from);
  bench_throughput::GlibcPieces glibc(c.to, c.from, text.size() * 3 + 16);
  std::string glibcOut(text.size() * 3 + 16, '\0');
  std::vector<mblk_t*> messages;
  double ours = 0, theirs = 0, whole = 0, oursSetup = 0, glibcSetup = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    streams::Stream s;
    s.push(c.module);
    oursSetup += seconds_since(t0);
    s.clear();
    s.recording = false;
    // The text goes through in batches of about 64 KB: a batch's messages
    // are made before the clock starts, as glibc's input is, just before
    // they are sent, as a terminal's messages come while the text flows;
    // glibc then converts the batch's pieces. The driver only counts what
    // arrives.
    glibc.start();
    for (std::size_t first = 0; first < pieces.size();) {
      messages.clear();
      std::size_t last = first, bytes = 0;
      for (; last < pieces.size() && bytes < kBatchBytes; ++last) {
        messages.push_back(streams::make_message(M_DATA, pieces[last]));
        bytes += pieces[last].size();
      }
      t0 = std::chrono::steady_clock::now();
      for (mblk_t* mp : messages) {
        if (c.down)
          s.send_down(mp);
        else
          s.send_up(mp);
      }
      ours += seconds_since(t0);
      t0 = std::chrono::steady_clock::now();
      glibc.convert_pieces(pieces.data() + first, pieces.data() + last);
      theirs += seconds_since(t0);
      first = last;
    }
    benchmark::DoNotOptimize(s.down_bytes + s.up_bytes);
    benchmark::DoNotOptimize(glibc.finish());
    t0 = std::chrono::steady_clock::now();
    { bench_throughput::GlibcPair opened(c.to, c.from); }
    glibcSetup += seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(glibcWhole.convert(text, glibcOut));
    whole += seconds_since(t0);
  }
  bench_throughput::set_counters(state, text.size(), ours, text.size(), theirs);
  const double n = static_cast<double>(state.iterations());
  const double wholeMBps = text.size() / 1e6 / (whole / n);
  state.counters["glibc_whole_MBps"] = wholeMBps;
  state.counters["whole_ratio"] = state.counters["ours_MBps"] / wholeMBps;
  state.counters["ours_setup_us"] = oursSetup / n * 1e6;
  state.counters["glibc_setup_us"] = glibcSetup / n * 1e6;
}

BENCHMARK(BM_Module)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kCaseCount - 1, 1), {kCodeOrder, kMessages}, {kLines, 512, 4096}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
