// mrvhost_static: the engine stand-in linked directly with a conversion
// method's objects (hanvo), running the same scripts as mrvhost.
//
// Usage: mrvhost_static [--encoding NAME] [script]
#include <clocale>

#include "platform/mrv/host.h"

extern "C" {
int cm_open(void* engine, int* status, cm_env** results);
cm_env* cm_put(void* engine, int session, ec_event* events);
int cm_close(void* engine, int session);
}

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  mrv_host::MethodEntries method;
  method.open = cm_open;
  method.put = cm_put;
  method.close = cm_close;
  return mrv_host::host_main(method, argc, argv, 1);
}
