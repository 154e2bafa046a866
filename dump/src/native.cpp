// The re-run as the 64-bit build: on a system whose instruction-set list
// names the 64-bit architecture, dump executes its sibling in the directory
// of that name next to itself.  Linux has neither the instruction-set query
// nor the auxiliary-vector entry of the executable's path, so its platform
// answers "none" and the run goes on; tests inject their own answers.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "dump/src/dumper.h"

namespace dumper {

const char conv_arch64_name[] = "ia64";

namespace {

bool no_isa_list(std::string&) { return false; }
bool no_exec_path(char**, std::string&) { return false; }
int exec_program(const char* path, char** argv) { return execv(path, argv); }

constexpr size_t kPathBuffer = 1024;

}  // namespace

const NativePlatform& linux_platform() {
  static const NativePlatform platform{no_isa_list, no_exec_path, exec_program};
  return platform;
}

int conv_sys_eclass(const NativePlatform& platform) {
  std::string isa;
  if (!platform.isa_list || !platform.isa_list(isa)) return 1;
  return isa.find(conv_arch64_name) != std::string::npos ? 2 : 1;
}

void conv_check_native(char** argv, char** envp, const NativePlatform& platform) {
  const char* off = std::getenv("LD_NOEXEC_64");
  if (off && *off) return;
  if (conv_sys_eclass(platform) != 2) return;
  std::string path;
  if (!platform.exec_path || !platform.exec_path(envp, path)) return;
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string sibling = dir + conv_arch64_name + "/" + base;
  if (sibling.size() >= kPathBuffer) return;
  char* saved = argv[0];
  argv[0] = &sibling[0];
  platform.exec(sibling.c_str(), argv);
  // Still here: the sibling could not run, so this build does the work.
  argv[0] = saved;
}

}  // namespace dumper
