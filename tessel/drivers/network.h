// The system calls of the printer channel behind one seam: name lookup,
// sockets, sleeping and the clock. Production code uses PrinterNetwork::system(); tests
// hand the channel a replacement that injects faults.
#ifndef TESSEL_DRIVERS_NETWORK_H
#define TESSEL_DRIVERS_NETWORK_H

#include <netinet/in.h>
#include <sys/types.h>

#include <chrono>

namespace tessel {

class PrinterNetwork {
 public:
  virtual ~PrinterNetwork() = default;

  // The IPv4 address of a host name; false when it has none.
  virtual bool lookup(const char* name, in_addr* address);
  // A new stream socket, or -1 with errno.
  virtual int openSocket();
  // 0, or -1 with errno.
  virtual int connectSocket(int fd, const sockaddr_in& address);
  // Bytes sent (as many as the socket takes now, at least one), or -1 with
  // errno; never raises SIGPIPE. A wait longer than timeoutSeconds for room
  // to send fails with ETIMEDOUT; a peer that ended its side while there is
  // no room fails it with EPIPE.
  virtual ssize_t sendBytes(int fd, const void* data, size_t length, int timeoutSeconds);
  // Ends the sending direction: the printer reads the end of the job.
  virtual void shutdownSending(int fd);
  // Bytes received (0 when the peer closed), or -1 with errno; a wait longer
  // than timeoutSeconds fails with ETIMEDOUT.
  virtual ssize_t receiveBytes(int fd, void* data, size_t length, int timeoutSeconds);
  virtual void closeSocket(int fd);
  virtual void sleepSeconds(unsigned seconds);
  // A monotonic clock.
  virtual std::chrono::steady_clock::time_point now();

  static PrinterNetwork& system();
};

}  // namespace tessel

#endif
