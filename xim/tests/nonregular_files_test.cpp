// The engines' readers handed a FIFO or a device in place of a file: each
// acts as for a missing file at once (the alarm ends a hang).  The fixed
// paths of hotkey.dat and U_G.MAP lie under a scratch root of the test's own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kit/scratch_dir.h"
#include "platform/xim/imv_server.h"
#include "xim/core/code_table.h"
#include "xim/core/engine.h"
#include "xim/engines/u_g_map.h"

namespace xim {
bool engine_before_key(SessionBuffer& b, int key);
}

// The server's allocator, which the engine calls by name.
extern "C" void* _imv_new(imv_session*, size_t size) { return std::calloc(1, size); }

namespace {

constexpr const char kXimDir[] = "/usr/ventwin/lib/locale/zh.GBK/xim";

class NonRegularFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root_ + kXimDir + "/data");
    std::filesystem::create_directories(root_ + "/home/.Xlocale");
    setenv("KIT_TEST_ROOT", root_.c_str(), 1);
    if (const char* home = std::getenv("HOME")) saved_home_ = home;
    alarm(10);
  }
  // The scratch root goes with the test: nothing of the process may point into it.
  void TearDown() override {
    alarm(0);
    unsetenv("KIT_TEST_ROOT");
    if (saved_home_.empty()) unsetenv("HOME");
    else setenv("HOME", saved_home_.c_str(), 1);
  }
  std::string at(const std::string& path) const { return root_ + path; }
  void fifo(const std::string& path) const { ASSERT_EQ(mkfifo(at(path).c_str(), 0600), 0) << path; }
  void zero(const std::string& path) const { ASSERT_EQ(symlink("/dev/zero", at(path).c_str()), 0) << path; }
  const kit::ScratchDir scratch_{"xim-nonregular-files"};
  const std::string root_ = scratch_.path();
  std::string saved_home_;
};

// A FIFO or /dev/zero as the user's IM.prop: the system file's settings
// still apply.
TEST_F(NonRegularFiles, UserPropertyFileActsAsMissing) {
  const std::string system = std::string(kXimDir) + "/IM.prop";
  std::ofstream(at(system)) << "heading\n\"Zhu Yin\" \"pageup\" \"[\"\n";
  setenv("HOME", at("/home").c_str(), 1);
  for (bool device : {false, true}) {
    unlink(at("/home/.Xlocale/IM.prop").c_str());
    if (device) zero("/home/.Xlocale/IM.prop");
    else fifo("/home/.Xlocale/IM.prop");
    xim::im.pageup_key = ',';
    EXPECT_EQ(xim::read_property_file("Zhu Yin", true), 0);
    EXPECT_EQ(xim::im.pageup_key, '[');
  }
  // Nor is the system file read when it is one.
  unlink(at(system).c_str());
  fifo(system);
  unlink(at("/home/.Xlocale/IM.prop").c_str());
  EXPECT_EQ(xim::read_property_file("Zhu Yin", true), -1);
}

TEST_F(NonRegularFiles, CodeTableIsNotLoaded) {
  fifo("/t.ct");
  zero("/z.ct");
  xim::CodeTable table;
  EXPECT_EQ(table.load(at("/t.ct")), xim::CodeTable::Load::kCannotOpen);
  EXPECT_EQ(table.load(at("/z.ct")), xim::CodeTable::Load::kCannotOpen);
}

// hotkey.dat, then the table it names: each refused with its message.
TEST_F(NonRegularFiles, HotkeyFileAndItsTable) {
  const std::string hotkey = std::string(kXimDir) + "/hotkey.dat";
  fifo(hotkey);
  xim::SessionBuffer b{};
  testing::internal::CaptureStderr();
  xim::engine_before_key(b, 0xFFBF);  // F2
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "can not open system hotkey.dat\n");

  unlink(at(hotkey).c_str());
  std::ofstream(at(hotkey)) << "@BEGIN_SYSTEM\n# name\nF2 t -\n@END_SYSTEM\n";
  fifo(std::string(kXimDir) + "/data/t.ct");
  testing::internal::CaptureStderr();
  xim::engine_before_key(b, 0xFFBF);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("t.ct: code table not loaded"), std::string::npos);
}

// A FIFO as U_G.MAP: no map, so every code gives "0000".
TEST_F(NonRegularFiles, UnicodeMapIsMissing) {
  fifo(std::string(kXimDir) + "/data/U_G.MAP");
  EXPECT_FALSE(xim::read_U_G_table());
  char digits[] = "4E00";
  char out[5];
  xim::search_gbk_code(digits, out);
  EXPECT_STREQ(out, "0000");
}

}  // namespace
