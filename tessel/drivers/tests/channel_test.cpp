// Tests of the TCP printer channel: the job framing, the Ctrl-D probe and
// its one-entry cache, the end-of-answer detection, epilogues and reopening,
// and the failures of resolving, connecting, reading and writing.
#include <errno.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "fakeprinter.h"
#include "tessel/drivers/tcpipprinter.h"

using tessel::BasicDataStream;
using tessel::PrinterNetwork;
using tessel::TCPIPPrinter;

namespace {

// Checks the printer channel in two ways. Tests with FakePrinter use real loopback sockets and
// compare the exact bytes each connection sent, while tests with ScriptedNetwork replace the
// network and the clock, so timeouts, split blocks and waits of minutes run without delay. A
// connection is recorded by FakePrinter only after it has ended, so those tests close the channel
// before they wait for the count and compare. Tests that expect a probe clear the shared cache
// first; most scripted ones pass the Ctrl-D answer to the constructor and leave the cache alone.
const std::string kInit = "%!\n";
const std::string kHandler =
    "errordict /handleerror get /.handleerror exch def errordict /handleerror "
    "{userdict /.handleerror get exec (<-eof->) print flush} put\n";

// Reads to the end of the answer. The marker is part of the result, because the channel delivers
// it, whereas a Ctrl-D is not.
std::string readAll(TCPIPPrinter& p) {
  std::string out;
  for (int c; (c = p.read()) >= 0;) out += static_cast<char>(c);
  return out;
}

// Forgets the cached printer so each test starts with a probe.
void clearCache() {
  std::lock_guard<std::mutex> lock(TCPIPPrinter::CtrlDMutex);
  TCPIPPrinter::NameCached = "";
}

TEST(MatchStringTest, WholePartialAndNoMatch) {
  struct Case {
    std::string data;
    int result;
  };
  // The last case is the shortest partial match: one byte that could begin a marker gives -1, so
  // the channel has to remember it for the next block.
  const Case cases[] = {
      {"ab<-eof->", 3},  // whole marker at 2
      {"ab<-e", -3},     // data end inside the marker
      {"abcdefg", 0},
      {"<-eof->", 1},
      {"", 0},
      {"<", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(tessel::MatchString(c.data.data(), static_cast<int>(c.data.size()), "<-eof->", 7),
              c.result);
  }
}

TEST(ChannelTest, JobFramingWithoutCtrlD) {
  clearCache();
  // Answers only when the received bytes end in the query. The find() is needed too: with 5 bytes
  // received, size() - 6 wraps round to npos, which is also what rfind() returns when nothing is
  // found.
  FakePrinter printer("127.0.0.21", [](const std::string& got, bool&) {
    return got.find("query\n") != std::string::npos && got.rfind("query\n") == got.size() - 6
               ? std::string("answer<-eof->")
               : std::string();
  });
  {
    TCPIPPrinter p("127.0.0.21", printer.port(), 5);
    EXPECT_EQ(p.CtrlDSupported(), 0);
    tessel::writeText(p, "query\n");
    EXPECT_EQ(readAll(p), "answer<-eof->");
    // The end is sticky: further reads and peeks give -1 without waiting for the printer.
    EXPECT_EQ(p.read(), -1);
    EXPECT_EQ(p.peek(), -1);
  }
  // The inner block has destroyed p, so the job's connection ends and can be counted along with
  // the probe's.
  ASSERT_TRUE(printer.waitFor(2));
  std::vector<std::string> c = printer.connections();
  // The first connection holds just the opening line and the probe; the job starts afresh on the
  // second one.
  EXPECT_EQ(c[0], kInit + FakePrinter::kProbe);
  EXPECT_EQ(kHandler.size(), 133u);
  EXPECT_EQ(c[1], kInit + kHandler + "query\n");
}

TEST(ChannelTest, CtrlDEndsTheAnswer) {
  clearCache();
  FakePrinter printer(
      "127.0.0.22",
      [](const std::string& got, bool&) {
        // The size check keeps compare() from being given a wrapped start position, for which it
        // throws.
        return got.size() >= 3 && got.compare(got.size() - 3, 3, "go\n") == 0
                   ? std::string("abc\004def")
                   : std::string();
      },
      /*ctrlD=*/true);
  TCPIPPrinter p("127.0.0.22", printer.port(), 5);
  EXPECT_EQ(p.CtrlDSupported(), 1);
  tessel::writeText(p, "go\n");
  // "def" is lost, because the block is cut at the Ctrl-D.
  EXPECT_EQ(readAll(p), "abc");
  p.writeeof();
  // The second call must send nothing; the comparison with c[1] below would show a doubled
  // epilogue.
  p.writeeof();
  try {
    p.write('x');
    FAIL();
  } catch (const BasicDataStream::error& e) {
    EXPECT_EQ(e.code, 6);
    EXPECT_STREQ(e.text.c_str(), "no data can be written after EOF");
  }
  p.reopen();
  tessel::writeText(p, "after\n");  // writable again
  // p is still in scope, so the third connection has to be closed by hand before waitFor(3) can
  // succeed.
  p.terminate();
  ASSERT_TRUE(printer.waitFor(3));
  std::vector<std::string> c = printer.connections();
  EXPECT_EQ(c[1], kInit + "go\nflush\n\004");  // one epilogue, no handler with Ctrl-D
  EXPECT_EQ(c[2], kInit + "after\n");
}

TEST(ChannelTest, ProbeCacheHoldsOnePrinter) {
  clearCache();
  auto silent = [](const std::string&, bool&) { return std::string(); };
  FakePrinter a("127.0.0.23", silent);
  FakePrinter b("127.0.0.24", silent);
  { TCPIPPrinter p("127.0.0.23", a.port(), 5); }
  { TCPIPPrinter p("127.0.0.23", a.port(), 5); }
  // The first object makes two connections, probe and job, and the second only its job: three in
  // all.
  ASSERT_TRUE(a.waitFor(3));
  EXPECT_EQ(a.probes(), 1);
  { TCPIPPrinter p("127.0.0.24", b.port(), 5); }
  { TCPIPPrinter p("127.0.0.23", a.port(), 5); }
  ASSERT_TRUE(a.waitFor(5));
  // Probing b replaced the single cache entry, so a is probed again. Its last object adds two
  // connections, which makes five.
  EXPECT_EQ(a.probes(), 2);
  EXPECT_EQ(b.probes(), 1);
}

TEST(ChannelTest, ReopenAnnouncesTheJobAgain) {
  clearCache();
  FakePrinter printer("127.0.0.25", [](const std::string&, bool&) { return std::string(); });
  {
    TCPIPPrinter p("127.0.0.25", printer.port(), 5);
    p.writeeof();
    p.reopen();
  }
  ASSERT_TRUE(printer.waitFor(3));
  std::vector<std::string> c = printer.connections();
  EXPECT_EQ(c[1], kInit + kHandler + "(<-eof->) print flush\n");
  // The reopened connection gets the opening line and the handler but no probe, and no epilogue
  // since writeeof() is not called again.
  EXPECT_EQ(c[2], kInit + kHandler);
}

// A printer that answers a line with the given words and closes.
FakePrinter::Rule saysAndCloses(const std::string& line, const std::string& said) {
  return [line, said](const std::string& got, bool& close) {
    close = got.find(line) != std::string::npos;
    return close ? said : std::string();
  };
}

// Writes 64 KiB blocks, far more than the socket buffers hold, until a
// write fails; that error (code 0 when none did).
BasicDataStream::error writeUntilFailure(TCPIPPrinter& p, int blocks = 200) {
  std::string chunk(65536, 'x');
  try {
    for (int i = 0; i < blocks; ++i)
      p.write(reinterpret_cast<const unsigned char*>(chunk.data()), static_cast<unsigned>(chunk.size()));
  } catch (const BasicDataStream::error& e) {
    return e;
  }
  return BasicDataStream::error{0, tessel::string("")};
}

TEST(ChannelTest, PeerClosingEndsTheAnswerAndFailsLaterWrites) {
  clearCache();
  FakePrinter printer("127.0.0.26", saysAndCloses("stop\n", "partial"));
  TCPIPPrinter p("127.0.0.26", printer.port(), 5);
  tessel::writeText(p, "stop\n");
  EXPECT_EQ(readAll(p), "partial");  // no marker: the closed connection ends it
  EXPECT_EQ(writeUntilFailure(p).code, 5);
}

// The real network with the silence time-outs cut to one second.
class ImpatientNetwork : public PrinterNetwork {
 public:
  ssize_t sendBytes(int fd, const void* data, size_t length, int) override {
    return PrinterNetwork::sendBytes(fd, data, length, 1);
  }
  ssize_t receiveBytes(int fd, void* data, size_t length, int) override {
    return PrinterNetwork::receiveBytes(fd, data, length, 1);
  }
};

// A printer that accepts connections and never reads: the kernel completes
// the handshake, nobody takes the data.
class DeafPrinter {
 public:
  explicit DeafPrinter(const char* address) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    ::inet_aton(address, &addr.sin_addr);
    socklen_t len = sizeof addr;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      throw std::runtime_error("deaf printer cannot listen");
    port_ = ntohs(addr.sin_port);
  }
  ~DeafPrinter() { ::close(fd_); }
  int port() const { return port_; }
  int listener() const { return fd_; }

 private:
  int fd_;
  int port_ = 0;
};

TEST(ChannelTest, APrinterThatStopsReadingFailsTheWrite) {
  DeafPrinter deaf("127.0.0.28");
  ImpatientNetwork net;
  TCPIPPrinter p(0, "127.0.0.28", deaf.port(), 1, net);
  auto start = std::chrono::steady_clock::now();
  BasicDataStream::error e = writeUntilFailure(p, 4096);  // 256 MiB
  EXPECT_EQ(e.code, 5);
  EXPECT_STREQ(e.text.c_str(), "timed out writing to the printer socket");
  EXPECT_TRUE(tessel::isStalledWrite(e));
  EXPECT_TRUE(p.writeStalled());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  // Ending the job does not wait for the stuck printer's answer.
  p.reopen();
  EXPECT_EQ(p.endedJobAnswer(), "");
}

TEST(ChannelTest, APrinterThatEndedItsSideEndsTheWriteAtOnce) {
  // The printer says why it stopped, ends its side and reads no more, but
  // keeps the connection: the writes behind full buffers would never be read.
  DeafPrinter deaf("127.0.0.32");
  std::thread printer([&] {
    int fd = ::accept(deaf.listener(), nullptr, nullptr);
    ::send(fd, "Error: /VMerror", 15, MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ::close(fd);
  });
  ImpatientNetwork net;  // a stall would end the write after one second
  TCPIPPrinter p(0, "127.0.0.32", deaf.port(), 1, net);
  BasicDataStream::error e = writeUntilFailure(p, 4096);
  EXPECT_EQ(e.code, 5);
  EXPECT_FALSE(p.writeStalled());
  EXPECT_EQ(p.endJob(), "Error: /VMerror");
  printer.join();
}

TEST(ChannelTest, ReopenReadsTheEndedJobsAnswer) {
  clearCache();
  // A printer that runs a job once its input ends, as a network port does,
  // then answers and closes.
  FakePrinter printer(
      "127.0.0.29", [](const std::string&, bool&) { return std::string(); }, false,
      [](const std::string& got) { return got.find("job\n") != std::string::npos ? "ran" : ""; });
  TCPIPPrinter p("127.0.0.29", printer.port(), 5);
  tessel::writeText(p, "job\n");
  p.reopen();
  EXPECT_EQ(p.endedJobAnswer(), "ran");
  EXPECT_EQ(p.endJob(), "");  // the new job: nothing sent, nothing said
  ASSERT_TRUE(printer.waitFor(3));
  EXPECT_EQ(printer.connections()[1], kInit + kHandler + "job\n");
}

TEST(ChannelTest, WhatThePrinterSaidIsReadAfterAFailedWrite) {
  clearCache();
  // The printer stops at the first line, says why and closes; the rest of
  // a large job meets the closed connection.
  FakePrinter printer("127.0.0.31", saysAndCloses("refused\n", "Error: /invalidaccess in /startjob"));
  TCPIPPrinter p("127.0.0.31", printer.port(), 5);
  tessel::writeText(p, "refused\n");
  EXPECT_EQ(writeUntilFailure(p, 2000).code, 5);
  EXPECT_FALSE(p.writeStalled());
  EXPECT_EQ(p.endJob(), "Error: /invalidaccess in /startjob");
}

// A network whose calls the test scripts.
class ScriptedNetwork : public PrinterNetwork {
 public:
  std::vector<std::string> blocks;  // what successive reads return
  int connectErrno = 0;             // 0: connects succeed
  int connects = 0;
  std::vector<unsigned> sleeps;
  std::string sent;
  // Once the blocks are used up: this block again and again (a printer that
  // never ends its answer), each read taking readTime on the clock; the
  // peer closes after giveUpAfter reads, so a missing bound cannot hang.
  std::string endless;
  std::chrono::seconds readTime{0};
  long giveUpAfter = 100000;
  std::chrono::steady_clock::time_point clock{};
  std::vector<int> timeouts;

  bool lookup(const char*, in_addr*) override { return false; }
  int openSocket() override { return 100; }
  int connectSocket(int, const sockaddr_in&) override {
    ++connects;
    if (connectErrno == 0) return 0;
    errno = connectErrno;
    return -1;
  }
  ssize_t sendBytes(int, const void* data, size_t length, int) override {
    sent.append(static_cast<const char*>(data), length);
    return static_cast<ssize_t>(length);
  }
  void shutdownSending(int) override {}
  ssize_t receiveBytes(int, void* data, size_t length, int timeout) override {
    timeouts.push_back(timeout);
    clock += readTime;
    if (blocks.empty() && !endless.empty()) {
      if (static_cast<long>(timeouts.size()) > giveUpAfter) return 0;
      blocks.push_back(endless);
    }
    if (blocks.empty()) {
      errno = ETIMEDOUT;
      return -1;
    }
    std::string b = blocks.front();
    blocks.erase(blocks.begin());
    if (b == "EINTR") {
      errno = EINTR;
      return -1;
    }
    size_t n = b.size() < length ? b.size() : length;
    std::memcpy(data, b.data(), n);
    return static_cast<ssize_t>(n);
  }
  void closeSocket(int) override {}
  void sleepSeconds(unsigned s) override { sleeps.push_back(s); }
  std::chrono::steady_clock::time_point now() override { return clock; }
};

// Reads until the end or an error; the error's code, 0 at the end.
int readToFailure(TCPIPPrinter& p, long& bytes) {
  try {
    for (bytes = 0; p.read() >= 0;) ++bytes;
  } catch (const BasicDataStream::error& e) {
    return e.code;
  }
  return 0;
}

TEST(ChannelTest, MarkerSplitAcrossBlocksEndsTheAnswer) {
  ScriptedNetwork net;
  // The first block leaves a progress of 4, the interrupted call must not disturb it, and "f->"
  // completes the marker. "xyz" came in the same block and is still delivered, while the last
  // block stays in the queue.
  net.blocks = {"abcd<-eo", "EINTR", "f->xyz", "never read"};
  TCPIPPrinter p(0, "10.1.2.3", 9100, 5, net);
  EXPECT_EQ(readAll(p), "abcd<-eof->xyz");
  EXPECT_EQ(net.blocks.size(), 1u);
}

TEST(ChannelTest, MarkerStartInOneBlockThatIsNotContinued) {
  ScriptedNetwork net;
  // "<-e" sets the progress to 3, and "xx" must reset it without losing any bytes. The marker is
  // then found whole in the third block.
  net.blocks = {"ab<-e", "xx", "end<-eof->"};
  TCPIPPrinter p(0, "10.1.2.3", 9100, 5, net);
  EXPECT_EQ(readAll(p), "ab<-exxend<-eof->");
}

TEST(ChannelTest, SilentPrinterTimesOut) {
  ScriptedNetwork net;  // no blocks: every read times out
  TCPIPPrinter p(0, "10.1.2.3", 9100, 5, net);
  try {
    p.read();
    FAIL();
  } catch (const BasicDataStream::error& e) {
    EXPECT_EQ(e.code, 7);
  }
}

TEST(ChannelTest, AnEndlessAnswerFailsPastItsSize) {
  ScriptedNetwork net;
  net.endless = std::string(1000, 'x');
  TCPIPPrinter p(0, "10.1.2.3", 9100, 5, net);
  long bytes = 0;
  EXPECT_EQ(readToFailure(p, bytes), 7);
  // 16777216 / 1000 * 1000 = 16777000: the block that crosses the limit delivers none of its
  // bytes.
  EXPECT_EQ(bytes, TCPIPPrinter::kAnswerLimitBytes / 1000 * 1000);  // the blocks within the bound
  // A new request starts a new answer.
  tessel::writeText(p, "next\n");
  EXPECT_EQ(p.read(), 'x');
}

TEST(ChannelTest, AnAnswerThatTricklesFailsPastItsTime) {
  ScriptedNetwork net;
  net.endless = "x";
  net.readTime = std::chrono::seconds(7);
  TCPIPPrinter p(0, "10.1.2.3", 9100, 5, net);
  long bytes = 0;
  EXPECT_EQ(readToFailure(p, bytes), 7);
  // 300 / 7 + 1 = 43. Read 43 starts at 294 seconds with 6 left and ends at 301; its byte is still
  // delivered, and the next call fails before it reaches the network.
  const long reads = TCPIPPrinter::kAnswerLimitSeconds / 7 + 1;  // the last one passes the bound
  EXPECT_EQ(bytes, reads);
  // No wait reaches past the answer's time.
  ASSERT_EQ(net.timeouts.size(), static_cast<size_t>(reads));
  // Read i starts at 7 * i seconds. From i = 35, with 55 seconds left, the remaining time is below
  // the usual 60 and sets the timeout.
  for (size_t i = 0; i < net.timeouts.size(); ++i)
    EXPECT_LE(net.timeouts[i], TCPIPPrinter::kAnswerLimitSeconds - 7 * static_cast<long>(i)) << i;
  EXPECT_EQ(net.timeouts.front(), TCPIPPrinter::kReadTimeoutSeconds);
}

TEST(ChannelTest, ConnectionFailures) {
  struct Case {
    int err;
    int code;
    int connects;
    std::vector<unsigned> sleeps;
  };
  // Refusals and timeouts use up all five attempts without a pause, EALREADY sleeps after each one
  // including the last, and an unreachable network fails on the first with a different code.
  const Case cases[] = {
      {ECONNREFUSED, 3, 5, {}},
      {ETIMEDOUT, 3, 5, {}},
      {EALREADY, 3, 5, {180, 180, 180, 180, 180}},
      {ENETUNREACH, 4, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    ScriptedNetwork net;
    net.connectErrno = c.err;
    try {
      TCPIPPrinter p(0, "10.1.2.3", 9100, 5, net);
      FAIL();
    } catch (const BasicDataStream::error& e) {
      EXPECT_EQ(e.code, c.code);
    }
    EXPECT_EQ(net.connects, c.connects);
    EXPECT_EQ(net.sleeps, c.sleeps);
  }
}

TEST(ChannelTest, RefusedOnLoopbackAndNames) {
  clearCache();
  int port;
  {
    FakePrinter gone("127.0.0.27", [](const std::string&, bool&) { return std::string(); });
    // Keeps the port of a printer that is destroyed at the end of this block, so nothing listens
    // there and the connection is refused.
    port = gone.port();
  }
  try {
    TCPIPPrinter p("127.0.0.27", port, 5);
    FAIL();
  } catch (const BasicDataStream::error& e) {
    EXPECT_EQ(e.code, 3);
    EXPECT_STREQ(e.text.c_str(), "could not connect to the printer");
  }
  ScriptedNetwork unknown;  // a lookup through the seam: no resolver traffic
  try {
    TCPIPPrinter p(0, "no-such-printer", 9100, 5, unknown);
    FAIL();
  } catch (const BasicDataStream::error& e) {
    EXPECT_EQ(e.code, 1);
    EXPECT_STREQ(e.text.c_str(), "'no-such-printer' not found");
  }
  // A host name from the hosts file reaches the printer.
  FakePrinter local("127.0.0.1", [](const std::string&, bool&) { return std::string(); });
  { TCPIPPrinter p(0, "localhost", local.port(), 5); }
  EXPECT_TRUE(local.waitFor(1));
  try {
    // The null name is rejected in init() before a socket is opened, so the port does not matter.
    TCPIPPrinter p(nullptr, 9100, 5);
    FAIL();
  } catch (const BasicDataStream::error& e) {
    EXPECT_EQ(e.code, 2);
    EXPECT_STREQ(e.text.c_str(), "invalid printer name");
  }
}

}  // namespace
