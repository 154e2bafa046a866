// What the converter benchmarks (the iconv modules and the terminal modules)
// share: texts of the characters glibc's iconv takes in every code set of a
// comparison, real text read from a file the same way, and the throughput
// counters of a run against glibc.
#ifndef BENCH_ICONV_THROUGHPUT_H
#define BENCH_ICONV_THROUGHPUT_H

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <stdexcept>
#include <cstring>
#include <string>

namespace bench_throughput {

// Whether glibc takes the character (or line) c of code set from into every
// one of the code sets to, so each benchmark pair converts the whole text.
inline bool glibc_takes_everywhere(const char* from, const std::string& c, std::initializer_list<const char*> to) {
  for (const char* t : to) {
    iconv_t cd = iconv_open(t, from);
    std::string out(c.size() * 4 + 16, '\0');
    char* ip = const_cast<char*>(c.data());
    std::size_t il = c.size();
    char* op = out.data();
    std::size_t ol = out.size();
    const std::size_t rc = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (rc != 0 || il != 0) return false;
  }
  return true;
}

// The lines (each with its line feed) of the UTF-8 text file at path that
// glibc takes into every one of the code sets to, in their order.
inline std::string message_text(const std::string& path, std::initializer_list<const char*> to) {
  std::ifstream file(path, std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (all.empty()) throw std::runtime_error("no text in " + path);
  std::string kept;
  for (std::size_t at = 0; at < all.size();) {
    std::size_t end = all.find('\n', at);
    end = end == std::string::npos ? all.size() : end + 1;
    const std::string line = all.substr(at, end - at);
    if (glibc_takes_everywhere("UTF-8", line, to)) kept += line;
    at = end;
  }
  return kept;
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
  iconv_t cd() const { return cd_; }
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

// A glibc iconv descriptor converting a text that comes in pieces, one call
// a piece as a program converting a message at a time does: a character cut
// off at the end of a piece is completed with the first bytes of the next.
// start() begins a text, convert_pieces() takes the next pieces, finish()
// ends it and gives the bytes written.
class GlibcPieces {
 public:
  GlibcPieces(const char* to, const char* from, std::size_t outBytes) : pair_(to, from), out_(outBytes, '\0') {}

  void start() {
    iconv(pair_.cd(), nullptr, nullptr, nullptr, nullptr);
    op_ = out_.data();
    ol_ = out_.size();
    heldBytes_ = 0;
  }
  void convert_pieces(const std::string* first, const std::string* last) {
    for (; first != last; ++first) {
      char* ip = const_cast<char*>(first->data());
      std::size_t il = first->size();
      while (heldBytes_ > 0 && il > 0 && heldBytes_ < sizeof held_) {
        held_[heldBytes_++] = *ip++;
        --il;
        char* hp = held_;
        std::size_t hl = heldBytes_;
        if (iconv(pair_.cd(), &hp, &hl, &op_, &ol_) != static_cast<std::size_t>(-1) || errno != EINVAL) heldBytes_ = 0;
      }
      if (iconv(pair_.cd(), &ip, &il, &op_, &ol_) == static_cast<std::size_t>(-1) && errno == EINVAL &&
          il < sizeof held_) {
        std::memcpy(held_, ip, il);
        heldBytes_ = il;
      }
    }
  }
  std::size_t finish() {
    iconv(pair_.cd(), nullptr, nullptr, &op_, &ol_);
    return out_.size() - ol_;
  }

 private:
  GlibcPair pair_;
  std::string out_;
  char* op_ = nullptr;
  std::size_t ol_ = 0;
  char held_[8];
  std::size_t heldBytes_ = 0;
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
// glibc's time is of the same piece sizes as ours unless stated.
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
