// The launcher's message catalogue (set 10, built with gencat) and its one
// reporting routine.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "brovel/launcher.h"

nl_catd msgCatalogue = reinterpret_cast<nl_catd>(-1);

void GetMessageCatalog(const char* lang, const char* home) {
  const std::string path = std::string(home) + "/lib/locale/" + lang + "/app-defaults/brovel.cat";
  const int saved = errno;
  msgCatalogue = catopen(path.c_str(), 0);
  errno = saved;
}

namespace {

const char* catalogue_text(int id, const char* fallback) {
  if (msgCatalogue == reinterpret_cast<nl_catd>(-1)) return fallback;
  return catgets(msgCatalogue, 10, id, fallback);
}

}  // namespace

// The line is "<title> <object> <message>", followed by ": " and the text of
// errno when the failure was a system call's (errno not 0).
void Error(int kind, const char* label, const char* object, int msgid, const char* text,
           int kill) {
  const int saved = errno;  // the catalogue lookups may change it
  const std::string line = std::string(catalogue_text(kind, label)) + " " + object + " " +
                           catalogue_text(msgid, text);
  if (saved != 0) {
    std::fprintf(stderr, "%s: %s\n", line.c_str(), std::strerror(saved));
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  if (kill == 1) SignalHandler(9);
  errno = saved;
}

void Warning(const char* object, int msgid, const char* text) {
  Error(kMsgWarning, "Warning:", object, msgid, text, 0);
}
