// brovel: the launcher that prepares locale, environment, per-user files
// and a desktop session client for the web browser ".brovel.bin" of its
// install directory, then runs the browser.
#ifndef BROVEL_LAUNCHER_H
#define BROVEL_LAUNCHER_H

#include <nl_types.h>
#include <sys/types.h>

#include <string>

// Process-wide state of the launcher.
extern pid_t pid1;  // the browser child, 0 until started and again once reaped
extern pid_t pid2;  // the session-client child, likewise
extern nl_catd msgCatalogue;

// The process calls the launcher makes; tests replace them to reach the
// failure paths (a fork that fails, signals that must not be sent).
struct ProcessOps {
  pid_t (*fork)();
  int (*kill)(pid_t pid, int sig);
  pid_t (*waitpid)(pid_t pid, int* status, int options);
};
extern ProcessOps processOps;

// Install directory and paths.
std::string GetBrovelHomePath(const char* argv0);
char* GetInstPath(const char* path);  // malloc'd, or null
char* getdirname(char* s);
char* getbasename(char* s);
double GetOsRelease();

// Messages.
void GetMessageCatalog(const char* lang, const char* home);
void Error(int kind, const char* label, const char* object, int msgid, const char* text,
           int kill);
void SignalHandler(int sig);

// The browser and its argument list.
char** GetBinCommandLineArgs(int argc, char** argv, int* n, char** out, const char* home,
                             const char* lang);
void ExecBrovelBinary(const char* home, char** args);
// Starts the browser and the session client, waits for the browser and
// ends the session client.
void RunChildren(int argc, char** argv, const char* home, char** args);

// Locale and environment.
std::string SetBvLang(const char* home);
bool StatConfig(const char* name, const char* home);
void SetEnv(int n, char** list, const char* home, const char* lang);
void SetDisplay(int n, char** list);
void SetEnvVars(const char* home, const char* lang);
void SetLang(const char* lang);

// Per-user files.
void GetBookmarkFile(const char* home, const char* lang);
void GetGlimTV();

// Session client.
void MainUI(int argc, char** argv, const char* home);
int GetGuiCommandLineArgs(int argc, char** argv, const char* home);
extern int savedArgc;
extern char** savedArgv;

// Message ids of catalogue set 10.
enum MessageId {
  kMsgError = 2,
  kMsgWarning = 3,
  kMsgNotAccessable = 4,
  kMsgNotCreated = 5,
  kMsgNotClosed = 6,
  kMsgEnvNotSet = 7,
  kMsgModeNotSet = 8,
};

// Error() with kind 3, "Warning:" and kill 0.
void Warning(const char* object, int msgid, const char* text);

#endif
