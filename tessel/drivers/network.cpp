// The real system calls behind PrinterNetwork.
#include "tessel/drivers/network.h"

#include <errno.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace tessel {

bool PrinterNetwork::lookup(const char* name, in_addr* address) {
  addrinfo hints;
  std::memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // On failure *address stays untouched. The AF_INET hint limits the results to IPv4, which the
  // cast to sockaddr_in relies on; the first result is taken.
  if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) return false;
  *address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
  // The list belongs to the caller of getaddrinfo; the address was copied out before it goes.
  freeaddrinfo(found);
  return true;
}

// SOCK_CLOEXEC keeps the descriptor from passing to programs the process starts.
int PrinterNetwork::openSocket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }

int PrinterNetwork::connectSocket(int fd, const sockaddr_in& address) {
  return ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

namespace {

// Waits until the socket is ready for one of the given events and returns
// the events that came; 0 with errno (ETIMEDOUT when the wait ran out).
short waitFor(int fd, short events, int timeoutSeconds) {
  pollfd p{fd, events, 0};
  int ready = ::poll(&p, 1, timeoutSeconds * 1000);
  if (ready < 0) return 0;
  if (ready == 0) {
    errno = ETIMEDOUT;
    return 0;
  }
  return p.revents;
}

}  // namespace

// A printer that stops reading fills the socket's buffers; a blocking send
// would then wait for ever, so each send takes only what fits now. A
// printer that has ended its side of the connection while the buffers are
// full has ended the job (an error stopped it): the data would never be
// read, and the send fails as on a closed connection.
ssize_t PrinterNetwork::sendBytes(int fd, const void* data, size_t length, int timeoutSeconds) {
  const short ready = waitFor(fd, POLLOUT | POLLRDHUP, timeoutSeconds);
  if (ready == 0) return -1;
  if (!(ready & POLLOUT)) {
    errno = EPIPE;
    return -1;
  }
  return ::send(fd, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
}

void PrinterNetwork::shutdownSending(int fd) { ::shutdown(fd, SHUT_WR); }

ssize_t PrinterNetwork::receiveBytes(int fd, void* data, size_t length, int timeoutSeconds) {
  if (waitFor(fd, POLLIN, timeoutSeconds) == 0) return -1;
  return ::recv(fd, data, length, 0);
}

void PrinterNetwork::closeSocket(int fd) { ::close(fd); }

void PrinterNetwork::sleepSeconds(unsigned seconds) { ::sleep(seconds); }

std::chrono::steady_clock::time_point PrinterNetwork::now() { return std::chrono::steady_clock::now(); }

PrinterNetwork& PrinterNetwork::system() {
  static PrinterNetwork real;
  return real;
}

}  // namespace tessel
