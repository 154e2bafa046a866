/* The servers sarvod supervises: the directories its configuration file
 * names, and every executable file in them. */
#ifndef CS_SARVOD_SERVERS_H
#define CS_SARVOD_SERVERS_H

#include <sys/types.h>

#include <ctime>
#include <string>
#include <vector>

namespace sarvod {

inline constexpr std::size_t kMaxLine = 1023;  // also the longest path

// What tells a replaced file from the one that was started.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  bool operator==(const FileIdentity& o) const;
};

struct Server {
  std::string name;  // the file's name in its directory
  std::string path;  // directory "/" name
  FileIdentity file;
  pid_t pid = 0;     // 0 before the first start and while ended
  bool stopped = false;
};

// Reading statuses: 0, 2 cannot open, 3 read error, 5 out of memory.
enum Status { kOk = 0, kCannotOpen = 2, kReadError = 3, kNoMemory = 5 };

// Notes a skipped entry (the caller logs it).
using Complaint = void (*)(const std::string& message);

// The directories of a configuration file, in file order.
int readConfiguration(const std::string& file, std::vector<std::string>* directories,
                      Complaint complain);
// The servers of the directories; a name in an earlier directory wins.
int findServers(const std::vector<std::string>& directories, std::vector<Server>* servers,
                Complaint complain);

bool sameServer(const Server& a, const Server& b);

}  // namespace sarvod

#endif
