// Throughput of each converter module through our loader against the closest
// glibc iconv pair on the same 8 MB of text in the same run, each opened
// once and converting into a buffer made beforehand: MB/s of both and their
// ratio (ours / glibc) as counters.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "bench/iconv/throughput.h"
#include "platform/iconv/icv_loader.h"

namespace {

constexpr std::size_t kTextBytes = 8u << 20;

using bench_throughput::glibc_convert;

// Converts in into out (large enough); the bytes written.
std::size_t ours_convert_into(icvload::Converter& c, const std::string& in, std::string& out) {
  char* ip = const_cast<char*>(in.data());
  std::size_t il = in.size();
  char* op = out.data();
  std::size_t ol = out.size();
  c.convert(&ip, &il, &op, &ol);
  c.reset(&op, &ol);
  return out.size() - ol;
}

std::string ours_convert(icvload::Converter& c, const std::string& in) {
  std::string out(in.size() * 3 + 16, '\0');
  out.resize(ours_convert_into(c, in, out));
  return out;
}

std::unique_ptr<icvload::Converter> open(const char* from, const char* to) {
  std::string error;
  auto c = icvload::Converter::open(from, to, error, std::string(KIT_STAGE_DIR) + "/usr/lib/iconv");
  if (!c) throw std::runtime_error(error);
  return c;
}

std::string repeat_to_size(const std::string& unit) { return bench_throughput::repeat_to_size(unit, kTextBytes); }

// Lines of the JIS X 0208 kanji every Japanese code set here has, in EUC-JP.
const std::string& euc_text() {
  static const std::string text = [] {
    std::string unit;
    for (unsigned b0 = 0xB0; b0 <= 0xF3; ++b0) {
      for (unsigned b1 = 0xA1; b1 <= 0xFE; ++b1) {
        const std::string c{char(b0), char(b1)};
        if (bench_throughput::glibc_takes_everywhere("EUC-JP", c, {"IBM939", "SHIFT_JIS", "EUC-JP-MS", "CP932"})) unit += c;
      }
      unit += " line of text\n";
    }
    return repeat_to_size(unit);
  }();
  return text;
}

// Lines of the Big5 hanzi that GBK and HKSCS have too, in Big5.
const std::string& big5_text() {
  static const std::string text = [] {
    std::string unit;
    for (unsigned b0 = 0xA4; b0 <= 0xF9; ++b0) {
      for (unsigned b1 = 0xA1; b1 <= 0xFE; ++b1) {
        const std::string c{char(b0), char(b1)};
        if (bench_throughput::glibc_takes_everywhere("BIG5", c, {"GBK", "BIG5-HKSCS"})) unit += c;
      }
      unit += " line of text\n";
    }
    return repeat_to_size(unit);
  }();
  return text;
}

struct Pair {
  const char* from;
  const char* to;
  const char* glibcFrom;
  const char* glibcTo;
  // The module's input and glibc's input: the same text in each code set.
  std::string (*ourInput)();
  std::string (*glibcInput)();
};

std::string jef_text() { return ours_convert(*open("eucJP", "FujitsuJEF-kana-face"), euc_text()); }
std::string ibm_text() { return glibc_convert("IBM939", "EUC-JP-MS", euc_text()); }
std::string sjis_text() { return glibc_convert("SHIFT_JIS", "EUC-JP", euc_text()); }
std::string gbk_text() { return glibc_convert("GBK", "BIG5", big5_text()); }
std::string hkscs_text() { return glibc_convert("BIG5-HKSCS", "BIG5", big5_text()); }
std::string jips_text() {
  // JIPS writes JIS X 0208 in its 7-bit form between SO and SI.
  std::string out;
  bool dbcs = false;
  const std::string& euc = euc_text();
  for (std::size_t i = 0; i < euc.size(); ++i) {
    const unsigned char b = euc[i];
    if (b >= 0xA1 && i + 1 < euc.size()) {
      if (!dbcs) out += '\x0E';
      dbcs = true;
      out += char(b & 0x7F);
      out += char(euc[++i] & 0x7F);
    } else {
      if (dbcs) out += '\x0F';
      dbcs = false;
      out += char(0xC1);  // EBCDIC "A" stands for every single byte
    }
  }
  return out;
}
std::string euc_copy() { return euc_text(); }
std::string big5_copy() { return big5_text(); }

const Pair kPairs[] = {
    {"eucJP", "FujitsuJEF-kana-face", "EUC-JP", "IBM939", euc_copy, euc_copy},
    {"FujitsuJEF-kana-face", "eucJP", "IBM939", "EUC-JP", jef_text, ibm_text},
    {"FujitsuJEF-kana-face", "PCK", "IBM939", "SHIFT_JIS", jef_text, ibm_text},
    {"NECJIPS", "PCK", "IBM939", "SHIFT_JIS", jips_text, ibm_text},
    {"ibmj", "eucJP", "IBM939", "EUC-JP-MS", ibm_text, ibm_text},
    {"PCK", "ibmj", "CP932", "IBM939", sjis_text, sjis_text},
    {"zh_CN.gbk", "zh_TW-big5", "GBK", "BIG5", gbk_text, gbk_text},
    {"zh_HK.hkscs", "zh_TW-big5p", "BIG5-HKSCS", "BIG5", hkscs_text, hkscs_text},
    {"zh_TW-big5p", "zh_HK.hkscs", "BIG5", "BIG5-HKSCS", big5_copy, big5_copy},
};

using bench_throughput::seconds_since;

void BM_Module(benchmark::State& state) {
  const Pair& p = kPairs[state.range(0)];
  state.SetLabel(std::string(p.from) + " -> " + p.to + " vs glibc " + p.glibcFrom + " -> " + p.glibcTo);
  const std::string ourIn = p.ourInput();
  const std::string glibcIn = p.glibcInput();
  // Both sides opened once, writing into buffers made beforehand: only the
  // conversion is timed.
  auto conv = open(p.from, p.to);
  bench_throughput::GlibcPair glibc(p.glibcTo, p.glibcFrom);
  std::string ourOut(ourIn.size() * 3 + 16, '\0');
  std::string glibcOut(glibcIn.size() * 3 + 16, '\0');
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ours_convert_into(*conv, ourIn, ourOut));
    ours += seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(glibc.convert(glibcIn, glibcOut));
    theirs += seconds_since(t0);
  }
  bench_throughput::set_counters(state, ourIn.size(), ours, glibcIn.size(), theirs);
}

BENCHMARK(BM_Module)->DenseRange(0, sizeof kPairs / sizeof kPairs[0] - 1)->Unit(benchmark::kMillisecond);

}  // namespace
