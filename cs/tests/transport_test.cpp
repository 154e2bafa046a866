// libtivra against rpcbind and the test conversion server, inside the
// namespace the test script sets up.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cs/tests/server_fixture.h"
#include "cs/tivra.h"

using cstest::logValue;
using cstest::TestServer;

namespace {

// Drives the csif_ calls against a live TestServer and checks both ends: return codes and results
// here, and the calls the server logged there. The tests use different version numbers, so one
// test's registration does not answer another's calls. openSession and sendKey cover the common
// steps, and sessions are closed before their server goes away unless its death is the subject.
// Tests of environment settings run cs_tivra_probe through env and search its output, which keeps
// the settings out of this process.
cs_def definition(int version) { return cs_def{CS_CONN_RPC, "localhost", CS_RPC_PROGRAM, version}; }

clnt_csinfo client() { return clnt_csinfo{1, 2, 3, 4242, "tclient", "a string"}; }

// A session of our own: what the transport returns is valid only until its
// next call on the session.
cs_session openSession(int version) {
  cs_def def = definition(version);
  clnt_csinfo info = client();
  cs_session* s = csif_open(&def, &info);
  // EXPECT, not ASSERT, because the function returns a value; after a null answer the caller goes
  // on with a zeroed copy.
  EXPECT_NE(s, nullptr);
  return s != nullptr ? *s : cs_session{};
}

// Sends a request of one key with mask 0 and returns the call's status. The key and the request
// live in this stack frame, so they serve for this one call.
int sendKey(cs_session* s, char key, cs_result** results = nullptr) {
  cs_keycode code{static_cast<unsigned short>(key), 0};
  cs_request request{};
  request.key.count = 1;
  request.key.keys = &code;
  return csif_cmd(s, &request, results);
}

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  char buffer[512];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  if (pipe != nullptr) pclose(pipe);
  return out;
}

int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  // The search moves on by one character, so overlapping matches count too: "aa" occurs twice in
  // "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Transport, TwoOpensShareOneClientUntilTheLastClose) {
  TestServer server(1);
  EXPECT_NE(cstest::rpcinfo().find("160002    1   udp"), std::string::npos) << cstest::rpcinfo();

  cs_session first = openSession(1);
  cs_session second = openSession(1);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.cs_conn, 1);
  EXPECT_EQ(second.cs_conn, 1);
  EXPECT_NE(first.id, second.id);

  std::vector<std::string> opens = server.calls("open");
  ASSERT_EQ(opens.size(), 2u);
  // The same source port on both opens means both went out through one UDP socket.
  EXPECT_EQ(logValue(opens[0], "port"), logValue(opens[1], "port"));
  EXPECT_EQ(logValue(opens[0], "client"), "tclient");
  EXPECT_EQ(logValue(opens[0], "pid"), "4242");
  EXPECT_EQ(logValue(opens[0], "host"), "localhost");

  EXPECT_EQ(csif_close(&first), 0);
  cs_result* results = nullptr;
  EXPECT_EQ(sendKey(&second, 'q', &results), 0);
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->type, CS_RES_INTERM);
  EXPECT_STREQ(static_cast<char*>(results->body.interm.text.data), "q");
  std::vector<std::string> commands = server.calls("cmd");
  ASSERT_EQ(commands.size(), 1u);
  // The port is still that of the first open, so the first close did not make the library create a
  // new client for the second session.
  EXPECT_EQ(logValue(commands[0], "port"), logValue(opens[0], "port"));
  EXPECT_EQ(logValue(commands[0], "conn"), "1");
  EXPECT_EQ(csif_close(&second), 0);
  EXPECT_EQ(server.calls("close").size(), 2u);
}

// The connection number separates a session of the killed server from one of its successor: both
// use version 2, but the reopened session carries number 2 and the old one stays refused.
TEST(Transport, KilledServerGivesDeadConnectionAndNewGenerationOnReopen) {
  auto server = std::make_unique<TestServer>(2);
  cs_session old = openSession(2);
  ASSERT_EQ(old.status, 0);
  server->kill();
  EXPECT_EQ(sendKey(&old, 'a'), CS_CALL_FAILED);
  // Dead: answered at once, without a call.
  EXPECT_EQ(csif_ctl(&old, 17, nullptr, 0, nullptr, nullptr), CS_CALL_FAILED);

  server = std::make_unique<TestServer>(2);
  cs_session fresh = openSession(2);
  EXPECT_EQ(fresh.status, 0);
  EXPECT_EQ(fresh.cs_conn, 2);
  EXPECT_EQ(sendKey(&fresh, 'b'), 0);
  EXPECT_EQ(sendKey(&old, 'c'), CS_CALL_FAILED);
  // Only 'b' arrived: 'a' was sent after the kill, and 'c' failed although a server for version 2
  // was running again.
  EXPECT_EQ(server->calls("cmd").size(), 1u);
  EXPECT_EQ(csif_close(&old), CS_CALL_FAILED);
  EXPECT_EQ(csif_close(&fresh), 0);
}

TEST(Transport, ControlBodiesByCommand) {
  TestServer server(3);
  cs_session s = openSession(3);
  void* body = nullptr;
  int size = -1;
  ASSERT_EQ(csif_ctl(&s, 16, nullptr, 0, &body, &size), 0);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(static_cast<cs_modelist*>(body)->count, 2);
  EXPECT_STREQ(static_cast<cs_modelist*>(body)->names[0], "MODE1");

  cs_modeinfo setting{"LEN", CS_MODEINFO_STRING, {}, ""};
  std::strcpy(setting.value.string, "long");
  // A non-null start value shows that the call itself clears the body for a command answered
  // without one.
  body = reinterpret_cast<void*>(1);
  ASSERT_EQ(csif_ctl(&s, 17, &setting, sizeof setting, &body, &size), 0);
  EXPECT_EQ(body, nullptr);
  std::vector<std::string> controls = server.calls("ctl");
  ASSERT_EQ(controls.size(), 2u);
  EXPECT_EQ(logValue(controls[1], "setting"), "LEN");
  EXPECT_EQ(logValue(controls[1], "value"), "long");
  // The size is logged as the server decoded it, so 268 is what travels in the request for a
  // cs_modeinfo.
  EXPECT_EQ(logValue(controls[1], "size"), "268");
  csif_close(&s);
}

TEST(Transport, ReplyOfTwentyKilobytes) {
  // The server splits this into five texts of 4000 characters. Together they exceed the 8800 bytes
  // of UDPMSGSIZE, the RPC library's default UDP buffer, so the reply needs larger buffers at both
  // ends.
  TestServer server(4, "cmd results=big:20000\n");
  cs_session s = openSession(4);
  cs_result* results = nullptr;
  ASSERT_EQ(sendKey(&s, 'x', &results), 0);
  size_t bytes = 0;
  for (cs_result* r = results; r != nullptr; r = r->next) {
    ASSERT_EQ(r->type, CS_RES_TEXT);
    bytes += std::strlen(static_cast<char*>(r->body.text.data));
  }
  EXPECT_EQ(bytes, 20000u);
  csif_close(&s);
}

TEST(Transport, ServerWithoutSessionAnswersNull) {
  TestServer server(5, "open none\nopen\n");
  cs_def def = definition(5);
  clnt_csinfo info = client();
  EXPECT_EQ(csif_open(&def, &info), nullptr);
  cs_session s = openSession(5);
  EXPECT_EQ(s.status, 0);
  // The connection number is still 1 after the open that gave no session.
  EXPECT_EQ(s.cs_conn, 1);
  csif_close(&s);
}

TEST(Transport, ServerOwnControlThroughThePlugin) {
  int value = 41;
  void* body = nullptr;
  int size = 0;
  {
    TestServer server(6, "", "PLUG");
    cs_session s = openSession(6);
    ASSERT_EQ(csif_ctl(&s, 0x8001, &value, sizeof value, &body, &size), 0);
    ASSERT_NE(body, nullptr);
    // The server logs the int it decoded and answers with its successor, so 42 here and 41 in the
    // log check both directions.
    EXPECT_EQ(*static_cast<int*>(body), 42);
    EXPECT_EQ(logValue(server.calls("ctl").at(0), "own"), "41");
    csif_close(&s);
  }
  {
    // The plug-in lacks its result routine: the call fails, the connection
    // lives on.
    TestServer server(7, "", "HALF");
    cs_session s = openSession(7);
    EXPECT_EQ(csif_ctl(&s, 0x8001, &value, sizeof value, &body, &size), CS_CALL_FAILED);
    EXPECT_EQ(sendKey(&s, 'k'), 0);
    csif_close(&s);
  }
  for (const char* name : {"NONE", "../PLUG", ".."}) {
    TestServer server(8, "", name);
    cs_session s = openSession(8);
    EXPECT_EQ(csif_ctl(&s, 0x8001, &value, sizeof value, &body, &size), CS_CALL_FAILED) << name;
    // The refusal comes before anything is sent: no ctl line is logged for a missing plug-in or a
    // name with path parts.
    EXPECT_TRUE(server.calls("ctl").empty()) << name;
    EXPECT_EQ(sendKey(&s, 'k'), 0) << name;
    csif_close(&s);
  }
}

struct TimeoutCase {
  const char* environment;
  const char* script;
  const char* expected;
};

// The 1500 ms delay lies between the limits of 1 and 3 seconds, so status 3 means the short limit
// applied and status 0 a longer one. The third and fourth rows set both variables: cmd takes its
// own 3 seconds, close falls back to the general 1.
TEST(Transport, TimeoutsFromTheEnvironment) {
  const TimeoutCase cases[] = {
      {"TIVRA_RPC_TIMEOUT_CMD=1", "cmd delay=1500", "cmd status=3"},
      {"TIVRA_RPC_TIMEOUT=3", "cmd delay=1500", "cmd status=0"},
      {"TIVRA_RPC_TIMEOUT=1 TIVRA_RPC_TIMEOUT_CMD=3", "cmd delay=1500", "cmd status=0"},
      {"TIVRA_RPC_TIMEOUT=1 TIVRA_RPC_TIMEOUT_CMD=3", "close delay=1500", "close status=3"},
      {"TIVRA_RPC_TIMEOUT_OPEN=1", "open delay=1500", "open status=3"},
      // Malformed and out-of-range values count as absent: 15 seconds.
      {"TIVRA_RPC_TIMEOUT=1x", "cmd delay=1500", "cmd status=0"},
      {"TIVRA_RPC_TIMEOUT=99999999999", "cmd delay=1500", "cmd status=0"},
  };
  for (const TimeoutCase& c : cases) {
    TestServer server(9, c.script);
    // An inherited general setting is removed first, so it can't affect rows that set only a
    // procedure's own limit.
    std::string out = run("env -u TIVRA_RPC_TIMEOUT " + std::string(c.environment) + " " +
                          cstest::targetPath("cs_tivra_probe") + " 9 cmd close");
    EXPECT_NE(out.find(c.expected), std::string::npos) << c.environment << "\n" << out;
  }
}

TEST(Transport, HostFromTheEnvironment) {
  TestServer server(10);
  std::string probe = cstest::targetPath("cs_tivra_probe");
  std::string assumed = run("env -u CS_HOST " + probe + " 10");
  EXPECT_EQ(countOf(assumed, "libtivra: Assume server is on localhost."), 1) << assumed;
  EXPECT_NE(assumed.find("open status=0"), std::string::npos);

  std::string given = run("env CS_HOST=127.0.0.1 " + probe + " 10");
  EXPECT_EQ(given.find("Assume server"), std::string::npos) << given;
  EXPECT_NE(given.find("open status=0"), std::string::npos);

  // The .invalid top-level domain is reserved and never resolves.
  std::string unknown = run("env CS_HOST=no-such-host.invalid " + probe + " 10");
  EXPECT_NE(unknown.find("libtivra: Can't get address of host no-such-host.invalid."),
            std::string::npos) << unknown;
  EXPECT_NE(unknown.find("open status=2"), std::string::npos);
}

// Eleven creation attempts three seconds apart: half a minute.  The port
// mapper answers for any version of a program it knows, so nothing of the
// program is registered here.
TEST(TransportSlow, CreationRetriesAgainstAnUnregisteredVersion) {
  std::string out = run("env CS_HOST=127.0.0.1 " + cstest::targetPath("cs_tivra_probe") + " 12");
  EXPECT_EQ(countOf(out, "clntudp_create"), 11) << out;
  EXPECT_NE(out.find("libtivra: Can't connect to server."), std::string::npos);
  EXPECT_NE(out.find("open status=2"), std::string::npos);
}

}  // namespace
