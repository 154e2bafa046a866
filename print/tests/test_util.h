// Helpers of the print filter tests: running the real tools that make
// fixtures (compress, gzip, bdftopcf) and scratch files.
#ifndef PRINT_TESTS_TEST_UTIL_H
#define PRINT_TESTS_TEST_UTIL_H

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace printtest {

// Standard output of a shell command; throws when it fails.
inline std::string run(const std::string& command) {
  std::FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) throw std::runtime_error("cannot run " + command);
  std::string out;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, got);
  if (::pclose(p) != 0) throw std::runtime_error("failed: " + command);
  return out;
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A scratch directory of this test binary, below its working directory.
inline std::string scratchDir(const std::string& name) {
  const std::string dir = "scratch-" + name + "-" + std::to_string(::getpid());
  run("rm -rf '" + dir + "' && mkdir -p '" + dir + "'");
  char cwd[4096];
  return std::string(::getcwd(cwd, sizeof cwd)) + "/" + dir;
}

// A FIFO without a writer and a link to /dev/zero, made in `dir`: a reader
// handed either must fail at once, as for a missing file (tests run it
// under an alarm, which ends a hang).
inline std::vector<std::string> nonRegularFiles(const std::string& dir, const std::string& suffix = "") {
  const std::string fifo = dir + "/fifo" + suffix, zero = dir + "/zero" + suffix;
  if (::mkfifo(fifo.c_str(), 0600) != 0 || ::symlink("/dev/zero", zero.c_str()) != 0)
    throw std::runtime_error("cannot make a FIFO and a device link in " + dir);
  return {fifo, zero};
}

// Removes a scratch directory (tests call it from TearDown).
inline void removeDir(const std::string& dir) {
  if (!dir.empty()) run("rm -rf '" + dir + "'");
}

constexpr const char kXMiscFonts[] = "/usr/share/fonts/X11/misc";

}  // namespace printtest

#endif
