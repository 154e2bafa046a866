// An input front end of the conversion-server client: loads the transport
// and the client library from their paths (the client finds the
// transport's calls in the process), opens a session on the default server
// of the locale's server table, sends it a control of the server's own
// and three keys, closes it, and prints what came back.
//
// Usage: morvane_probe LIBTIVRA LIBMORVANE
#include <dlfcn.h>

#include <cstdio>

#include "cs/morvane.h"

namespace {

template <typename Function>
Function* entry(void* library, const char* name, Function*) {
  return reinterpret_cast<Function*>(dlsym(library, name));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s LIBTIVRA LIBMORVANE\n", argv[0]);
    return 2;
  }
  void* transport = dlopen(argv[1], RTLD_NOW | RTLD_GLOBAL);
  void* client = transport != nullptr ? dlopen(argv[2], RTLD_NOW) : nullptr;
  if (client == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  auto open = entry(client, "ci_open", &ci_open);
  auto put = entry(client, "ci_put", &ci_put);
  auto close = entry(client, "ci_close", &ci_close);
  if (open == nullptr || put == nullptr || close == nullptr) {
    std::fprintf(stderr, "%s lacks its entry points\n", argv[2]);
    return 1;
  }

  ci_clientinfo info{0, 1, "probe", 2, 0, 3, "installed front end"};
  ci_open_result* opened = nullptr;
  const int session = open(0, &info, &opened);
  if (opened == nullptr) return 1;
  std::printf("open kind=0x%x status=%d id=%d name=%.8s\n", opened->kind, opened->status,
              opened->server_id, opened->info.name);
  if (session == 0) return 0;

  int value = 41;
  ci_request control{};
  control.type = CI_REQ_CONTROL;
  control.body.control = cs_control{0x8001, &value, sizeof value};
  const ci_result* own = put(0, session, &control);
  if (own != nullptr) {
    const auto* answer = static_cast<const int*>(own->body.control.data);
    std::printf("own status=%d answer=%d\n", own->status, answer != nullptr ? *answer : -1);
  }

  cs_keycode keys[] = {{'a', 0}, {'b', 0}, {'c', 0}};
  ci_request input{};
  input.type = CI_REQ_KEY;
  input.body.request.key.count = 3;
  input.body.request.key.keys = keys;
  const ci_result* typed = put(0, session, &input);
  if (typed != nullptr && typed->body.result.type == CS_RES_INTERM) {
    const cs_text& text = typed->body.result.body.interm.text;
    std::printf("keys status=%d interm=%.*s\n", typed->status, text.length,
                static_cast<const char*>(text.data));
  }
  std::printf("close %d\n", close(0, session));
  return 0;
}
