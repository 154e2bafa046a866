// Whole-text word segmentation of real Thai text: bresk boundary after
// boundary through __m_strscanfor against libthai's th_brk_find_breaks on
// the same bytes in the same run.
//
// The text is the Thai translations of dpkg and GLib (their Thai message
// catalogues, packages dpkg and libglib2.0-data) in TIS-620, as prose
// (copies of it after one another past its 108 KB) and as one run of Thai
// letters (the same text without its spaces, punctuation, Latin letters and
// line ends, copies of it each begun a little further in), where no
// separator lets the word breaker start afresh. Each iteration times one
// whole segmentation of each side; the counters give both times, their
// ratio and bresk's time per kilobyte (flat when its cost grows linearly),
// and the set-up of each side in a column of its own: bresk's open, which
// maps and checks the dictionary, and libthai's th_brk_new, which loads its
// trie. One benchmark walks the run backward, from its end. The last two
// walk two texts one boundary of each in turn against
// walking them one after the other, and in two threads at once against one
// thread alone.
#include <benchmark/benchmark.h>
#include <thai/thbrk.h>

#include <chrono>
#include <thread>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "locale/bresk/bresk.h"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds(clock_type::duration d) { return std::chrono::duration<double>(d).count(); }

const std::string &messages() {
  static const std::string text = [] {
    std::ifstream in(KIT_THAI_MESSAGES, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return text;
}

std::string prose(size_t size, size_t from = 0) {
  std::string out;
  while (out.size() < from + size) out += messages();
  return out.substr(from, size);
}

std::string one_run(size_t size, size_t from = 0) {
  static const std::string run = [] {
    std::string r;
    for (char c : messages())
      if (_ThaiState[static_cast<unsigned char>(c)] != 0 && static_cast<unsigned char>(c) >= 0x80) r += c;
    return r;
  }();
  std::string out;
  for (size_t shift = from; out.size() < size; shift += 7919) out += run.substr(shift % run.size());
  out.resize(size);
  return out;
}

// A caller walking a text forward, boundary after boundary.
struct Walker {
  const std::string *text;
  size_t pos = 0, boundaries = 0;
  bool done() const { return pos >= text->size(); }
  void step(void *h) {
    const long b = __m_strscanfor(h, text->data(), text->size(), pos, BRESK_FORWARD, BRESK_WORD, BRESK_BOUNDARY);
    if (b <= static_cast<long>(pos)) {
      ++pos;
      return;
    }
    ++boundaries;
    pos = static_cast<size_t>(b);
  }
};

// A caller walking a text backward: the start of the word before each
// boundary found.
size_t walk_backward(void *h, const std::string &text) {
  size_t boundaries = 0;
  for (size_t pos = text.size() - 1; pos > 0;) {
    const long b = __m_strscanfor(h, text.data(), text.size(), pos, BRESK_BACKWARD, BRESK_WORD, BRESK_BOUNDARY);
    if (b <= 0 || static_cast<size_t>(b) > pos) {
      --pos;
      continue;
    }
    ++boundaries;
    pos = static_cast<size_t>(b) - 1;
  }
  return boundaries;
}

size_t walk(void *h, const std::string &text) {
  Walker w{&text};
  while (!w.done()) w.step(h);
  return w.boundaries;
}

// Walks one boundary of each text in turn.
size_t walk_alternately(void *h, const std::string &a, const std::string &b) {
  Walker x{&a}, y{&b};
  while (!x.done() || !y.done()) {
    if (!x.done()) x.step(h);
    if (!y.done()) y.step(h);
  }
  return x.boundaries + y.boundaries;
}

const char kArg[4] = {'t', 'h', 0, 0};

// The set-up of each side, with no other handle open: the mean of a few.
void set_up_columns(benchmark::State &state) {
  constexpr int kTimes = 5;
  clock_type::duration ours{}, theirs{};
  for (int i = 0; i < kTimes; ++i) {
    const auto t0 = clock_type::now();
    void *h = __m_scanfor_open(kArg);
    const auto t1 = clock_type::now();
    ThBrk *brk = th_brk_new(nullptr);
    const auto t2 = clock_type::now();
    __m_scanfor_close(h);
    th_brk_delete(brk);
    ours += t1 - t0;
    theirs += t2 - t1;
  }
  state.counters["bresk_open_us"] = seconds(ours) / kTimes * 1e6;
  state.counters["libthai_new_us"] = seconds(theirs) / kTimes * 1e6;
}

struct Sides {
  void *h = nullptr;
  ThBrk *brk = nullptr;
  bool open(benchmark::State &state) {
    set_up_columns(state);
    h = __m_scanfor_open(kArg);
    if (h == reinterpret_cast<void *>(-1)) {
      state.SkipWithError("no Thai dictionary");
      return false;
    }
    brk = th_brk_new(nullptr);
    return true;
  }
  ~Sides() {
    if (brk != nullptr) th_brk_delete(brk);
    if (h != nullptr && h != reinterpret_cast<void *>(-1)) __m_scanfor_close(h);
  }
};

int libthai_breaks(ThBrk *brk, const std::string &text, std::vector<int> &breaks) {
  breaks.resize(text.size() + 1);
  return th_brk_find_breaks(brk, reinterpret_cast<const thchar_t *>(text.c_str()), breaks.data(), breaks.size());
}

void segment(benchmark::State &state, const std::string &text, bool backward = false) {
  Sides sides;
  if (!sides.open(state)) return;
  std::vector<int> breaks;
  clock_type::duration ours{}, theirs{};
  size_t bresk_boundaries = 0;
  int libthai_boundaries = 0;
  for (auto _ : state) {
    const auto t0 = clock_type::now();
    bresk_boundaries = backward ? walk_backward(sides.h, text) : walk(sides.h, text);
    const auto t1 = clock_type::now();
    libthai_boundaries = libthai_breaks(sides.brk, text, breaks);
    const auto t2 = clock_type::now();
    benchmark::DoNotOptimize(breaks.data());
    ours += t1 - t0;
    theirs += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bresk_boundaries"] = static_cast<double>(bresk_boundaries);
  state.counters["libthai_boundaries"] = libthai_boundaries;
  state.counters["bresk_ms"] = seconds(ours) / n * 1e3;
  state.counters["libthai_ms"] = seconds(theirs) / n * 1e3;
  state.counters["bresk_us_per_kb"] = seconds(ours) / n * 1e6 / (static_cast<double>(text.size()) / 1024);
  state.counters["bresk_over_libthai"] = seconds(ours) / seconds(theirs);
}

void BM_SegmentAgainstLibthai(benchmark::State &state) { segment(state, prose(static_cast<size_t>(state.range(0)))); }
BENCHMARK(BM_SegmentAgainstLibthai)->Arg(1 << 10)->Arg(16 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_SegmentOneRunAgainstLibthai(benchmark::State &state) {
  segment(state, one_run(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_SegmentOneRunAgainstLibthai)
    ->Arg(1 << 10)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond);

void BM_SegmentOneRunBackwardAgainstLibthai(benchmark::State &state) {
  segment(state, one_run(static_cast<size_t>(state.range(0))), true);
}
BENCHMARK(BM_SegmentOneRunBackwardAgainstLibthai)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Two texts of range(1) bytes, prose (range(0) 0) or one run each (1), from
// different places of the source: walked one boundary of each in turn,
// against one after the other, in the same iteration; libthai segments both.
void BM_TwoTextsAlternately(benchmark::State &state) {
  const size_t size = static_cast<size_t>(state.range(1));
  const bool run = state.range(0) != 0;
  const std::string a = run ? one_run(size) : prose(size), b = run ? one_run(size, 40009) : prose(size, 50021);
  Sides sides;
  if (!sides.open(state)) return;
  std::vector<int> breaks;
  clock_type::duration alternately{}, in_turn{}, theirs{};
  size_t boundaries = 0;
  for (auto _ : state) {
    const auto t0 = clock_type::now();
    boundaries = walk_alternately(sides.h, a, b);
    const auto t1 = clock_type::now();
    benchmark::DoNotOptimize(walk(sides.h, a) + walk(sides.h, b));
    const auto t2 = clock_type::now();
    benchmark::DoNotOptimize(libthai_breaks(sides.brk, a, breaks) + libthai_breaks(sides.brk, b, breaks));
    const auto t3 = clock_type::now();
    alternately += t1 - t0;
    in_turn += t2 - t1;
    theirs += t3 - t2;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bresk_boundaries"] = static_cast<double>(boundaries);
  state.counters["alternately_ms"] = seconds(alternately) / n * 1e3;
  state.counters["in_turn_ms"] = seconds(in_turn) / n * 1e3;
  state.counters["libthai_ms"] = seconds(theirs) / n * 1e3;
  state.counters["alternately_over_in_turn"] = seconds(alternately) / seconds(in_turn);
  state.counters["alternately_over_libthai"] = seconds(alternately) / seconds(theirs);
}
BENCHMARK(BM_TwoTextsAlternately)
    ->Args({0, 16 << 10})
    ->Args({0, 1 << 20})
    ->Args({1, 32 << 10})
    ->Args({1, 1 << 20})
    ->Unit(benchmark::kMillisecond);

// Two threads, each walking a run of range(0) bytes of its own at the same
// time: the mean of their walks against one walk of one of the texts alone.
void BM_TwoThreadsAtOnce(benchmark::State &state) {
  const size_t size = static_cast<size_t>(state.range(0));
  const std::string a = one_run(size), b = one_run(size, 40009);
  Sides sides;
  if (!sides.open(state)) return;
  clock_type::duration alone{}, together{};
  for (auto _ : state) {
    const auto t0 = clock_type::now();
    benchmark::DoNotOptimize(walk(sides.h, a));
    alone += clock_type::now() - t0;
    clock_type::duration each[2]{};
    auto timed = [&](int i, const std::string &text) {
      const auto start = clock_type::now();
      benchmark::DoNotOptimize(walk(sides.h, text));
      each[i] = clock_type::now() - start;
    };
    std::thread x(timed, 0, std::cref(a)), y(timed, 1, std::cref(b));
    x.join();
    y.join();
    together += (each[0] + each[1]) / 2;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["alone_ms"] = seconds(alone) / n * 1e3;
  state.counters["each_of_two_threads_ms"] = seconds(together) / n * 1e3;
  state.counters["two_threads_over_alone"] = seconds(together) / seconds(alone);
}
BENCHMARK(BM_TwoThreadsAtOnce)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
