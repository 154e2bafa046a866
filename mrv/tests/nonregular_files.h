// The conversion methods' readers handed a keybind.dat that is a FIFO or a
// directory, through the environment variable that names its directory:
// each must fail at once with the usual message (the alarm ends a hang).
#ifndef MRV_TESTS_NONREGULAR_FILES_H
#define MRV_TESTS_NONREGULAR_FILES_H

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kit/scratch_dir.h"

namespace mrv_test {

// `keyinit` reads keybind.dat from the directory `variable` names and
// returns its status.
template <typename Keyinit>
void expect_special_keybind_refused(const char* variable, const std::string& name, Keyinit keyinit) {
  const kit::ScratchDir scratch(name);
  const std::string& dir = scratch.path();
  std::filesystem::create_directories(dir + "/dir/keybind.dat");
  std::filesystem::create_directory(dir + "/fifo");
  ASSERT_EQ(mkfifo((dir + "/fifo/keybind.dat").c_str(), 0600), 0);
  const char* saved = std::getenv(variable);
  const std::string old = saved ? saved : "";
  alarm(20);
  for (const char* sub : {"/fifo", "/dir"}) {
    setenv(variable, (dir + sub).c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(keyinit(), -1) << sub;
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("can not read keybind.dat: ", 0), 0u) << sub;
  }
  alarm(0);
  if (saved) setenv(variable, old.c_str(), 1);
  else unsetenv(variable);
}

}  // namespace mrv_test

#endif
