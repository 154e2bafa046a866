// The environment the browser and its X toolkit read, exported before the
// children start so both inherit it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "brovel/launcher.h"

namespace {

// putenv keeps a pointer to its text: every exported text lives as long as
// the process.
bool export_text(const std::string& text) {
  static std::deque<std::string> texts;
  texts.push_back(text);
  return putenv(&texts.back()[0]) == 0;
}

void export_or_warn(const char* variable, const std::string& value) {
  if (!export_text(std::string(variable) + "=" + value)) {
    Error(kMsgWarning, "Warning:", variable, kMsgEnvNotSet, "environment variable not set", 0);
  }
}

std::string with_old_value(const std::string& value, const char* variable) {
  const char* old = std::getenv(variable);
  return old != nullptr ? value + ":" + old : value;
}

}  // namespace

void SetDisplay(int n, char** list) {
  // Only the caller's own arguments count: the four entries the launcher
  // appends are no display value.
  const int own = n - 4;
  for (int i = 1; i < own; ++i) {
    if (std::strcmp(list[i], "-display") != 0) continue;
    if (i + 1 < own) export_or_warn("DISPLAY", list[i + 1]);
    break;
  }
  if (std::getenv("DISPLAY") == nullptr) {
    errno = 0;
    Error(kMsgError, "Error:", "DISPLAY", kMsgEnvNotSet, "environment variable not set", 1);
  }
}

void SetEnvVars(const char* home, const char* lang) {
  char release[32];
  std::snprintf(release, sizeof release, "%1.1f", GetOsRelease());
  export_or_warn("release", release);
  export_or_warn("CLASSPATH", with_old_value(std::string(home) + "/java", "CLASSPATH"));
  export_or_warn("MOZILLA_HOME", home);
  export_or_warn("BROVEL_HOME", home);
  export_or_warn("BV_NETHELP_PATH", std::string(home) + "/lib/locale/" + lang);
  export_or_warn("XFILESEARCHPATH",
                 with_old_value(std::string(home) + "/lib/locale/%L/%T/%N", "XFILESEARCHPATH"));
  export_or_warn("XKEYSYMB", std::string(home) + "/XKeysymDB");
  // A session's own authority file is kept.
  const char* user_home = std::getenv("HOME");
  if (user_home != nullptr && std::getenv("XAUTHORITY") == nullptr) {
    export_or_warn("XAUTHORITY", std::string(user_home) + "/.Xauthority");
  }
}

void SetLang(const char* lang) {
  for (const char* variable : {"LANG", "LC_ALL"}) {
    if (!export_text(std::string(variable) + "=" + lang)) {
      Error(kMsgError, "Error:", variable, kMsgEnvNotSet, "environment variable not set", 1);
    }
  }
}

void SetEnv(int n, char** list, const char* home, const char* lang) {
  SetDisplay(n, list);
  GetGlimTV();
  GetBookmarkFile(home, lang);
  SetEnvVars(home, lang);
  SetLang(lang);
}
