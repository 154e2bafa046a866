// Keys per second through the Traditional Chinese method, driven as the
// engine drives it (one cm_put a key), for each input method, with the user
// dictionary filled to its 8900 entries.
#include <benchmark/benchmark.h>

#include <clocale>
#include <string>
#include <vector>

#include "mrv/zh_TW/lookup.h"
#include "mrv/zh_TW/tables.h"
#include "platform/mrv/mrv_interface.h"

extern "C" {
int _cm_open(void* engine, int* status, cm_env** results);
cm_env* _cm_put(void* engine, int session, ec_event* events);
int _cm_close(void* engine, int session);
}

namespace {

// One session with a full user dictionary, opened once.
int session() {
  static int s = [] {
    // Neima checks characters against the locale (run with LOCPATH and
    // LC_ALL naming the zh_TW.EUC-TW locale the build compiles).
    std::setlocale(LC_ALL, "");
    int status = 1;
    cm_env* results = nullptr;
    int n = _cm_open(nullptr, &status, &results);
    mrv_zh::InputTables& t = mrv_zh::tables();
    t.user.clear();
    for (int i = 0; i < 8900; ++i) {
      mrv_zh::UserEntry e;
      e.code[0] = static_cast<uint8_t>(0xA1 + i / 94);
      e.code[1] = static_cast<uint8_t>(0xA1 + i % 94);
      e.tsangchieh = std::string(1, static_cast<char>('A' + i % 25)) + "QQ";
      mrv_zh::set_itien(&e, "BA3");
      e.telecode = std::to_string(1000 + i);
      t.user.push_back(e);
    }
    t.user_loaded = true;
    return n;
  }();
  return s;
}

void put_key(uint32_t key) {
  ec_event e{};
  e.ec_operation = EC_SIMPLE_EVENT;
  e.ec_value = key;
  benchmark::DoNotOptimize(_cm_put(nullptr, session(), &e));
}

// Types the sequences in turn, each followed by the convert key and escape.
void run(benchmark::State& state, uint32_t method_key, const std::vector<std::string>& words) {
  put_key(method_key);
  size_t keys = 0, i = 0;
  for (auto _ : state) {
    const std::string& w = words[i++ % words.size()];
    for (char c : w) put_key(static_cast<unsigned char>(c));
    put_key(0x20);
    put_key(0x1B);
    ec_event on{};
    on.ec_operation = EC_CMON;
    _cm_put(nullptr, session(), &on);
    put_key(method_key);
    keys += w.size() + 2;
  }
  state.counters["keys_per_second"] = benchmark::Counter(static_cast<double>(keys), benchmark::Counter::kIsRate);
}

void BM_TsangChieh(benchmark::State& s) { run(s, MRV_FKEY(8), {"hqi", "a", "sgjwp", "ab", "wirm"}); }
void BM_ChienI(benchmark::State& s) { run(s, MRV_FKEY(9), {"ab", "hi", "wm"}); }
void BM_ChuYin(benchmark::State& s) { run(s, MRV_FKEY(10), {"183", "j03", "u4", "ji3"}); }
void BM_Neima(benchmark::State& s) { run(s, MRV_FKEY(11), {"a4a1", "c4a1", "8ea2a1a1"}); }
void BM_ChuanHsing(benchmark::State& s) { run(s, MRV_FKEY(12), {"a", "Z", "1"}); }
void BM_Telecode(benchmark::State& s) { run(s, MRV_FKEY(7), {"0001", "0002", "1234"}); }
void BM_ITien(benchmark::State& s) { run(s, MRV_FKEY(6), {"ba3", "xa3", "e4"}); }

BENCHMARK(BM_TsangChieh);
BENCHMARK(BM_ChienI);
BENCHMARK(BM_ChuYin);
BENCHMARK(BM_Neima);
BENCHMARK(BM_ChuanHsing);
BENCHMARK(BM_Telecode);
BENCHMARK(BM_ITien);

}  // namespace
