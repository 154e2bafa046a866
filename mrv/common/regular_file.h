// Opening the conversion methods' own files (key bindings, dictionaries,
// tables) read-only, refusing a FIFO or device that would block the open or
// the reads for ever (see kit/regular_file.h).
#ifndef MRV_COMMON_REGULAR_FILE_H
#define MRV_COMMON_REGULAR_FILE_H

#include <cstdio>
#include <string>

#include "kit/regular_file.h"

namespace mrv_files {

inline int open_regular(const std::string& path) { return kit::openRegularFile(path.c_str()); }

// The same as a stdio stream, or null with errno.
inline std::FILE* fopen_regular(const std::string& path) { return kit::fopenRegularFile(path.c_str()); }

}  // namespace mrv_files

#endif
