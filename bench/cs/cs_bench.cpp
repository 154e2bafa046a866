// The cost of the conversion-server client over the RPC floor: one command
// call of a small request (csif_cmd) and one ci_put of a plain key, each
// interleaved with a raw null call to the same server; the counters give
// the times and their ratio to the null call.
#include <benchmark/benchmark.h>
#include <rpc/rpc.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "cs/morvane.h"
#include "cs/tivra.h"

namespace {

// Runs a test server as a child process and times client calls against bare RPC null calls to it.
// Both benchmarks call server() first, since constructing it writes the configuration directory,
// forks the child and sets MRVPATH before a session is opened. Each then builds its request
// outside the loop and hands the call to interleaved() as a lambda. The null client, the server's
// arguments, csdef and the cs_def must agree on the version, so all take it from one constant.
constexpr int kVersion = 41;

// The test server for the whole run, registered with the port mapper.
class Server {
 public:
  Server() {
    dir_ = std::filesystem::temp_directory_path() / ("cs-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_ / "C" / "bench");
    std::ofstream(dir_ / "C" / "cstab") << "bench 1\n";
    std::ofstream(dir_ / "C" / "bench" / "csdef") << "RPC localhost 160002 " << kVersion << "\n";
    std::string log = (dir_ / "calls.log").string();
    std::string version = std::to_string(kVersion);
    pid_ = fork();
    if (pid_ == 0) {
      // execl is variadic, so the list has to end in a null of type char*.
      execl(CS_TESTSERVER, CS_TESTSERVER, "-v", version.c_str(), "-l", "/dev/null", "-n", "BENCH",
            static_cast<char*>(nullptr));
      // Reached only if execl fails; _exit ends the child without running the parent's exit
      // handlers or static destructors a second time.
      _exit(127);
    }
    // The child sends no sign that it is ready, so this pause gives it time to register before the
    // first client looks it up.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    setenv("MRVPATH", dir_.c_str(), 1);
  }
  ~Server() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
};

// The static local starts the server at the first benchmark that needs it and stops it at process
// exit, so both benchmarks share one child.
Server& server() {
  static Server s;
  return s;
}

// Encodes and decodes zero bytes and never touches its arguments, which is why call() can pass
// null for both data pointers.
bool_t xdrNothing(XDR*, void*) { return TRUE; }

struct NullCaller {
  NullCaller() {
    client = clnt_create("localhost", CS_RPC_PROGRAM, kVersion, "udp");
  }
  ~NullCaller() {
    if (client != nullptr) clnt_destroy(client);
  }
  bool call() {
    timeval t{5, 0};
    return clnt_call(client, NULLPROC, (xdrproc_t)xdrNothing, nullptr, (xdrproc_t)xdrNothing,
                     nullptr, t) == RPC_SUCCESS;
  }
  CLIENT* client = nullptr;
};

template <typename Call>
void interleaved(benchmark::State& state, Call&& measured) {
  NullCaller null;
  if (null.client == nullptr) {
    state.SkipWithError("no test server (run inside the RPC test namespace)");
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration nullTime{}, callTime{};
  for (auto _ : state) {
    // Three clock readings bound the two calls, so b ends one interval and starts the next, and
    // drift in machine load falls on both sides alike.
    Clock::time_point a = Clock::now();
    null.call();
    Clock::time_point b = Clock::now();
    measured();
    Clock::time_point c = Clock::now();
    nullTime += b - a;
    callTime += c - b;
  }
  double n = static_cast<double>(state.iterations());
  double nullUs = std::chrono::duration<double, std::micro>(nullTime).count() / n;
  double callUs = std::chrono::duration<double, std::micro>(callTime).count() / n;
  state.counters["null_us"] = nullUs;
  state.counters["call_us"] = callUs;
  // With a null call of 50 us and a measured call of 75 us the ratio is 1.5.
  state.counters["ratio"] = nullUs > 0 ? callUs / nullUs : 0;
}

void BM_CommandAgainstNullCall(benchmark::State& state) {
  server();
  cs_def def{CS_CONN_RPC, "localhost", CS_RPC_PROGRAM, kVersion};
  clnt_csinfo info{0, 0, 0, getpid(), "bench", ""};
  cs_session* opened = csif_open(&def, &info);
  if (opened == nullptr || opened->status != 0) {
    state.SkipWithError("open failed");
    return;
  }
  cs_session session = *opened;
  cs_keycode key{'a', 0};
  cs_request request{};
  // The request only points at the local key, which must therefore outlive the loop.
  request.key.count = 1;
  request.key.keys = &key;
  interleaved(state, [&] { csif_cmd(&session, &request, nullptr); });
  csif_close(&session);
}
BENCHMARK(BM_CommandAgainstNullCall);

void BM_PlainKeyAgainstNullCall(benchmark::State& state) {
  server();
  // Names just "bench", the entry written to cstab and csdef, where the command benchmark spells
  // out host, program and version.
  ci_clientinfo info{0, 0, "bench", 0, 0, 0, ""};
  ci_open_result* result = nullptr;
  int session = ci_open(0, &info, &result);
  if (session == 0) {
    state.SkipWithError("ci_open failed");
    return;
  }
  cs_keycode key{'a', 0};
  ci_request request{};
  request.type = CI_REQ_KEY;
  request.body.request.key.count = 1;
  request.body.request.key.keys = &key;
  interleaved(state, [&] { ci_put(0, session, &request); });
  ci_close(0, session);
}
BENCHMARK(BM_PlainKeyAgainstNullCall);

}  // namespace
