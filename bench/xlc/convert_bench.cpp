// Throughput of the compound-text converters of tamlor and tamvik beside
// libX11's own generic converters for the same locale, through _XlcConvert.
// Run with XLOCALEDIR=<source>/xlc/tests/xlocale for the three-code-set
// zh_HK data; libX11's converters use the locale data it finds there.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/xlc/xlc_layer.h"

extern "C" XLCd _XlcHkbig5Loader(const char* name);
extern "C" XLCd _XtamvikLoader(const char* name);

namespace {

// Mixed text: ASCII words between runs of double-byte characters.
std::string sample(int lead_low, int lead_high) {
  std::string text;
  while (text.size() < 64 * 1024) {
    text += "word ";
    for (int lead = lead_low; lead <= lead_high && text.size() < 64 * 1024; lead += 7) {
      text += static_cast<char>(lead);
      text += static_cast<char>(0xA1 + lead % 80);
    }
  }
  return text;
}

void convert(benchmark::State& state, XLCd lcd, const char* from_type, const char* to_type,
             const std::string& input) {
  if (lcd == nullptr) {
    state.SkipWithError("locale not available");
    return;
  }
  XlcConv conv = _XlcOpenConverter(lcd, from_type, lcd, to_type);
  if (conv == nullptr) {
    state.SkipWithError("no converter");
    return;
  }
  std::vector<char> out(input.size() * 4 + 64);
  for (auto _ : state) {
    XPointer from = const_cast<char*>(input.data());
    int from_left = static_cast<int>(input.size());
    XPointer to = out.data();
    int to_left = static_cast<int>(out.size());
    benchmark::DoNotOptimize(_XlcConvert(conv, &from, &from_left, &to, &to_left, nullptr, 0));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(input.size()));
  _XlcCloseConverter(conv);
}

void BM_TamlorToCompoundText(benchmark::State& state) {
  convert(state, _XlcHkbig5Loader("zh_HK.big5hkscs"), "multiByte", "compoundText",
          sample(0xA4, 0xF8));
}
void BM_GenericBig5hkscsToCompoundText(benchmark::State& state) {
  convert(state, _XlcGenericLoader("zh_HK.big5hkscs"), "multiByte", "compoundText",
          sample(0xA4, 0xF8));
}
void BM_TamvikToCompoundText(benchmark::State& state) {
  convert(state, _XtamvikLoader("zh_CN.gbk"), "multiByte", "compoundText", sample(0xB0, 0xF7));
}
void BM_GenericGbkToCompoundText(benchmark::State& state) {
  convert(state, _XlcGenericLoader("zh_CN.gbk"), "multiByte", "compoundText",
          sample(0xB0, 0xF7));
}

BENCHMARK(BM_TamlorToCompoundText);
BENCHMARK(BM_GenericBig5hkscsToCompoundText);
BENCHMARK(BM_TamvikToCompoundText);
BENCHMARK(BM_GenericGbkToCompoundText);

}  // namespace
