// The demangling front with a scripted outside "libdemangle.so.1" on the
// library path: the growth of the output buffer, its cap, plain names, and
// that the library's own calls stay inside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dump/demangle/demangle.h"

namespace {

std::string log_path() { return std::getenv("SCRIPTED_DEMANGLE_LOG"); }

std::vector<long> logged_sizes() {
  std::vector<long> sizes;
  std::ifstream in(log_path());
  for (long n; in >> n;) sizes.push_back(n);
  std::remove(log_path().c_str());
  return sizes;
}

TEST(FrontWithOutsideLibrary, GrowsByStepsWhileTooSmall) {
  std::remove(log_path().c_str());
  setenv("SCRIPTED_DEMANGLE_TOO_SMALL", "2", 1);
  const char* text = vorg_demangle("foo");
  EXPECT_EQ(logged_sizes(), (std::vector<long>{8192, 16384, 24576}));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text).rfind("scripted:foo:", 0), 0u) << text;
}

TEST(FrontWithOutsideLibrary, PlainNamesComeBackAsThePointerPassed) {
  setenv("SCRIPTED_DEMANGLE_TOO_SMALL", "0", 1);
  const char* name = "main";
  EXPECT_EQ(vorg_demangle(name), name);
  const char* start = "_start";
  EXPECT_EQ(vorg_demangle(start), start);
  logged_sizes();
}

TEST(FrontWithOutsideLibrary, GivesUpAtTheCap) {
  setenv("SCRIPTED_DEMANGLE_TOO_SMALL", "100000", 1);
  const char* name = "never_fits";
  EXPECT_EQ(vorg_demangle(name), name);
  std::vector<long> sizes = logged_sizes();
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back(), 1L << 20);
  // The buffer kept its size from earlier names and grew by one step a call.
  for (size_t i = 1; i < sizes.size(); ++i) EXPECT_EQ(sizes[i], sizes[i - 1] + 8192);
  // The next name starts again from one step.
  setenv("SCRIPTED_DEMANGLE_TOO_SMALL", "0", 1);
  vorg_demangle("again");
  EXPECT_EQ(logged_sizes(), (std::vector<long>{8192}));
}

TEST(FrontWithOutsideLibrary, LibraryCallsBindInsideIt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer runtime cannot load with RTLD_DEEPBIND";
#else
  setenv("SCRIPTED_DEMANGLE_TOO_SMALL", "0", 1);
  // This executable exports its own yylex and demangle; the library's calls
  // must still reach the library's definitions (4242 and 77).
  EXPECT_STREQ(vorg_demangle("bar"), "scripted:bar:4242:77");
  logged_sizes();
#endif
}

}  // namespace
