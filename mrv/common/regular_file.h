// Opening the conversion methods' own files (key bindings, dictionaries)
// read-only, refusing a FIFO or device that would block the open or the
// reads for ever.
#ifndef MRV_COMMON_REGULAR_FILE_H
#define MRV_COMMON_REGULAR_FILE_H

#include <cstdio>
#include <string>

namespace mrv_files {

// A blocking read-only descriptor of a regular file, or -1 with errno
// (EISDIR for a directory, EINVAL for any other kind of file).
int open_regular(const std::string& path);

// The same as a stdio stream, or null with errno.
std::FILE* fopen_regular(const std::string& path);

}  // namespace mrv_files

#endif
