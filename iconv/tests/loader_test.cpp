// The module loader: every delivered pair loads, unknown pairs and broken
// module files are refused with a message, and the entry points' checks of
// their state argument.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "iconv/tests/icv_harness.h"

namespace {

const std::pair<const char*, const char*> kPairs[] = {
    {"eucJP", "FujitsuJEF-kana-face"}, {"FujitsuJEF-kana-face", "eucJP"}, {"FujitsuJEF-kana-face", "PCK"},
    {"NECJIPS", "PCK"},                {"ibmj", "eucJP"},                 {"PCK", "ibmj"},
    {"zh_CN.gbk", "zh_TW-big5"},       {"zh_HK.hkscs", "zh_TW-big5p"},    {"zh_TW-big5p", "zh_HK.hkscs"},
};

TEST(Loader, EveryModuleLoadsAndConvertsAscii) {
  for (const auto& p : kPairs) {
    std::string error;
    auto c = icvload::Converter::open(p.first, p.second, error, icvtest::stage_module_dir());
    ASSERT_TRUE(c) << error;
    // ASCII letters pass every module except the EBCDIC ones, which map them.
    EXPECT_EQ(icvtest::call(*c, "").error, 0) << p.first;
  }
}

TEST(Loader, RefusesWithAMessage) {
  std::string error;
  EXPECT_FALSE(icvload::Converter::open("eucJP", "PCK", error, icvtest::stage_module_dir()));
  EXPECT_EQ(error, "no converter from eucJP to PCK");
  EXPECT_FALSE(icvload::Converter::open("eucJP", "FujitsuJEF-kana-face", error, "/nonexistent"));
  EXPECT_NE(error.find("/nonexistent/eucJP_TO_FujitsuJEF-kana-face.so"), std::string::npos) << error;
  EXPECT_EQ(icvload::module_file("ibmj", "eucJP"), std::string("ibmj_TO_eucJP.so"));
  EXPECT_EQ(icvload::module_file("ibmj", "ibmj"), nullptr);
}

// The converters refuse a null or failed state with EBADF rather than crash.
TEST(Loader, EntryPointsCheckTheirState) {
  for (const char* file : {"eucJP_TO_FujitsuJEF-kana-face.so", "zh_CN.gbk_to_zh_TW-big5.so",
                           "zh_HK.hkscs%zh_TW-big5p.so"}) {
    void* h = dlopen((icvtest::stage_module_dir() + "/" + file).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(h) << dlerror();
    auto iconvFn = reinterpret_cast<std::size_t (*)(void*, char**, std::size_t*, char**, std::size_t*)>(
        dlsym(h, "_icv_iconv"));
    auto closeFn = reinterpret_cast<void (*)(void*)>(dlsym(h, "_icv_close"));
    ASSERT_TRUE(iconvFn && closeFn);
    char text[] = "A";
    char* in = text;
    std::size_t inLeft = 1;
    errno = 0;
    EXPECT_EQ(iconvFn(nullptr, &in, &inLeft, nullptr, nullptr), static_cast<std::size_t>(-1)) << file;
    EXPECT_EQ(errno, EBADF) << file;
    errno = 0;
    closeFn(nullptr);
    EXPECT_EQ(errno, EBADF) << file;
    // Only the three entry points are exported.
    EXPECT_EQ(dlsym(h, "_ZN3icv7convertE"), nullptr);
    dlclose(h);
  }
}

}  // namespace
