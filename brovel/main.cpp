// brovel: entry point of the browser launcher.
#include <string>
#include <vector>

#include "brovel/launcher.h"

// Runs the setup in dependency order: home is needed to choose lang, both to open the catalogue
// and build the list, and SetEnv exports before RunChildren forks.
int main(int argc, char** argv) {
  std::vector<char*> list(static_cast<std::size_t>(argc) + 5, nullptr);
  const std::string home = GetBrovelHomePath(argv[0]);
  const std::string lang = SetBvLang(home.c_str());
  GetMessageCatalog(lang.c_str(), home.c_str());
  int n = 0;
  GetBinCommandLineArgs(argc, argv, &n, list.data(), home.c_str(), lang.c_str());
  SetEnv(n, list.data(), home.c_str(), lang.c_str());
  RunChildren(argc, argv, home.c_str(), list.data());
  return 0;
}
