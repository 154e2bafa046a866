// The launcher's two children, the browser and the session client, and the
// only signals it ever sends: to those two, while they are its own.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "brovel/launcher.h"

pid_t pid1 = 0;
pid_t pid2 = 0;

ProcessOps processOps = {::fork, ::kill, ::waitpid};

void SignalHandler(int sig) {
  // Only ids of started, not yet reaped children are ever positive here: a
  // failed fork leaves 0, never -1 (kill(-1) would reach every process).
  if (pid1 > 0) processOps.kill(pid1, sig);
  if (pid2 > 0) processOps.kill(pid2, sig);
}

void ExecBrovelBinary(const char* home, char** args) {
  if (chdir(home) != 0) {
    Error(kMsgError, "Error:", home, kMsgNotAccessable, "not accessable", 1);
    return;
  }
  execvp("./.brovel.bin", args);
  const std::string browser = std::string(home) + "/.brovel.bin";
  Error(kMsgError, "Error:", browser.c_str(), kMsgNotAccessable, "not accessable", 1);
}

namespace {

// Starts a child that runs `body` and exits with status 0. The child is no
// launcher: it owns no children to signal.
template <typename Body>
pid_t start_child(const char* what, Body body) {
  const pid_t pid = processOps.fork();
  if (pid == 0) {
    pid1 = 0;
    pid2 = 0;
    body();
    std::fflush(nullptr);
    _exit(0);
  }
  if (pid < 0) {
    Error(kMsgError, "Error:", what, kMsgNotCreated, "not created", 0);
    return 0;
  }
  return pid;
}

void wait_for(pid_t pid) {
  int status = 0;
  while (processOps.waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

void RunChildren(int argc, char** argv, const char* home, char** args) {
  std::fflush(nullptr);  // nothing buffered is written twice by the children
  pid1 = start_child(".brovel.bin", [&] { ExecBrovelBinary(home, args); });
  if (pid1 == 0) return;  // no browser: nothing to wait for, nothing to end
  pid2 = start_child("session client", [&] { MainUI(argc, argv, home); });

  wait_for(pid1);
  pid1 = 0;  // reaped: its id may belong to another process from now on
  SignalHandler(9);
  if (pid2 > 0) {
    wait_for(pid2);
    pid2 = 0;
  }
}
