// The launcher's install directory: the directory of its own executable
// (/proc/self/exe), or, where that cannot be read, the directory that the
// path it was started by finally names after following symbolic links.
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "brovel/launcher.h"

namespace {

// More links than this in one chain are taken for a loop.
constexpr int kMaxLinks = 32;

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::string dirname_of(const std::string& path) {
  std::string copy = path;
  return getdirname(&copy[0]);
}

std::string basename_of(const std::string& path) {
  std::string copy = path;
  return getbasename(&copy[0]);
}

// The directory (ending in "/") of the PATH entry that holds `base`, or "".
std::string search_path(const std::string& base) {
  const char* env = std::getenv("PATH");
  if (env == nullptr) return "";
  const std::string path = env;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    start = end + 1;
    if (dir.empty()) continue;
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (exists(dir + "/" + base)) return dir + "/";
  }
  return "";
}

// The target of the link at `path`: -1 when it is no link, 0 when it is
// empty or too long to read, 1 with the target otherwise.
int read_link(const std::string& path, std::string* target) {
  char buffer[PATH_MAX];
  const ssize_t length = readlink(path.c_str(), buffer, sizeof buffer);
  if (length < 0) return -1;
  if (length == 0 || static_cast<std::size_t>(length) >= sizeof buffer) return 0;
  target->assign(buffer, static_cast<std::size_t>(length));
  return 1;
}

}  // namespace

char* getdirname(char* s) {
  char* slash = std::strrchr(s, '/');
  if (slash == nullptr) return const_cast<char*>(".");
  *slash = '\0';
  return s;
}

char* getbasename(char* s) {
  char* slash = std::strrchr(s, '/');
  return slash != nullptr ? slash + 1 : s;
}

char* GetInstPath(const char* path) {
  if (path == nullptr || *path == '\0') return nullptr;
  std::string current = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    if (current.empty()) return nullptr;
    const std::string base = basename_of(current);
    std::string dir;
    if (current[0] == '.' || current.find('/') != std::string::npos) {
      dir = dirname_of(current);
      if (dir.empty() || dir.back() != '/') dir += '/';
    } else {
      dir = search_path(base);
      if (dir.empty()) return nullptr;
    }

    std::string target;
    const int link = read_link(dir + base, &target);
    if (link < 0) return strdup(dir.c_str());
    if (link == 0) return nullptr;
    if (target.find('/') == std::string::npos) {
      current = dir + target;
    } else if (target[0] == '/') {
      current = target;
    } else {
      current = dir + dirname_of(target) + "/" + basename_of(target);
    }
  }
  return nullptr;
}

double GetOsRelease() {
  struct utsname name;
  if (uname(&name) != 0) return NAN;
  char head[4] = {};
  std::memcpy(head, name.release, strnlen(name.release, 3));
  char* end = nullptr;
  const double release = std::strtod(head, &end);
  return end == head ? NAN : release;
}

std::string GetBrovelHomePath(const char* argv0) {
  std::string dir;
  std::string exe;
  if (read_link("/proc/self/exe", &exe) > 0 && exe[0] == '/') {
    dir = dirname_of(exe);
    if (dir.empty()) dir = "/";
  } else if (char* inst = GetInstPath(argv0)) {
    dir = inst;
    std::free(inst);
  }
  // Never fall back to the caller's working directory: the browser and its
  // files would be taken from wherever the user happens to be.
  if (dir.empty()) {
    errno = 0;
    Error(kMsgError, "Error:", argv0 != nullptr ? argv0 : "brovel", kMsgNotAccessable,
          "not accessable", 0);
    std::exit(0);
  }
  if (chdir(dir.c_str()) != 0) {
    Error(kMsgError, "Error:", dir.c_str(), kMsgNotAccessable, "not accessable", 0);
    std::exit(0);
  }
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) {
    Error(kMsgError, "Error:", dir.c_str(), kMsgNotAccessable, "not accessable", 0);
    std::exit(0);
  }
  return cwd;
}
