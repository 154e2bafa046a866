// What the converter benchmarks (the iconv modules and the terminal modules)
// share: texts of the characters glibc's iconv takes in every code set of a
// comparison, and the throughput counters of a run against glibc.
#ifndef BENCH_ICONV_THROUGHPUT_H
#define BENCH_ICONV_THROUGHPUT_H

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace bench_throughput {

// Whether glibc takes the character c of code set from into every one of
// the code sets to, so each benchmark pair converts the whole text.
inline bool glibc_takes_everywhere(const char* from, const std::string& c, std::initializer_list<const char*> to) {
  for (const char* t : to) {
    iconv_t cd = iconv_open(t, from);
    char out[16];
    char* ip = const_cast<char*>(c.data());
    std::size_t il = c.size();
    char* op = out;
    std::size_t ol = sizeof out;
    const std::size_t rc = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (rc != 0 || il != 0) return false;
  }
  return true;
}

// unit again and again until the text holds at least bytes.
inline std::string repeat_to_size(const std::string& unit, std::size_t bytes) {
  std::string text;
  text.reserve(bytes + unit.size());
  while (text.size() < bytes) text += unit;
  return text;
}

// A glibc iconv descriptor for one pair, opened once: convert() times only
// the conversion into a buffer made beforehand, as the modules' side is.
class GlibcPair {
 public:
  GlibcPair(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("glibc lacks ") + from + "->" + to);
  }
  ~GlibcPair() { iconv_close(cd_); }
  GlibcPair(const GlibcPair&) = delete;
  GlibcPair& operator=(const GlibcPair&) = delete;

  // Converts in into out (which must be large enough); the bytes written.
  std::size_t convert(const std::string& in, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* ip = const_cast<char*>(in.data());
    std::size_t il = in.size();
    char* op = out.data();
    std::size_t ol = out.size();
    iconv(cd_, &ip, &il, &op, &ol);
    iconv(cd_, nullptr, nullptr, &op, &ol);
    return out.size() - ol;
  }

 private:
  iconv_t cd_;
};

// in converted by glibc from one code set to another, whole.
inline std::string glibc_convert(const char* to, const char* from, const std::string& in) {
  std::string out(in.size() * 3 + 16, '\0');
  out.resize(GlibcPair(to, from).convert(in, out));
  return out;
}

inline double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// MB/s of ours and of glibc over the run's iterations, and their ratio.
inline void set_counters(benchmark::State& state, std::size_t ourBytes, double ours, std::size_t glibcBytes,
                         double theirs) {
  const double n = static_cast<double>(state.iterations());
  const double oursMBps = ourBytes / 1e6 / (ours / n);
  const double glibcMBps = glibcBytes / 1e6 / (theirs / n);
  state.counters["ours_MBps"] = oursMBps;
  state.counters["glibc_MBps"] = glibcMBps;
  state.counters["ratio"] = oursMBps / glibcMBps;
}

}  // namespace bench_throughput

#endif
