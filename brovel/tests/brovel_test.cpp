// brovel's pieces in process: argument lists, the install-directory search,
// locale choice, environment, per-user files and the child-process guards.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brovel/launcher.h"
#include "kit/root.h"
#include "kit/scratch_dir.h"

namespace {

// Reads up to the closing null, so the list must have one, and copies each string so that lists
// compare by text and not by pointer.
std::vector<std::string> words(char** list) {
  std::vector<std::string> out;
  for (; *list != nullptr; ++list) out.emplace_back(*list);
  return out;
}

// The pointers lead into the strings of `args` itself: `args` must outlive the result and stay
// unchanged. The closing null makes the result one entry longer than the argument count that
// callers pass.
std::vector<char*> argv_of(std::vector<std::string>& args) {
  std::vector<char*> out;
  for (std::string& a : args) out.push_back(&a[0]);
  out.push_back(nullptr);
  return out;
}

// A file that cannot be opened reads as an empty string, so the tests check absence with mode_of
// instead.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Creates or truncates the file. The temporary stream closes at the end of the statement, so the
// text is in place before the next call reads it.
void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Uses lstat so that a symbolic link reports on itself and not on its target. The result 0 stands
// for "nothing there", which is how the tests assert that no file was made.
mode_t mode_of(const std::string& path) {
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    // Copied before the change below, since setenv and unsetenv may invalidate the pointer that
    // getenv returned.
    if (had_) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Restores the earlier state whatever the tested code exported meanwhile. `had_` keeps a
  // variable that was set but empty apart from one that was unset.
  ~ScopedEnv() {
    if (had_) {
      setenv(name_.c_str(), old_.c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::string old_;
  bool had_ = false;
};

TEST(BrowserArguments, Table) {
  struct Case {
    std::vector<std::string> argv;
    std::vector<std::string> browser;
  } cases[] = {
      {{"brovel", "new()", "-display", "host:0"}, {"./.brovel.bin", "new", "-display", "host:0"}},
      {{"brovel", "-session-management", "x", "-no-session-management", "new"},
       {"./.brovel.bin", "x", "new"}},
      {{"brovel"}, {"./.brovel.bin"}},
  };
  for (Case& c : cases) {
    std::vector<char*> argv = argv_of(c.argv);
    // Room for the arguments, the four appended entries and a closing null: 4 + 4 + 1 = 9 in the
    // first case.
    std::vector<char*> list(c.argv.size() + 5, nullptr);
    int n = 0;
    GetBinCommandLineArgs(static_cast<int>(c.argv.size()), argv.data(), &n, list.data(),
                          "/opt/b", "de");
    std::vector<std::string> expected = c.browser;
    // SetDisplay subtracts these four entries from its count to find the caller's own arguments,
    // so a change in their number must be made there as well.
    for (const char* tail : {"-xrm", "*appDir: /opt/b/lib/locale/de/brovel", "-xrm",
                             "*XmFileSelectionBox.pathMode: XmPATH_MODE_FULL"}) {
      expected.emplace_back(tail);
    }
    EXPECT_EQ(words(list.data()), expected);
    // `n` leaves out the closing null: 8, 7 and 5 for the three cases.
    EXPECT_EQ(n, static_cast<int>(expected.size()));
  }
}

// The saved command restarts the launcher and not the browser, so "-session-management" stays in
// it although the browser's list drops it. A refusal returns 1 before savedArgv is set, and MainUI
// then returns without creating a shell.
TEST(RestartCommand, KeepsArgumentsUnlessSessionManagementIsRefused) {
  std::vector<std::string> args = {"brovel", "-geometry", "800x600", "-session-management"};
  std::vector<char*> argv = argv_of(args);
  ASSERT_EQ(GetGuiCommandLineArgs(4, argv.data(), "/opt/b"), 0);
  EXPECT_EQ(words(savedArgv),
            (std::vector<std::string>{"/opt/b/brovel", "-geometry", "800x600",
                                      "-session-management"}));
  EXPECT_EQ(savedArgc, 4);

  std::vector<std::string> refuse = {"brovel", "x", "-no-session-management"};
  std::vector<char*> argv2 = argv_of(refuse);
  EXPECT_EQ(GetGuiCommandLineArgs(3, argv2.data(), "/opt/b"), 1);
}

// For "/x" the only slash is overwritten by the terminator, which leaves an empty directory;
// GetInstPath and GetBrovelHomePath turn that into "/".
TEST(PathPieces, DirnameAndBasename) {
  struct Case {
    const char* path;
    const char* dir;
    const char* base;
  } cases[] = {
      {"/usr/bin/brovel", "/usr/bin", "brovel"},
      {"/x", "", "x"},
      {"brovel", ".", "brovel"},
      {"./brovel", ".", "brovel"},
  };
  for (const Case& c : cases) {
    // Each function gets its own copy because getdirname cuts the string in place: after it,
    // getbasename on the same buffer would give "bin" for "/usr/bin/brovel".
    std::string a = c.path;
    std::string b = c.path;
    EXPECT_STREQ(getdirname(&a[0]), c.dir) << c.path;
    EXPECT_STREQ(getbasename(&b[0]), c.base) << c.path;
  }
}

class InstallPath : public ::testing::Test {
 protected:
  void SetUp() override {
    mkdir((dir.file("opt")).c_str(), 0755);
    mkdir((dir.file("opt/b")).c_str(), 0755);
    mkdir((dir.file("bin")).c_str(), 0755);
    write_file(dir.file("opt/b/brovel"), "");
  }
  // Frees the malloc'd result and turns null into a text that no path equals, so that both
  // outcomes compare as strings.
  std::string inst(const std::string& path) {
    char* result = GetInstPath(path.c_str());
    std::string out = result != nullptr ? result : "<null>";
    std::free(result);
    return out;
  }
  kit::ScratchDir dir;
};

TEST_F(InstallPath, FollowsLinksFoundThroughPath) {
  // bin/brovel -> ../opt/b/brovel (relative), bin/abs -> absolute,
  // bin/two -> brovel (a link to a link).
  ASSERT_EQ(symlink("../opt/b/brovel", (dir.file("bin/brovel")).c_str()), 0);
  ASSERT_EQ(symlink((dir.file("opt/b/brovel")).c_str(), (dir.file("bin/abs")).c_str()), 0);
  ASSERT_EQ(symlink("brovel", (dir.file("bin/two")).c_str()), 0);
  // The search passes over the missing directory and the empty entry, and cuts the final slash of
  // the third, so results hold "/bin/" with single slashes.
  ScopedEnv path("PATH", ("/nonexistent::" + dir.path() + "/bin/").c_str());
  // A relative target is appended to the directory of its link and ".." is not collapsed: bin/
  // plus ../opt/b/brovel gives bin/../opt/b/.
  EXPECT_EQ(inst("brovel"), dir.path() + "/bin/../opt/b/");
  EXPECT_EQ(inst("abs"), dir.path() + "/opt/b/");
  // The target "brovel" has no slash, so it is taken in bin/ again and the second link is followed
  // from there.
  EXPECT_EQ(inst("two"), dir.path() + "/bin/../opt/b/");
  EXPECT_EQ(inst(dir.file("opt/b/brovel")), dir.path() + "/opt/b/");
  EXPECT_EQ(inst("missing"), "<null>");
  EXPECT_EQ(inst(""), "<null>");
}

// a and b name each other, so GetInstPath stops after its 33 rounds (0 to kMaxLinks) and gives
// null. With PATH unset, a bare name has nowhere to be looked up.
TEST_F(InstallPath, LinkLoopsAndMissingPathGiveNull) {
  ASSERT_EQ(symlink("b", (dir.file("bin/a")).c_str()), 0);
  ASSERT_EQ(symlink("a", (dir.file("bin/b")).c_str()), 0);
  EXPECT_EQ(inst(dir.file("bin/a")), "<null>");
  ScopedEnv path("PATH", nullptr);
  EXPECT_EQ(inst("brovel"), "<null>");
}

// StatConfig only calls stat on brovel.cfg, so an empty file is enough to make a locale count as
// installed.
void install_locale(const kit::ScratchDir& home, const std::string& lang) {
  std::system(("mkdir -p '" + home.path() + "/lib/locale/" + lang + "/app-defaults'").c_str());
  write_file(home.file("lib/locale/" + lang + "/app-defaults/brovel.cfg"), "");
}

TEST(Locale, ChoiceTable) {
  // With LANG unset the name is "C", too short for the first check, and is found by the two-letter
  // one. "de/../../x" is refused whole, then as "de/" (the text before its first dot), and only
  // its first two letters, "de", are looked up. "en_US" ends in "C" without a message because
  // English needs no locale files.
  struct Case {
    std::vector<std::string> installed;
    const char* lang;  // null: LANG unset
    std::string chosen;
    bool message;
  } cases[] = {
      {{"C"}, nullptr, "C", false},
      {{"zh_TW.BIG5"}, "zh_TW.UTF-8", "zh_TW.BIG5", false},
      {{"zh_TW.UTF-8", "zh_TW.BIG5"}, "zh_TW", "zh_TW.UTF-8", false},
      {{"ko.UTF-8"}, "ko_KR.UTF-8", "ko.UTF-8", false},
      {{"de_DE", "de"}, "de_DE.ISO8859-1", "de_DE", false},
      {{"de"}, "de_DE.ISO8859-1", "de", false},
      {{}, "en_US", "C", false},
      {{}, "fr", "C", true},
      {{"ja"}, "ja_JP.eucJP", "ja", false},
      // A name that could leave the locale directory is never looked up.
      {{}, "../../../etc", "C", true},
      {{"de"}, "de/../../x", "de", false},
  };
  for (const Case& c : cases) {
    // A new home for each case, so that locales installed for one row cannot satisfy the next.
    kit::ScratchDir home;
    for (const std::string& lang : c.installed) install_locale(home, lang);
    ScopedEnv lang("LANG", c.lang);
    testing::internal::CaptureStdout();
    const std::string chosen = SetBvLang(home.path().c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string name = c.lang != nullptr ? c.lang : "(unset)";
    EXPECT_EQ(chosen, c.chosen) << name;
    EXPECT_EQ(out, c.message ? name + " locale package not found. Using C locale by default.\n"
                             : "")
        << name;
  }
}

TEST(Environment, VariablesAndTheirOldValues) {
  ScopedEnv classpath("CLASSPATH", "/a");
  ScopedEnv search("XFILESEARCHPATH", nullptr);
  ScopedEnv user("HOME", "/home/u");
  ScopedEnv auth("XAUTHORITY", nullptr);
  SetEnvVars("/opt/b", "de");
  SetLang("de");
  EXPECT_STREQ(std::getenv("CLASSPATH"), "/opt/b/java:/a");
  EXPECT_STREQ(std::getenv("XFILESEARCHPATH"), "/opt/b/lib/locale/%L/%T/%N");
  EXPECT_STREQ(std::getenv("MOZILLA_HOME"), "/opt/b");
  EXPECT_STREQ(std::getenv("BROVEL_HOME"), "/opt/b");
  EXPECT_STREQ(std::getenv("BV_NETHELP_PATH"), "/opt/b/lib/locale/de");
  EXPECT_STREQ(std::getenv("XKEYSYMB"), "/opt/b/XKeysymDB");
  EXPECT_STREQ(std::getenv("XAUTHORITY"), "/home/u/.Xauthority");
  EXPECT_STREQ(std::getenv("LANG"), "de");
  EXPECT_STREQ(std::getenv("LC_ALL"), "de");
  // Only its presence is checked, since the value comes from the running kernel.
  ASSERT_NE(std::getenv("release"), nullptr);

  // A session's own authority file stays; without HOME none is set.
  {
    ScopedEnv own("XAUTHORITY", "/run/user/1/auth");
    SetEnvVars("/opt/b", "de");
    EXPECT_STREQ(std::getenv("XAUTHORITY"), "/run/user/1/auth");
  }
  {
    // Needed because the first SetEnvVars call left XAUTHORITY exported, and the end of the scope
    // above brought that value back.
    ScopedEnv none("XAUTHORITY", nullptr);
    ScopedEnv no_home("HOME", nullptr);
    ScopedEnv no_classpath("CLASSPATH", nullptr);
    SetEnvVars("/opt/b", "de");
    EXPECT_EQ(std::getenv("XAUTHORITY"), nullptr);
    EXPECT_STREQ(std::getenv("CLASSPATH"), "/opt/b/java");
  }
}

TEST(Environment, DisplayFromTheArguments) {
  ScopedEnv display("DISPLAY", nullptr);
  std::vector<std::string> args = {"./.brovel.bin", "-display", "host:0", "-xrm", "r", "-xrm",
                                   "p"};
  std::vector<char*> list = argv_of(args);
  // 7 entries less the 4 appended ones leave 3 of the caller's, so index 2, "host:0", still counts
  // as the value.
  SetDisplay(7, list.data());
  EXPECT_STREQ(std::getenv("DISPLAY"), "host:0");

  unsetenv("DISPLAY");
  // Here 6 - 4 = 2: "-display" is the caller's last argument, and the "-xrm" after it must not
  // become the display.
  std::vector<std::string> last = {"./.brovel.bin", "-display", "-xrm", "r", "-xrm", "p"};
  std::vector<char*> list2 = argv_of(last);
  errno = ENOENT;  // a stale value from an earlier call must not show
  testing::internal::CaptureStderr();
  // This error is reported with kill 1 and so reaches SignalHandler, which sends nothing while
  // pid1 and pid2 are 0.
  SetDisplay(6, list2.data());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error: DISPLAY environment variable not set\n");
  EXPECT_EQ(std::getenv("DISPLAY"), nullptr);
}

// The text goes out in a single write because the kernel accepts an id map only that way; a short
// write counts as failure.
bool write_proc(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY);
  if (fd < 0) return false;
  const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

// Shows `scratch` at `target` in a mount namespace of this process alone, so
// that what the test writes there never reaches the shared staging tree that
// other tests read. Root needs only the mount namespace; anyone else maps
// itself to root in a user namespace first.
bool bind_privately(const std::string& scratch, const std::string& target) {
  if (unshare(CLONE_NEWNS) != 0) {
    // Read before the second unshare: inside a new user namespace without a map, both calls would
    // return the overflow id.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // Without privileges the kernel refuses a gid_map until setgroups is denied. The result is not
    // checked here because the gid_map write below would fail.
    write_proc("/proc/self/setgroups", "deny");
    // The fields are the id inside, the id outside and the length: "0 1000 1" makes user 1000 root
    // in the namespace.
    if (!write_proc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !write_proc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return false;
  }
  // Propagation is made private first; a new mount namespace can still share mount events with the
  // old one, and the bind mount would then show up outside.
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount(scratch.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

// Whether this process may make a user namespace: the kernel refuses one to
// a process in a chroot, and some machines switch them off.
bool user_namespace_possible() {
  // Tried in a child because a process cannot undo its own unshare. The child leaves by _exit, so
  // it runs no exit handlers and flushes none of the parent's buffers.
  const pid_t child = fork();
  if (child == 0) _exit(unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
  int status = 0;
  // The test for child > 0 comes first, since waitpid(-1) would wait for any child.
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

class UserFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::system(("mkdir -p '" + install.path() + "/lib/locale/C/brovel'").c_str());
  }
  // The package directory shows a scratch directory of this process's own.
  static bool private_package_dir() {
    // Both statics are set up at the first call and serve the whole process: the mount is made
    // once, outlives the single test, and a failure is remembered too.
    static kit::ScratchDir scratch;
    static const bool mounted = bind_privately(scratch.path(), kit::rooted("/var/sadm/pkg"));
    return mounted;
  }
  std::string marker() const { return kit::rooted("/var/sadm/pkg/VRNLgltvr"); }
  void set_marker(bool present) {
    // The private mount is required before the marker is written or removed below, so neither
    // change reaches the shared tree.
    ASSERT_TRUE(private_package_dir()) << "no private mount namespace for the package marker";
    if (present) {
      write_file(marker(), "");
    } else {
      unlink(marker().c_str());
    }
  }
  void TearDown() override { unlink(marker().c_str()); }
  kit::ScratchDir install;
  kit::ScratchDir user;
};

TEST_F(UserFiles, BookmarksSeededOnceFromTheTemplate) {
  ScopedEnv home("HOME", user.path().c_str());
  // The length is explicit because the text holds a zero byte; without it the string would end
  // after 7 of the 17 bytes. The bytes check that the copy is binary.
  const std::string tmpl = std::string("<html>\xFF\x00\xFE</html>\n", 17);
  write_file(install.file("lib/locale/C/brovel/bookmark.htm"), tmpl);
  GetBookmarkFile(install.path().c_str(), "C");
  EXPECT_EQ(mode_of(user.file(".brovel")), 0700u);
  EXPECT_EQ(mode_of(user.file(".brovel/bookmarks.html")), 0600u);
  EXPECT_TRUE(read_file(user.file(".brovel/bookmarks.html")) == tmpl);

  // An existing file is never touched, whatever its directory's mode.
  write_file(user.file(".brovel/bookmarks.html"), "mine");
  // A mode other than the 0700 given at creation, so that a second call resetting it would show.
  chmod((user.file(".brovel")).c_str(), 0755);
  GetBookmarkFile(install.path().c_str(), "C");
  EXPECT_EQ(read_file(user.file(".brovel/bookmarks.html")), "mine");
  EXPECT_EQ(mode_of(user.file(".brovel")), 0755u);
}

TEST_F(UserFiles, MissingTemplateAndLinksInHome) {
  ScopedEnv home("HOME", user.path().c_str());
  testing::internal::CaptureStderr();
  GetBookmarkFile(install.path().c_str(), "xx");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Warning: " + install.path() +
                     "/lib/locale/xx/brovel/bookmark.htm not accessable: No such file or "
                     "directory\n");
  EXPECT_EQ(mode_of(user.file(".brovel/bookmarks.html")), 0u);

  // A link where the bookmark file goes counts as the file: never followed.
  write_file(install.file("lib/locale/C/brovel/bookmark.htm"), "t");
  // This relies on the first call having made .brovel although the template was missing; otherwise
  // symlink would fail.
  ASSERT_EQ(symlink((user.file("elsewhere")).c_str(), (user.file(".brovel/bookmarks.html")).c_str()), 0);
  GetBookmarkFile(install.path().c_str(), "C");
  // The target does not exist, so a write through the link would have created it.
  EXPECT_EQ(mode_of(user.file("elsewhere")), 0u);

  ScopedEnv no_home("HOME", nullptr);
  testing::internal::CaptureStderr();
  GetBookmarkFile(install.path().c_str(), "C");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: HOME environment variable not set\n");
}

// The %s stays as it is: it is mailcap's own placeholder for the file name.
std::string line(const char* type) {
  return std::string(type) + ";/opt/VRNLgltv/bin/glimtv %s >/dev/null\n";
}

TEST_F(UserFiles, MailcapTable) {
  const std::string all = line("video/mpeg") + line("video/x-mpeg2") + line("video/quicktime") +
                          line("video/x-msvideo") + line("audio/basic") + line("audio/x-wav");
  // The entries left to add when video/mpeg and audio/basic are already there. In the "word
  // prefix" row, a video/mpeg2 line also counts as the video/mpeg entry, so five are added.
  const std::string four =
      line("video/x-mpeg2") + line("video/quicktime") + line("video/x-msvideo") +
      line("audio/x-wav");
  struct Case {
    const char* name;
    bool exists;
    std::string before;
    std::string after;
  } cases[] = {
      {"new user", false, "", all},
      {"two present", true, "video/mpeg; mpv %s\naudio/basic; play %s\n",
       "video/mpeg; mpv %s\naudio/basic; play %s\n" + four},
      {"word prefix", true, "video/mpeg2;x\n", "video/mpeg2;x\n" + line("video/x-mpeg2") +
                                                     line("video/quicktime") +
                                                     line("video/x-msvideo") +
                                                     line("audio/basic") + line("audio/x-wav")},
      {"no final newline", true, "text/html; lynx %s", "text/html; lynx %s\n" + all},
      {"all present", true, all, all},
  };
  // Checked before set_marker, which would report the missing namespace as a failure and not as a
  // skip.
  if (geteuid() != 0 && !user_namespace_possible())
    GTEST_SKIP() << "no private package directory: not root, and no user namespace can be made here";
  set_marker(true);
  for (const Case& c : cases) {
    kit::ScratchDir fresh;
    ScopedEnv home("HOME", fresh.path().c_str());
    if (c.exists) write_file(fresh.file(".mailcap"), c.before);
    GetGlimTV();
    EXPECT_EQ(read_file(fresh.file(".mailcap")), c.after) << c.name;
    if (!c.exists) {
      // umask can only be read by setting it, so the old value is put back at once. A mask of 077
      // turns the expected 0644 into 0600.
      const mode_t mask = umask(022);
      umask(mask);
      EXPECT_EQ(mode_of(fresh.file(".mailcap")), 0644u & ~mask) << c.name;
    }
  }

  // Without the package marker no .mailcap may appear, and `user` is a home that the loop above
  // did not touch.
  set_marker(false);
  ScopedEnv home("HOME", user.path().c_str());
  GetGlimTV();
  EXPECT_EQ(mode_of(user.file(".mailcap")), 0u);
}

// The process seam: fork, kill and waitpid that record instead of acting.
struct FakeProcesses {
  static std::vector<pid_t> forks;  // what each fork returns, in order
  static std::vector<std::pair<pid_t, int>> kills;
  static int interrupted_waits;
  // No row queues a 0: start_child would take this process for the child, run the real body and
  // end the test by _exit.
  static pid_t fork() {
    if (forks.empty()) return -1;
    const pid_t pid = forks.front();
    forks.erase(forks.begin());
    if (pid < 0) errno = EAGAIN;
    return pid;
  }
  static int kill(pid_t pid, int sig) {
    kills.emplace_back(pid, sig);
    return 0;
  }
  // Fails with EINTR as often as asked, then reports the requested child as ended with status 0.
  static pid_t waitpid(pid_t pid, int* status, int) {
    if (interrupted_waits > 0) {
      --interrupted_waits;
      errno = EINTR;
      return -1;
    }
    *status = 0;
    return pid;
  }
};
std::vector<pid_t> FakeProcesses::forks;
std::vector<std::pair<pid_t, int>> FakeProcesses::kills;
int FakeProcesses::interrupted_waits = 0;

class Children : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = processOps;
    // ProcessOps holds plain function pointers, which cannot carry an object; that is why the
    // fakes keep their state in static members.
    processOps = {FakeProcesses::fork, FakeProcesses::kill, FakeProcesses::waitpid};
    FakeProcesses::kills.clear();
    pid1 = pid2 = 0;
  }
  void TearDown() override { processOps = saved_; }
  void run() {
    char* args[] = {nullptr};
    char* argv[] = {nullptr};
    testing::internal::CaptureStderr();
    // The empty lists and the missing home are not used, because no faked fork enters a child
    // body.
    RunChildren(0, argv, "/nonexistent", args);
    stderr_text = testing::internal::GetCapturedStderr();
  }
  ProcessOps saved_{};
  std::string stderr_text;
};

// In the first row the wait for 4242 ends and pid1 becomes 0 before SignalHandler(9) runs, so only
// 4343 is signalled, and it is then reaped as well.
TEST_F(Children, OnlyStartedUnreapedChildrenAreSignalled) {
  struct Case {
    std::vector<pid_t> forks;
    int interrupted_waits;
    std::vector<std::pair<pid_t, int>> kills;
  } cases[] = {
      {{4242, 4343}, 0, {{4343, 9}}},  // the reaped browser is not signalled
      {{4242, 4343}, 3, {{4343, 9}}},  // interrupted waits are retried
      {{-1}, 0, {}},                   // no browser: nothing at all
      {{4242, -1}, 0, {}},             // no session client: no kill(-1)
  };
  for (const Case& c : cases) {
    FakeProcesses::forks = c.forks;
    // All three interruptions fall in the wait for the browser; giving up there would send the
    // signal while it still runs.
    FakeProcesses::interrupted_waits = c.interrupted_waits;
    FakeProcesses::kills.clear();
    run();
    EXPECT_EQ(FakeProcesses::kills, c.kills);
    EXPECT_EQ(pid1, 0);
    EXPECT_EQ(pid2, 0);
  }
  // run() overwrites stderr_text, so this sees the last row only, where the session client's fork
  // fails; a row added at the end must also fail a fork.
  EXPECT_NE(stderr_text.find("not created"), std::string::npos);
}

}  // namespace
