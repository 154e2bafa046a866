// Tests of the dumper's driver pieces: range arguments and checks, the
// 64-bit re-run through an injected platform, and the -C name form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dump/src/dumper.h"

namespace {

using dumper::Range;


// The first piece that is not 0 becomes low and the next becomes high, while high stays 0 when it
// is not given. In 0,0,7,8 the zeros are passed over, so the range is 7 to 8. A third value is
// reported on standard error and dropped, and the range already read is kept.
TEST(Ranges, PiecesSetLowThenHigh) {
  const struct {
    const char* text;
    long low, high;
    const char* message;
  } cases[] = {
      {"5", 5, 0, ""},
      {"0,5", 5, 0, ""},  // a first 0 leaves low unset
      {"2,3", 2, 3, ""},
      {"2,3,4", 2, 3, "dump: too many arguments - 4 ignored\n"},
      {"0,0,7,8", 7, 8, ""},
  };
  for (const auto& c : cases) {
    // A fresh run and range for each case, so that values from one text cannot show up in the
    // next.
    dumper::Run run;
    Range range;
    testing::internal::CaptureStderr();
    dumper::parse_range(run, c.text, range);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.text;
    EXPECT_EQ(range.low, c.low) << c.text;
    EXPECT_EQ(range.high, c.high) << c.text;
  }
}

// The result is the number of items, high - low + 1, so 3 to 7 gives 5; a high of 0 stands for a
// single item. Numbers are accepted from 1 up to and including n. Everything else gives -1 and a
// message naming the number or range that was wrong.
TEST(Ranges, CheckAgainstCount) {
  const struct {
    long low, high, n, result;
    const char* message;
  } cases[] = {
      {5, 0, 10, 1, ""},
      {3, 7, 10, 5, ""},
      {10, 10, 10, 1, ""},
      {0, 0, 10, -1, "dump: f: number out of range, 0\n"},
      {11, 0, 10, -1, "dump: f: number out of range, 11\n"},
      {2, 11, 10, -1, "dump: f: number out of range, 11\n"},
      {3, 2, 10, -1, "dump: f: invalid range, 3,2\n"},
  };
  for (const auto& c : cases) {
    dumper::Run run;
    Range range;
    range.low = c.low;
    range.high = c.high;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dumper::check_range(run, "f", range, c.n), c.result);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
  }
}

// An injected platform for the 64-bit re-run.
std::string g_isa;
std::string g_path;
std::string g_executed;
std::string g_argv0;
// -1 is what a failed exec returns. A real exec returns only on failure, so with this value the
// caller has to carry on as if nothing had been started.
int g_exec_result = -1;

// An empty list counts as a failed query, which lets a table row switch the source off by leaving
// its text empty. fake_path follows the same rule.
bool fake_isa(std::string& out) {
  out = g_isa;
  return !g_isa.empty();
}
bool fake_path(char**, std::string& out) {
  out = g_path;
  return !g_path.empty();
}
// argv[0] is copied at the moment of the call, because the caller puts the old value back as soon
// as this returns.
int fake_exec(const char* path, char** argv) {
  g_executed = path;
  g_argv0 = argv[0];
  return g_exec_result;
}

// The re-run needs ia64 somewhere in the instruction-set list, not necessarily first, and a known
// path. The directory ia64 is put before the last part of that path, so /usr/ccs/bin/dump becomes
// /usr/ccs/bin/ia64/dump, and a bare dump becomes ia64/dump.
TEST(NativeRerun, ExecutesTheSiblingOnA64BitSystem) {
  const dumper::NativePlatform platform{fake_isa, fake_path, fake_exec};
  // A value inherited from the user's environment would turn the re-run off and make the first
  // cases fail.
  unsetenv("LD_NOEXEC_64");
  const struct {
    const char* isa;
    const char* path;
    const char* executed;
  } cases[] = {
      {"amd64 ia64 i386", "/usr/ccs/bin/dump", "/usr/ccs/bin/ia64/dump"},
      {"ia64", "dump", "ia64/dump"},
      {"sparcv9 sparc", "/usr/ccs/bin/dump", ""},  // not a 64-bit system of ours
      {"", "/usr/ccs/bin/dump", ""},               // no instruction-set list
      {"ia64", "", ""},                            // no path in the auxiliary vector
  };
  for (const auto& c : cases) {
    g_isa = c.isa;
    g_path = c.path;
    // Without this, a case that must not execute anything would still see the path left by the
    // case before it.
    g_executed.clear();
    char name[] = "dump";
    char arg[] = "-f";
    char* argv[] = {name, arg, nullptr};
    dumper::conv_check_native(argv, nullptr, platform);
    EXPECT_EQ(g_executed, c.executed) << c.isa << " " << c.path;
    if (*c.executed) {
      EXPECT_EQ(g_argv0, c.executed);
    }
    // A failed execution restores argv[0] and the run goes on.
    EXPECT_EQ(argv[0], name);
  }
  g_isa = "ia64";
  // The results match the ELF class numbers: 2 for 64-bit and 1 for 32-bit.
  EXPECT_EQ(dumper::conv_sys_eclass(platform), 2);
  g_isa = "i386";
  EXPECT_EQ(dumper::conv_sys_eclass(platform), 1);
  EXPECT_EQ(dumper::conv_sys_eclass(dumper::linux_platform()), 1);
}

TEST(NativeRerun, SwitchedOffByTheEnvironment) {
  const dumper::NativePlatform platform{fake_isa, fake_path, fake_exec};
  g_isa = "ia64";
  g_path = "/bin/dump";
  g_executed.clear();
  setenv("LD_NOEXEC_64", "1", 1);
  char name[] = "dump";
  char* argv[] = {name, nullptr};
  dumper::conv_check_native(argv, nullptr, platform);
  EXPECT_EQ(g_executed, "");
  // The first call must leave g_executed empty, or the check after this second one would prove
  // nothing.
  setenv("LD_NOEXEC_64", "", 1);  // set but empty does not count
  dumper::conv_check_native(argv, nullptr, platform);
  EXPECT_EQ(g_executed, "/bin/ia64/dump");
  // The environment belongs to the whole process, so the variable is removed before other tests
  // run.
  unsetenv("LD_NOEXEC_64");
}

// A mangled name is followed by a tab and its original form in brackets, while a plain one comes
// back as it was. Each result is compared before the next call, which may free the text.
TEST(DemangledName, MangledNamesGainTheirMangledForm) {
  EXPECT_STREQ(dumper::demangled_name("main"), "main");
  EXPECT_STREQ(dumper::demangled_name("foo__Fi"), "foo(int)\t[foo__Fi]");
  EXPECT_STREQ(dumper::demangled_name("__0FIOpenFilev"), "OpenFile(void)\t[__0FIOpenFilev]");
}

}  // namespace
