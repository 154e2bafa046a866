// Reading input whose size is not known in advance, at sizes where a
// growth by a fixed step would cost quadratic time:
// - ReadUpToThreeHashes of a 32 MB printer answer (from memory);
// - GetCMapProps of a CMap with 40,000 "%%Copyright:" lines (the notice
//   that parseCMap returns);
// - GetCMapInfo of a CMap whose 8 MB are one line.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tessel/pscontrol/inspect.h"

namespace {

using namespace tessel;

// An answer held in memory; what is written is dropped.
class MemoryAnswer : public RWDataStream {
 public:
  explicit MemoryAnswer(const std::string& text) : text_(text) {}
  int read() override { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_++]) : -1; }
  int peek() override { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : -1; }
  void write(unsigned char) override {}
  void write(const unsigned char*, unsigned) override {}
  void reopen() override {}

 private:
  const std::string& text_;
  size_t at_ = 0;
};

// A scratch file of the benchmark, removed at exit.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string& text) {
    const char* tmp = std::getenv("TMPDIR");
    path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/answers-bench-XXXXXX";
    int fd = ::mkstemp(&path_[0]);
    if (fd < 0) {
      path_.clear();
      return;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!written) {
      ::unlink(path_.c_str());
      path_.clear();
    }
  }
  ~ScratchFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const char kHeader[] =
    "%!PS-Adobe-3.0 Resource-CMap\n/CIDInit /ProcSet findresource begin\n"
    "12 dict begin\nbegincmap\n/CIDSystemInfo 3 dict dup begin\n"
    "/Registry (Adobe) def\n/Ordering (Japan1) def\n/Supplement 2 def\nend def\n"
    "/CMapName /Kit-Bench-H def\n";

void BM_AnswerOf32MB(benchmark::State& state) {
  std::string answer;
  while (answer.size() < (32u << 20)) answer += "[(KitBenchFont-Regular)(1)(9)]\n";
  answer += "###";
  for (auto _ : state) {
    MemoryAnswer in(answer);
    string read = ReadUpToThreeHashes(&in);
    benchmark::DoNotOptimize(read.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(answer.size()));
}
BENCHMARK(BM_AnswerOf32MB)->Unit(benchmark::kMillisecond);

void BM_CMapOf40000NoticeLines(benchmark::State& state) {
  std::string text = "%%Copyright: first\n";
  for (int i = 0; i < 40000; ++i) text += "%%Copyright: line " + std::to_string(i) + " of the notice\n";
  text += kHeader;
  ScratchFile cmap(text);
  for (auto _ : state) {
    filename name(cmap.path().c_str());
    string cmapName(""), registry(""), ordering(""), notice("");
    int supplement = 0;
    GetCMapProps(name, cmapName, registry, ordering, supplement, notice);
    benchmark::DoNotOptimize(notice.c_str());
  }
}
BENCHMARK(BM_CMapOf40000NoticeLines)->Unit(benchmark::kMillisecond);

void BM_CMapOfOne8MBLine(benchmark::State& state) {
  std::string text = "%%Title: ";
  text.append(8u << 20, 'x');
  text += "\n";
  text += kHeader;
  ScratchFile cmap(text);
  for (auto _ : state) {
    file f(filename(cmap.path().c_str()), file::readonly);
    string registry(""), ordering(""), supplement(""), name("");
    benchmark::DoNotOptimize(GetCMapInfo(f, registry, ordering, supplement, name));
  }
}
BENCHMARK(BM_CMapOfOne8MBLine)->Unit(benchmark::kMillisecond);

}  // namespace
