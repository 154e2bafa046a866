/* Reading sarvod's configuration file and finding the servers in the
 * directories it names.  The daemon runs what it finds as root, so only
 * root-owned directories and files that nobody else may write are used. */
#include "cs/sarvod/servers.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "kit/regular_file.h"

namespace sarvod {
namespace {

// Turns the configuration text into a list of directories, and those into Server entries that have
// not been started. Lines and files that don't qualify are skipped, some with a complaint, while a
// file or directory that cannot be opened or a lack of memory ends the work with a status. Each
// entry records its file's identity, which sameServer later uses to tell whether the program
// behind a path has changed.
bool safelyOwned(const struct stat& st) {
  return st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

FileIdentity identityOf(const struct stat& st) {
  return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

}  // namespace

bool FileIdentity::operator==(const FileIdentity& o) const {
  return device == o.device && inode == o.inode && size == o.size &&
         modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
}

// Leaves out pid and stopped, so a running entry can match a freshly read one.
bool sameServer(const Server& a, const Server& b) {
  return a.name == b.name && a.path == b.path && a.file == b.file;
}

int readConfiguration(const std::string& file, std::vector<std::string>* directories,
                      Complaint complain) {
  FILE* in = kit::fopenRegularFile(file.c_str());
  if (in == nullptr) return kCannotOpen;
  directories->clear();
  // Room for 1023 characters, the newline and the terminator.
  char line[kMaxLine + 2];
  int status = kOk;
  bool skippingRest = false;
  while (std::fgets(line, sizeof line, in) != nullptr) {
    std::size_t length = std::strlen(line);
    bool complete = length > 0 && line[length - 1] == '\n';
    if (skippingRest) {
      // The tail of an over-long line.
      skippingRest = !complete;
      continue;
    }
    // Of a line of 1024 characters, fgets returns all 1024 without a newline and the rest is
    // skipped. A shorter last line without a newline is accepted.
    if (!complete && length > kMaxLine) {
      complain("configuration line longer than 1023 characters refused");
      skippingRest = true;
      continue;
    }
    if (line[0] == '\0' || line[0] == '\n' || line[0] == '#') continue;
    std::size_t start = std::strspn(line, " \t");
    // Takes the first word only: "  /a b" has start 2 and end 4 and gives "/a".
    std::size_t end = start + std::strcspn(line + start, " \t\n");
    if (end == start) continue;
    std::string directory(line + start, end - start);
    struct stat st;
    if (stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    try {
      directories->push_back(directory);
    } catch (const std::bad_alloc&) {
      status = kNoMemory;
      break;
    }
  }
  // fgets returns null both at the end and on an error; only ferror tells them apart.
  if (status == kOk && std::ferror(in)) status = kReadError;
  std::fclose(in);
  return status;
}

int findServers(const std::vector<std::string>& directories, std::vector<Server>* servers,
                Complaint complain) {
  servers->clear();
  for (const std::string& directory : directories) {
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return kCannotOpen;
    struct stat dst;
    // Checks the directory that is already open, so the check and the listing concern the same
    // one.
    if (fstat(dirfd(dir), &dst) != 0 || !safelyOwned(dst)) {
      complain("skipping directory " + directory + ": not owned by root or writable by others");
      closedir(dir);
      continue;
    }
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      std::string path = directory + "/" + name;
      if (path.size() > kMaxLine) {
        complain("skipping " + name + ": path longer than 1023 characters");
        continue;
      }
      struct stat st;
      // stat follows links, so a symbolic link is judged by the file it points to.
      if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      bool known = false;
      // Only accepted files count as known: one refused in an earlier directory does not hide its
      // namesake in a later one.
      for (const Server& s : *servers) known = known || s.name == name;
      if (known) continue;
      // Only the owner's execute bit counts, the owner being root.
      if (!safelyOwned(st) || (st.st_mode & S_IXUSR) == 0) {
        complain("skipping " + path + ": not an executable owned by root and writable by root only");
        continue;
      }
      try {
        servers->push_back(Server{name, path, identityOf(st), 0, false});
      } catch (const std::bad_alloc&) {
        // The early return has to close the directory itself.
        closedir(dir);
        return kNoMemory;
      }
    }
    closedir(dir);
  }
  return kOk;
}

}  // namespace sarvod
