// One walk over the entries of a directory, for the readers that look for
// tables and CMaps in the directories of a search path.
#ifndef TESSEL_FOUNDATION_DIRSCAN_H
#define TESSEL_FOUNDATION_DIRSCAN_H

#include <functional>

#include "tessel/foundation/charstring.h"

namespace tessel {

// Calls visit with the path of every entry of dir (dir and the entry's name
// joined by one slash), "." and ".." included. A file::fileerror or a
// filename::xfileaccess out of visit skips that entry and the walk goes on;
// any other exception passes on once the directory is closed. A directory
// that cannot be opened has no entries.
void ScanDirectory(const string& dir, const std::function<void(const string& path)>& visit);

}  // namespace tessel

#endif
