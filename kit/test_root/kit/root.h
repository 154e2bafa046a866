/* The build's root header as test programs see it: a test that compiles a
   component's sources with this folder first on its include path finds the
   system's fixed paths under the scratch root its $KIT_TEST_ROOT names, so
   it can place FIFOs and devices there without touching the staging tree. */
#ifndef KIT_ROOT_H
#define KIT_ROOT_H

#ifdef __cplusplus
#include <cstdlib>
#include <string>

namespace kit {

inline std::string rooted(const char* absolutePath) {
  const char* root = std::getenv("KIT_TEST_ROOT");
  return std::string(root != nullptr ? root : "/nonexistent") + absolutePath;
}

}  // namespace kit
#endif

#endif
