/* The test conversion server as a child process of one test. */
#include "cs/tests/server_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace cstest {

ScratchDir::ScratchDir() {
  // mkdtemp overwrites the X's in place, so the pattern must be a writable array.
  char pattern[] = "/tmp/cs-test-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::file(const std::string& name, const std::string& contents) const {
  std::string path = path_ + "/" + name;
  // The temporary stream closes at the end of this statement, so the contents are written out
  // before the path is returned.
  std::ofstream(path) << contents;
  return path;
}

std::string targetPath(const char* name) {
  std::string var = std::string("KIT_TARGET_") + name;
  const char* value = std::getenv(var.c_str());
  if (value == nullptr) throw std::runtime_error(var + " is not set");
  return value;
}

TestServer::TestServer(int version, const std::string& script, const std::string& name) {
  log_ = dir_.path() + "/calls.log";
  std::string scriptPath = dir_.file("script", script);
  std::string program = targetPath("cs_testserver");
  std::string versionText = std::to_string(version);
  pid_ = fork();
  if (pid_ == 0) {
    execl(program.c_str(), program.c_str(), "-v", versionText.c_str(), "-l", log_.c_str(), "-s",
          scriptPath.c_str(), "-n", name.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails; _exit skips the exit handlers and stdio buffers inherited from
    // the test process.
    _exit(127);
  }
  // Polls up to 200 times, 25 ms apart, so about 5 seconds; a log that does not exist yet reads as
  // no lines.
  for (int i = 0; i < 200; ++i) {
    std::vector<std::string> lines = calls("ready");
    if (!lines.empty()) return;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("test server ended at start");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // A throwing constructor never gets its destructor run, so the child must be stopped here.
  kill();
  throw std::runtime_error("test server did not register");
}

TestServer::~TestServer() { kill(); }

void TestServer::kill() {
  // Makes repeated calls harmless and keeps -1 from ::kill, which would signal every process it
  // may reach.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::vector<std::string> TestServer::calls() const {
  std::vector<std::string> lines;
  std::ifstream in(log_);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The added space makes the first word match whole: "open" does not find a line starting "opened
// ".
std::vector<std::string> TestServer::calls(const std::string& procedure) const {
  std::vector<std::string> found;
  for (const std::string& line : calls())
    if (line.rfind(procedure + " ", 0) == 0) found.push_back(line);
  return found;
}

// For key "status", the word "status=5" gives "5". A missing key and an empty value both give "".
std::string logValue(const std::string& line, const std::string& key) {
  std::istringstream words(line);
  for (std::string word; words >> word;)
    if (word.rfind(key + "=", 0) == 0) return word.substr(key.size() + 1);
  return "";
}

std::string rpcinfo() {
  std::string out;
  FILE* pipe = popen("rpcinfo -p 127.0.0.1 2>&1", "r");
  if (pipe == nullptr) return out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

}  // namespace cstest
