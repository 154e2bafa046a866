// The locale the browser runs in: the user's LANG when its browser files
// are installed, else a related installed locale, else "C".
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "brovel/launcher.h"

namespace {

struct Alternates {
  const char* name;
  const char* alternates[3];
};

// Tried only for a locale name equal to the first column, in this order.
constexpr Alternates kAlternates[] = {
    {"zh_TW.UTF-8", {"zh_TW.BIG5", nullptr}},
    {"zh_TW.BIG5", {"zh_TW.UTF-8", nullptr}},
    {"zh_TW", {"zh_TW.UTF-8", "zh_TW.BIG5", nullptr}},
    {"ja_JP.UTF-8", {"ja_JP.PCK", nullptr}},
    {"ja_JP.PCK", {"ja_JP.UTF-8", nullptr}},
    {"ko_KR.UTF-8", {"ko.UTF-8", nullptr}},
};

// A name from the environment becomes part of paths: one that could leave
// the locale directory is never available.
bool safe_name(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find("..") == std::string::npos;
}

}  // namespace

bool StatConfig(const char* name, const char* home) {
  if (!safe_name(name)) return false;
  const std::string path = std::string(home) + "/lib/locale/" + name + "/app-defaults/brovel.cfg";
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string SetBvLang(const char* home) {
  const char* env = std::getenv("LANG");
  const std::string name = env != nullptr ? env : "C";

  if (name.size() > 2 && StatConfig(name.c_str(), home)) return name;

  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) {
    const std::string language = name.substr(0, dot);
    if (language.size() > 2 && StatConfig(language.c_str(), home)) return language;
  }

  for (const Alternates& entry : kAlternates) {
    if (name != entry.name) continue;
    for (const char* const* alt = entry.alternates; *alt != nullptr; ++alt) {
      if (StatConfig(*alt, home)) return *alt;
    }
  }

  const std::string two = name.substr(0, 2);
  if (StatConfig(two.c_str(), home)) return two;
  if (two == "en") return "C";

  std::printf("%s locale package not found. Using C locale by default.\n", name.c_str());
  return "C";
}
