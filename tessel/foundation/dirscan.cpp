// The directory walk of the table and CMap searches (see dirscan.h).
#include "tessel/foundation/dirscan.h"

#include <dirent.h>

#include "tessel/foundation/file.h"
#include "tessel/foundation/filename.h"

namespace tessel {

namespace {

// Its destructor runs closedir when the scope ends, also when visit throws something the two
// handlers below do not catch.
struct DirCloser {
  DIR* dir;
  ~DirCloser() { closedir(dir); }
};

}  // namespace

void ScanDirectory(const string& dir, const std::function<void(const string& path)>& visit) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  const DirCloser closer{d};
  while (dirent* entry = readdir(d)) {
    string full(dir);
    if (full.length() > 0 && full(full.length() - 1) != '/') full.append('/');
    full.append(entry->d_name);
    // An entry that cannot be read (a dangling link, a link loop) is
    // skipped: it must not hide the tables behind it.
    try {
      visit(full);
    } catch (const file::fileerror&) {
    } catch (const filename::xfileaccess&) {
    }
  }
}

}  // namespace tessel
