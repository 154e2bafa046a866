// mrvhost: loads a conversion method by its locale directory
// (<dir>/mrv.so) and runs a script of events against it.
//
// Usage: mrvhost <method-dir-or-library> [--encoding NAME] [script]
#include <dlfcn.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "platform/mrv/host.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <method-dir> [--encoding NAME] [script]\n", argv[0]);
    return 2;
  }
  std::setlocale(LC_ALL, "");
  std::string path = argv[1];
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) path += "/mrv.so";
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "%s: %s\n", argv[0], dlerror());
    return 2;
  }
  mrv_host::MethodEntries method;
  method.open = reinterpret_cast<cm_open_fn>(dlsym(handle, "cm_open"));
  method.put = reinterpret_cast<cm_put_fn>(dlsym(handle, "cm_put"));
  method.close = reinterpret_cast<cm_close_fn>(dlsym(handle, "cm_close"));
  if (!method.open || !method.put || !method.close) {
    std::fprintf(stderr, "%s: %s lacks cm_open, cm_put or cm_close\n", argv[0], path.c_str());
    return 2;
  }
  int rc = mrv_host::host_main(method, argc, argv, 2);
  dlclose(handle);
  return rc;
}
