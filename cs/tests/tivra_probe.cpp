// A client process for the transport tests that need a fresh process (the
// time-outs and the creation retries are read once a process): opens a
// session and runs the calls named on the command line, one line each.
//   cs_tivra_probe VERSION [cmd|close]...
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cs/tivra.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  cs_def def{CS_CONN_RPC, "", CS_RPC_PROGRAM, std::atoi(argv[1])};
  clnt_csinfo info{0, 0, 0, 1, "probe", ""};
  cs_session* opened = csif_open(&def, &info);
  if (opened == nullptr) {
    std::printf("open none\n");
    return 0;
  }
  std::printf("open status=%d\n", opened->status);
  std::fflush(stdout);
  if (opened->status != 0) return 0;
  cs_session session = *opened;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "cmd") == 0) {
      cs_keycode key{'a', 0};
      cs_request request{};
      request.key.count = 1;
      request.key.keys = &key;
      std::printf("cmd status=%d\n", csif_cmd(&session, &request, nullptr));
    } else if (std::strcmp(argv[i], "close") == 0) {
      std::printf("close status=%d\n", csif_close(&session));
    }
    std::fflush(stdout);
  }
  return 0;
}
