// A scripted printer on a loopback address for the channel tests: it
// accepts connections one after another, records what each one sends and
// answers by a rule the test gives (the Ctrl-D probe, queries, closing
// early). Everything runs on one thread of its own and ends with the object.
#ifndef TESSEL_DRIVERS_TESTS_FAKEPRINTER_H
#define TESSEL_DRIVERS_TESTS_FAKEPRINTER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class FakePrinter {
 public:
  // Called with everything a connection has sent so far; returns the bytes
  // to answer now (may be empty). Setting close ends the connection.
  using Rule = std::function<std::string(const std::string& received, bool& close)>;

  // Called when a connection's input has ended (the client ended the job)
  // with everything it sent; returns the last answer before the close.
  using EndRule = std::function<std::string(const std::string& received)>;

  static constexpr const char* kProbe = "<04> cvn {(sane!) print flush} def\n\004 flush";

  FakePrinter(const char* address, Rule rule, bool ctrlD = false, EndRule atEnd = nullptr)
      : address_(address), rule_(std::move(rule)), ctrlD_(ctrlD), atEnd_(std::move(atEnd)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = 0;
    ::inet_aton(address, &addr.sin_addr);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 8) != 0)
      throw std::runtime_error("fake printer cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { run(); });
  }

  ~FakePrinter() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
  }

  int port() const { return port_; }

  // What each finished connection sent, in order.
  std::vector<std::string> connections() {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
  }
  // Waits (bounded) until n connections have ended.
  bool waitFor(size_t n) {
    for (int i = 0; i < 500; ++i) {
      if (connections().size() >= n) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  int probes() {
    int n = 0;
    for (const std::string& c : connections()) n += c.find(kProbe) != std::string::npos;
    return n;
  }

 private:
  void run() {
    while (!stop_) {
      int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) break;
      timeval tv{5, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      std::string received;
      bool close = false;
      bool answeredProbe = false;
      char buf[65536];
      while (!close) {
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n == 0 && atEnd_) {
          std::string answer = atEnd_(received);
          ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
        }
        if (n <= 0) break;
        received.append(buf, static_cast<size_t>(n));
        if (!answeredProbe && received.find(kProbe) != std::string::npos) {
          answeredProbe = true;
          std::string answer = ctrlD_ ? std::string("sane!\004") : std::string("sane!");
          ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
          continue;
        }
        std::string answer = rule_(received, close);
        if (!answer.empty()) ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
      }
      ::close(fd);
      std::lock_guard<std::mutex> lock(mutex_);
      done_.push_back(received);
    }
  }

  std::string address_;
  Rule rule_;
  bool ctrlD_;
  EndRule atEnd_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> done_;
};

#endif
