// Output sinks for the filters' printer streams: standard output in the
// programs, a string in the tests.
#ifndef PRINT_COMMON_SINK_H
#define PRINT_COMMON_SINK_H

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>

namespace pfont {

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void write(const char* bytes, size_t n) = 0;
  void put(char c) { write(&c, 1); }
  void puts(const char* text);
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

class FileSink : public Sink {
 public:
  explicit FileSink(std::FILE* out) : out_(out) {}
  void write(const char* bytes, size_t n) override { std::fwrite(bytes, 1, n, out_); }

 private:
  std::FILE* out_;
};

class StringSink : public Sink {
 public:
  void write(const char* bytes, size_t n) override { text.append(bytes, n); }
  std::string text;
};

}  // namespace pfont

#endif
