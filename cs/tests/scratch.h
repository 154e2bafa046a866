/* A scratch file tree for the tests, removed at the end of the test. */
#ifndef CS_TESTS_SCRATCH_H
#define CS_TESTS_SCRATCH_H

#include <string>

#include "kit/scratch_dir.h"

namespace cstest {

class Tree : public kit::ScratchDir {
 public:
  Tree() : kit::ScratchDir("cs-tree") {}
  // Writes a file below the tree, making its directories.
  std::string put(const std::string& relative, const std::string& contents) const {
    return write(relative, contents);
  }
};

}  // namespace cstest

#endif
