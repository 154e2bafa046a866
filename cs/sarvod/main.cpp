/* sarvod: keeps the machine's conversion servers running.  Every executable
 * file in the directories that "/etc/sarvo.conf" names is a server; each
 * runs in a process group of its own, is started again five seconds after
 * it ends, and the lists are read again on SIGHUP.  SIGTERM stops them all.
 * Signals are taken through a signalfd, so all work happens in the loop. */
#include <fcntl.h>
#include <libintl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <syslog.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cs/sarvod/servers.h"
#include "kit/root.h"

namespace sarvod {
namespace {

// Reads the lists while still in the foreground, forks, and then runs one loop that waits for a
// signal or for the next delayed start. gCurrent holds the supervised servers and gPending the
// starts that wait. The two are tied by name and path instead of pointers, because a reread
// replaces gCurrent as a whole. A pid of 0 marks a server as free to start; reapChildren sets it
// and startDue tests it.
constexpr int kRestartPauseSeconds = 5;

using Clock = std::chrono::steady_clock;

struct PendingStart {
  std::string name, path;
  Clock::time_point due;
};

std::string gConfiguration;
std::vector<std::string> gDirectories;
std::vector<Server> gCurrent;
std::vector<PendingStart> gPending;
sigset_t gHandled;
bool gDaemon = false;

// Messages go to stderr until main sets gDaemon, since detach closes the terminal's descriptors.
void complain(const std::string& message) {
  if (gDaemon) syslog(LOG_WARNING, "%s", message.c_str());
  else std::fprintf(stderr, "sarvod: %s\n", message.c_str());
}

// Fills the caller's list and leaves gCurrent alone, so a failed reread cannot disturb the running
// servers.
int readLists(std::vector<Server>* servers) {
  std::vector<std::string> directories;
  int status = readConfiguration(gConfiguration, &directories, complain);
  if (status != kOk) return status;
  status = findServers(directories, servers, complain);
  if (status == kOk) gDirectories = directories;
  return status;
}

void closeDescriptorsFrom(unsigned first) { close_range(first, ~0U, 0); }

[[noreturn]] void runServer(const Server& s) {
  closeDescriptorsFrom(3);
  closelog();
  // Makes the child the leader of a new group whose id is its pid, which is what lets terminate
  // signal the group by -pid.
  setsid();
  // A blocked signal mask survives exec. Without this the server would inherit sarvod's blocked
  // SIGTERM, and terminate would have no effect on it.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execl(s.path.c_str(), s.path.c_str(), static_cast<char*>(nullptr));
  // openlog may change errno, and %m below prints it.
  int error = errno;
  openlog("sarvod", LOG_CONS, LOG_DAEMON);
  errno = error;
  syslog(LOG_CRIT, "exec (%s) failed: %m", s.path.c_str());
  // Slows down the retries of a file that cannot be executed: 60 seconds here and 5 in the queue
  // make about 65 between attempts.
  sleep(60);
  // Skips the exit handlers and stdio buffers copied from the parent.
  _exit(127);
}

void schedule(const Server& s) {
  gPending.push_back({s.name, s.path, Clock::now() + std::chrono::seconds(kRestartPauseSeconds)});
}

void start(Server* s) {
  pid_t pid = fork();
  if (pid == 0) runServer(*s);
  if (pid < 0) {
    syslog(LOG_ERR, "fork faild for (%s): %m", s->path.c_str());
    // Zero, so that startDue accepts the server when the scheduled retry comes due.
    s->pid = 0;
    schedule(*s);  // tried again after the pause
  } else {
    s->pid = pid;
  }
  s->stopped = false;
  syslog(LOG_NOTICE, "starting %s (pid#%d)", s->path.c_str(), static_cast<int>(pid));
}

// The process group of a server, never anything at or below 1.
void terminate(const Server& s) {
  // kill with 0 would signal sarvod's own group, and a pid of 1 would become kill(-1), which
  // reaches every process sarvod may signal.
  if (s.pid > 1) kill(-s.pid, SIGTERM);
}

void report(const Server& s, int status) {
  // The low byte tells how the child ended, the high byte holds the exit code or stop signal:
  // 0x0300 is exit code 3, 0x0009 killed by signal 9, 0x008B killed by signal 11 with a core dump,
  // 0x137F stopped by signal 19.
  int low = status & 0xFF, high = (status >> 8) & 0xFF;
  const char* name = s.path.c_str();
  if (low == 0x7F && high != 0)
    syslog(LOG_ERR, "The process \"%s\" has been stopped by sig#%d", name, high);
  else if (low != 0 && high == 0)
    syslog(LOG_ERR, "The process \"%s\" has been killed by sig#%d%s", name, low & 0x7F,
           (low & 0x80) ? ", core dumped" : "");
  else if (low != 0)
    syslog(LOG_ERR, "The process \"%s\" has died somehow (status#%d)", name, status);
  else
    syslog(LOG_ERR, "The process \"%s\" has exited with retcode#%d", name, high);
}

void reapChildren() {
  int status = 0;
  pid_t pid;
  // Several deaths can merge into one SIGCHLD, so it collects until nothing is left. WUNTRACED
  // also returns children that were merely stopped.
  while ((pid = waitpid(-1, &status, WNOHANG | WUNTRACED)) > 0) {
    Server* found = nullptr;
    for (Server& s : gCurrent)
      if (s.pid == pid) found = &s;
    // Happens to servers that a reread dropped: they were told to end but are no longer in
    // gCurrent.
    if (found == nullptr) {
      syslog(LOG_ERR, gettext("Died process(pid: %d) is not in sarvod's management any longer!"),
             static_cast<int>(pid));
      continue;
    }
    report(*found, status);
    if (WIFSTOPPED(status)) {
      // The pid is kept and no start is queued, because the process still exists.
      found->stopped = true;  // left alone
      continue;
    }
    found->pid = 0;
    schedule(*found);
  }
}

void startDue() {
  Clock::time_point now = Clock::now();
  std::vector<PendingStart> waiting;
  std::vector<PendingStart> due;
  for (PendingStart& p : gPending) (p.due <= now ? due : waiting).push_back(p);
  // Swapped before anything starts, because a failed fork in start appends to gPending again.
  gPending.swap(waiting);
  // Looked up again: a SIGHUP may have replaced the list meanwhile.
  for (const PendingStart& p : due)
    for (Server& s : gCurrent)
      if (s.name == p.name && s.path == p.path && s.pid == 0) start(&s);
}

void rereadLists(int signal) {
  syslog(LOG_NOTICE, "Got sig#%d, restarting all CSes", signal);
  std::vector<Server> fresh;
  if (int status = readLists(&fresh); status != kOk) {
    // Better the old list supervised than none at all.
    syslog(LOG_ERR, "cannot read the configuration %s (status %d); keeping the servers running",
           gConfiguration.c_str(), status);
    return;
  }
  // sameServer also compares the file's identity, so a program replaced under the same path has
  // its old process ended here and its new one started below.
  for (const Server& old : gCurrent) {
    bool kept = false;
    for (const Server& s : fresh) kept = kept || sameServer(old, s);
    if (!kept) terminate(old);
  }
  for (Server& s : fresh) {
    const Server* equal = nullptr;
    for (const Server& old : gCurrent)
      if (sameServer(old, s)) equal = &old;
    if (equal != nullptr) {
      // Carries the running process over. If the pid is 0, the start already waiting in gPending
      // still finds the server by name and path.
      s.pid = equal->pid;
      s.stopped = equal->stopped;
    }
  }
  std::vector<Server> previous;
  previous.swap(gCurrent);
  // Has to be in place before the starts below, since start writes the pid into the element it is
  // given.
  gCurrent = fresh;
  for (Server& s : gCurrent) {
    bool known = false;
    for (const Server& old : previous) known = known || sameServer(old, s);
    if (!known) start(&s);
  }
}

[[noreturn]] void stopAll(int signal) {
  syslog(LOG_NOTICE, "Got sig#%d, sending it to all CSes and exit", signal);
  for (const Server& s : gCurrent) terminate(s);
  gCurrent.clear();
  closelog();
  // The exit code is the signal's number, 15 for SIGTERM. The servers are not waited for.
  std::exit(signal);
}

int msUntilNextStart() {
  // A timeout of -1 lets poll wait for a signal without limit.
  if (gPending.empty()) return -1;
  Clock::time_point next = gPending.front().due;
  for (const PendingStart& p : gPending) next = std::min(next, p.due);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
  // The cast drops fractions, so 1 is added: 0.4 ms left gives 1 instead of 0, which would make
  // the loop spin until the start is due.
  return ms < 0 ? 0 : static_cast<int>(std::min<long long>(ms + 1, 1 << 30));
}

[[noreturn]] void supervise(int signals) {
  while (true) {
    pollfd p{signals, POLLIN, 0};
    int ready = poll(&p, 1, msUntilNextStart());
    if (ready > 0) {
      signalfd_siginfo info;
      // The descriptor is non-blocking, so the read fails and ends the loop once the queued
      // signals are used up.
      while (read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        int signal = static_cast<int>(info.ssi_signo);
        if (signal == SIGTERM) stopAll(signal);
        if (signal == SIGHUP) rereadLists(signal);
        if (signal == SIGCHLD) reapChildren();
      }
      // Children may have ended between the signals read.
      reapChildren();
    }
    // Reached after a timeout as well as after signals.
    startDue();
  }
}

// The daemon's side of the fork: no terminal, no inherited descriptors.
void detach(const char* program) {
  setsid();
  int tty = open("/dev/tty", O_RDWR);
  if (tty >= 0) {
    ioctl(tty, TIOCNOTTY, 0);
    close(tty);
  }
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
    std::fputs(gettext("getting resource limit failed\n"), stderr);
    std::exit(1);
  }
  (void)program;
  // Also closes stderr, so the message about the resource limit has to be printed before this.
  closeDescriptorsFrom(0);
  // With everything closed this gets descriptor 0. Filling 0 to 2 keeps later opens, such as the
  // log's, off the standard numbers.
  int in = open("/", O_RDONLY);
  if (in >= 0) {
    dup2(in, 1);
    dup2(in, 2);
  }
}

}  // namespace
}  // namespace sarvod

int main(int argc, char** argv) {
  using namespace sarvod;
  const char* program = argv[0];
  // The catalogue's texts follow the locale of the environment.
  std::setlocale(LC_ALL, "");
  gConfiguration = kit::rooted("/etc/sarvo.conf");
  for (int opt; (opt = getopt(argc, argv, "f:")) != -1;) {
    if (opt == 'f') {
      gConfiguration = optarg;
    } else {
      std::fprintf(stderr, gettext("Usage: %s [-f conf_file]\n"), program);
      return 1;
    }
  }
  // Read before the fork, so that a bad configuration is reported on the terminal and gives exit
  // code 1.
  std::vector<Server> servers;
  if (int status = readLists(&servers); status != kOk) {
    std::fprintf(stderr, "%s: cannot read the configuration %s (status %d)\n", program,
                 gConfiguration.c_str(), status);
    return 1;
  }
  pid_t child = fork();
  if (child < 0) {
    std::perror(program);
    return 2;
  }
  if (child > 0) return 2;

  detach(program);
  openlog("sarvod", LOG_CONS, LOG_DAEMON);
  gDaemon = true;
  sigemptyset(&gHandled);
  sigaddset(&gHandled, SIGTERM);
  sigaddset(&gHandled, SIGHUP);
  sigaddset(&gHandled, SIGCHLD);
  // Blocked before the signalfd exists and before any server starts; otherwise SIGTERM or SIGHUP
  // would kill the daemon by default.
  sigprocmask(SIG_BLOCK, &gHandled, nullptr);
  // SFD_NONBLOCK is what ends the read loop in supervise.
  int signals = signalfd(-1, &gHandled, SFD_NONBLOCK | SFD_CLOEXEC);
  if (signals < 0) {
    syslog(LOG_CRIT, "signalfd: %m");
    return 1;
  }
  gCurrent = servers;
  for (Server& s : gCurrent) start(&s);
  supervise(signals);
}
