// The filters' configuration files as a FIFO or a device, at their fixed
// paths under a scratch root of the test's own (kit/test_root): each filter
// goes on as for a missing file, at once (the alarm ends a hang).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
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
  // Runs `check` with `name` in the files folder as a FIFO, then as a link
  // to /dev/zero, each time with fresh messages.
  void eachNonRegularConfig(const std::string& name, const std::function<void(const std::string&)>& check) {
    const std::string config = files + "/" + name;
    for (const std::string& nonregular : printtest::nonRegularFiles(files)) {
      SCOPED_TRACE(nonregular);
      std::remove(config.c_str());
      ASSERT_EQ(std::rename(nonregular.c_str(), config.c_str()), 0);
      std::fclose(messages);
      messages = std::tmpfile();
      check(config);
    }
  }
  std::string root, files;
  std::FILE* messages = nullptr;
};

TEST_F(FilterConfig, EucFilterFallsBackToItsBuiltInFonts) {
  eachNonRegularConfig("euc.ps.conf", [this](const std::string&) {
    pfont::StringSink out;
    penvraps::EucFilter filter("C", penvraps::FilterName{"euc", "ps"}, out, messages);
    filter.read_config();
    EXPECT_EQ(written(), "no font available\n");
  });
}

TEST_F(FilterConfig, EpsonFilterCannotOpenIt) {
  eachNonRegularConfig("cns.epson.conf", [this](const std::string& config) {
    pfont::StringSink out;
    epson::EpsonFilter filter(epson::EpsonName{"cns", "epson"}, out, messages);
    EXPECT_FALSE(filter.read_config());
    EXPECT_EQ(written(), "Can not open file: " + config + "\n");
  });
}

}  // namespace
