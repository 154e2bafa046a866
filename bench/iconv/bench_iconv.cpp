// Each converter module through our loader against the closest glibc iconv
// pair, in the same run:
// - BM_Module/pair/text: throughput on the same 8 MB of text, each side
//   opened once and converting into a buffer made beforehand; MB/s of both
//   and their ratio (ours / glibc) as counters. Text 0 is a sweep of the
//   characters in code order, text 1 real text (the Japanese or Traditional
//   Chinese translations of dpkg's and GLib's messages), repeated.
// - BM_FirstOpen/pair: what a program that converts one short string pays,
//   in a fresh plain C process each time: the open (the module loaded and
//   opened, or glibc's iconv_open) and the first conversion of one line of
//   the real text, in µs, medians of both and their ratios, and whether the
//   C++ runtime got loaded.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/iconv/throughput.h"
#include "platform/iconv/icv_loader.h"

namespace {

constexpr std::size_t kTextBytes = 8u << 20;

using bench_throughput::glibc_convert;

// kFirstLine: the first line of the real text alone, what a program that
// converts one short string hands over.
enum Text { kCodeOrder = 0, kMessages = 1, kFirstLine = 2 };

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n') + 1); }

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

const std::string kModuleDir = std::string(KIT_STAGE_DIR) + "/usr/lib/iconv";

std::unique_ptr<icvload::Converter> open(const char* from, const char* to) {
  std::string error;
  auto c = icvload::Converter::open(from, to, error, kModuleDir);
  if (!c) throw std::runtime_error(error);
  return c;
}

std::string repeat_to_size(const std::string& unit) { return bench_throughput::repeat_to_size(unit, kTextBytes); }

const std::initializer_list<const char*> kJapaneseSets = {"EUC-JP", "IBM939", "SHIFT_JIS", "EUC-JP-MS", "CP932"};
const std::initializer_list<const char*> kChineseSets = {"BIG5", "GBK", "BIG5-HKSCS"};

std::string text_file(const char* lang) { return std::string(KIT_TEXT_DIR) + "/messages_" + lang + ".txt"; }

// Japanese text every Japanese code set here has, in EUC-JP: lines of the
// JIS X 0208 kanji in code order, or the real text.
const std::string& euc_text(Text kind) {
  static const std::string sweep = [] {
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
  static const std::string once =
      glibc_convert("EUC-JP", "UTF-8", bench_throughput::message_text(text_file("ja"), kJapaneseSets));
  static const std::string messages = repeat_to_size(once);
  static const std::string line = first_line(once);
  return kind == kCodeOrder ? sweep : kind == kMessages ? messages : line;
}

// Chinese text GBK and HKSCS have too, in Big5: lines of the Big5 hanzi in
// code order, or the real text.
const std::string& big5_text(Text kind) {
  static const std::string sweep = [] {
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
  static const std::string once =
      glibc_convert("BIG5", "UTF-8", bench_throughput::message_text(text_file("zh_TW"), kChineseSets));
  static const std::string messages = repeat_to_size(once);
  static const std::string line = first_line(once);
  return kind == kCodeOrder ? sweep : kind == kMessages ? messages : line;
}

struct Pair {
  const char* from;
  const char* to;
  const char* glibcFrom;
  const char* glibcTo;
  // The module's input and glibc's input: the same text in each code set.
  std::string (*ourInput)(Text);
  std::string (*glibcInput)(Text);
};

std::string jef_text(Text t) { return ours_convert(*open("eucJP", "FujitsuJEF-kana-face"), euc_text(t)); }
std::string ibm_text(Text t) { return glibc_convert("IBM939", "EUC-JP-MS", euc_text(t)); }
std::string sjis_text(Text t) { return glibc_convert("SHIFT_JIS", "EUC-JP", euc_text(t)); }
std::string gbk_text(Text t) { return glibc_convert("GBK", "BIG5", big5_text(t)); }
std::string hkscs_text(Text t) { return glibc_convert("BIG5-HKSCS", "BIG5", big5_text(t)); }
std::string jips_text(Text t) {
  // JIPS writes JIS X 0208 in its 7-bit form between SO and SI.
  std::string out;
  bool dbcs = false;
  const std::string& euc = euc_text(t);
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
std::string euc_copy(Text t) { return euc_text(t); }
std::string big5_copy(Text t) { return big5_text(t); }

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
constexpr int kPairCount = sizeof kPairs / sizeof kPairs[0];

std::string label(const Pair& p) {
  return std::string(p.from) + " -> " + p.to + " vs glibc " + p.glibcFrom + " -> " + p.glibcTo;
}

using bench_throughput::seconds_since;

void BM_Module(benchmark::State& state) {
  const Pair& p = kPairs[state.range(0)];
  const Text kind = static_cast<Text>(state.range(1));
  state.SetLabel(label(p) + (kind == kCodeOrder ? ", code order" : ", real text"));
  const std::string ourIn = p.ourInput(kind);
  const std::string glibcIn = p.glibcInput(kind);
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

BENCHMARK(BM_Module)->ArgsProduct({benchmark::CreateDenseRange(0, kPairCount - 1, 1), {kCodeOrder, kMessages}})
    ->Unit(benchmark::kMillisecond);

std::string hex(const std::string& s) {
  std::string out;
  char b[3];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

struct FirstOpen {
  double openUs;
  double conversionUs;
  int cxxRuntime;
};

FirstOpen run_first_open(const std::string& args) {
  const std::string command = std::string(KIT_FIRST_OPEN) + " " + args;
  FILE* child = popen(command.c_str(), "r");
  long long openNs = 0, conversionNs = 0;
  int cxx = 0;
  const bool read = child && std::fscanf(child, "%lld %lld %d", &openNs, &conversionNs, &cxx) == 3;
  if (!child || pclose(child) != 0 || !read) throw std::runtime_error("first open failed: " + command);
  return {openNs / 1e3, conversionNs / 1e3, cxx};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_FirstOpen(benchmark::State& state) {
  const Pair& p = kPairs[state.range(0)];
  state.SetLabel(label(p) + ", one line of real text");
  const std::string ourLine = p.ourInput(kFirstLine);
  const std::string glibcLine = p.glibcInput(kFirstLine);
  // The module's file, as the loader names it (quoted: some names hold %).
  const std::string module = "'" + kModuleDir + "/" + icvload::module_file(p.from, p.to) + "'";
  const std::string oursArgs = "module " + module + " " + hex(ourLine);
  const std::string glibcArgs = std::string("glibc ") + p.glibcFrom + " " + p.glibcTo + " " + hex(glibcLine);
  std::vector<double> oursOpen, oursConv, oursTotal, glibcOpen, glibcConv, glibcTotal;
  int cxx = 0;
  for (auto _ : state) {
    const FirstOpen ours = run_first_open(oursArgs);
    const FirstOpen theirs = run_first_open(glibcArgs);
    oursOpen.push_back(ours.openUs);
    oursConv.push_back(ours.conversionUs);
    oursTotal.push_back(ours.openUs + ours.conversionUs);
    glibcOpen.push_back(theirs.openUs);
    glibcConv.push_back(theirs.conversionUs);
    glibcTotal.push_back(theirs.openUs + theirs.conversionUs);
    cxx |= ours.cxxRuntime;
  }
  state.counters["ours_open_us"] = median(oursOpen);
  state.counters["glibc_open_us"] = median(glibcOpen);
  state.counters["ours_conv_us"] = median(oursConv);
  state.counters["glibc_conv_us"] = median(glibcConv);
  state.counters["open_ratio"] = median(oursOpen) / median(glibcOpen);
  state.counters["open_conv_ratio"] = median(oursTotal) / median(glibcTotal);
  state.counters["ours_cxx_rt"] = cxx;
}

BENCHMARK(BM_FirstOpen)->DenseRange(0, kPairCount - 1)->Iterations(41)->Unit(benchmark::kMillisecond);

}  // namespace
