/* A test conversion server run as a child process for one test, with its
 * script and its call log in a scratch directory. */
#ifndef CS_TESTS_SERVER_FIXTURE_H
#define CS_TESTS_SERVER_FIXTURE_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace cstest {

// A scratch directory removed again at the end of the test.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name, const std::string& contents) const;

 private:
  std::string path_;
};

class TestServer {
 public:
  // Starts the server for `version` and waits until it has registered.
  TestServer(int version, const std::string& script = "", const std::string& name = "TSRV");
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // SIGKILL and reap: a crash, registration left behind.
  void kill();
  pid_t pid() const { return pid_; }
  // The calls the server decoded so far, one line each.
  std::vector<std::string> calls() const;
  // The logged calls whose line starts with `procedure`.
  std::vector<std::string> calls(const std::string& procedure) const;

 private:
  ScratchDir dir_;
  std::string log_;
  pid_t pid_ = -1;
};

// The value of `key=` in a logged call line, or "".
std::string logValue(const std::string& line, const std::string& key);
// The port mapper's listing ("rpcinfo -p").
std::string rpcinfo();
// A program built beside the tests, from KIT_TARGET_<name>.
std::string targetPath(const char* name);

}  // namespace cstest

#endif
