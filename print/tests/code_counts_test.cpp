// The frequency pre-pass of the GBK writers when its count table cannot be
// allocated: "Out of memory !" on standard output and exit status 0. The
// binary's own operator new fails that one allocation on request.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "kit/scratch_dir.h"
#include "print/tolgrin/code_counts.h"

namespace {
bool failCountTable = false;
}  // namespace

void* operator new(std::size_t n) {
  if (failCountTable && n == tolgrin::kMaxCountedCodes * sizeof(tolgrin::CodeCount)) throw std::bad_alloc();
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(CodeCountsDeathTest, OutOfMemoryForTheCountTableEndsTheJobCleanly) {
  const kit::ScratchDir scratch("code-counts");
  const std::string out = scratch.file("oom.out");
  for (const bool withSingleBytes : {false, true}) {  // the bitmap and the outline writer
    EXPECT_EXIT(
        {
          if (std::freopen(out.c_str(), "w", stdout) == nullptr) std::_Exit(2);
          std::FILE* in = std::tmpfile();
          std::fputs("\xB0\xA1\xB0\xA1 AB", in);
          std::rewind(in);
          failCountTable = true;
          tolgrin::frequentCodes(in, 100000, withSingleBytes, 255);
          std::_Exit(3);
        },
        testing::ExitedWithCode(0), "");
    std::ifstream f(out);
    std::stringstream text;
    text << f.rdbuf();
    EXPECT_EQ(text.str(), "Out of memory !\n");
  }
}

}  // namespace
