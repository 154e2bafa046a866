// The filters' configuration files as a FIFO or a device, at their fixed
// paths under a scratch root of the test's own (kit/test_root): each filter
// goes on as for a missing file, at once (the alarm ends a hang).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "print/common/sink.h"
#include "print/epson/epson_filter.h"
#include "print/penvraps/euc_filter.h"
#include "print/tests/test_util.h"

namespace {

class FilterConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    root = printtest::scratchDir("root");
    files = root + "/usr/lib/lp/files";
    printtest::run("mkdir -p '" + files + "'");
    setenv("KIT_TEST_ROOT", root.c_str(), 1);
    messages = std::tmpfile();
    alarm(10);
  }
  void TearDown() override {
    alarm(0);
    std::fclose(messages);
    printtest::removeDir(root);
  }
  // What the filter wrote to its messages.
  std::string written() {
    std::rewind(messages);
    std::string text;
    for (int c; (c = std::fgetc(messages)) != EOF;) text.push_back(static_cast<char>(c));
    return text;
  }
  // `name` in the files folder as a FIFO, then as a link to /dev/zero.
  std::vector<std::string> specialConfigs(const std::string& name) {
    std::vector<std::string> made = printtest::specialFiles(files);
    return {made[0], made[1], files + "/" + name};
  }
  std::string root, files;
  std::FILE* messages = nullptr;
};

TEST_F(FilterConfig, EucFilterFallsBackToItsBuiltInFonts) {
  const std::vector<std::string> paths = specialConfigs("euc.ps.conf");
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(paths[i]);
    std::remove(paths[2].c_str());
    ASSERT_EQ(std::rename(paths[i].c_str(), paths[2].c_str()), 0);
    pfont::StringSink out;
    penvraps::EucFilter filter("C", penvraps::FilterName{"euc", "ps"}, out, messages);
    filter.read_config();
    EXPECT_EQ(written(), "no font available\n");
    std::fclose(messages);
    messages = std::tmpfile();
  }
}

TEST_F(FilterConfig, EpsonFilterCannotOpenIt) {
  const std::vector<std::string> paths = specialConfigs("cns.epson.conf");
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(paths[i]);
    std::remove(paths[2].c_str());
    ASSERT_EQ(std::rename(paths[i].c_str(), paths[2].c_str()), 0);
    pfont::StringSink out;
    epson::EpsonFilter filter(epson::EpsonName{"cns", "epson"}, out, messages);
    EXPECT_FALSE(filter.read_config());
    EXPECT_EQ(written(), "Can not open file: " + paths[2] + "\n");
    std::fclose(messages);
    messages = std::tmpfile();
  }
}

}  // namespace
