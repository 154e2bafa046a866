// A test stream on the STREAMS stand-in: a stream head on top (writes split
// where the test chooses, ioctls with data, everything that comes up is
// recorded), modules pushed and popped by name, and a driver stub at the
// bottom (records what comes down, acknowledges or refuses ioctls, turns
// TIOCSTI into upward data, injects terminal input).
#ifndef PLATFORM_STREAMS_HARNESS_H
#define PLATFORM_STREAMS_HARNESS_H

#include <set>
#include <string>
#include <vector>

#include "platform/streams/kernel.h"
#include "platform/streams/stream.h"

namespace streams {

// One message as it arrived at the head or the driver.
struct Message {
  int type = 0;
  std::string data;    // the bytes of every block (after the iocblk for ioctls)
  int blocks = 0;      // blocks in the message
  iocblk ioc{};        // for M_IOCTL, M_IOCACK, M_IOCNAK
  bool isIoctl() const { return type == M_IOCTL || type == M_IOCACK || type == M_IOCNAK; }
};

class Stream {
 public:
  Stream();
  ~Stream();
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // Pushes the registered module name; returns its open's result (the
  // module is not left on the stream when the open fails).
  int push(const std::string& name);
  // Calls the top module's open again on its queue, as a second push of the
  // same module on the same stream does.
  int reopen_top();
  void pop();
  std::size_t depth() const { return modules_.size(); }

  // Head: writes data down, one M_DATA message per chunk between the given
  // split offsets.
  void write(const std::string& data, const std::vector<std::size_t>& splits = {});
  // Head: sends an ioctl down with data in one continuation block (or none);
  // returns its id.
  unsigned ioctl(int cmd, const std::string& data);
  // Head: any prepared message down.
  void send_down(mblk_t* mp);

  // Driver: terminal input up, one M_DATA per chunk.
  void inject(const std::string& data, const std::vector<std::size_t>& splits = {});
  // Driver: any prepared message up.
  void send_up(mblk_t* mp);
  // Driver: refuse these ioctl commands with M_IOCNAK.
  std::set<int> refuse;

  std::vector<Message> up;    // arrived at the head
  std::vector<Message> down;  // arrived at the driver
  // False: head and driver keep no record of data messages, only count
  // their bytes (benchmarks, where recording would be timed as well).
  bool recording = true;
  std::size_t up_bytes = 0;    // M_DATA bytes at the head while not recording
  std::size_t down_bytes = 0;  // M_DATA bytes at the driver while not recording

  std::string up_data() const;    // the M_DATA bytes that arrived at the head
  std::string down_data() const;  // the M_DATA bytes that arrived at the driver
  std::vector<Message> up_of(int type) const;
  std::vector<Message> down_of(int type) const;
  void clear() {
    up.clear();
    down.clear();
  }

  queue_t* head_write() { return &head_[1]; }

 private:
  static int head_rput(queue_t* q, mblk_t* mp);
  static int head_wput(queue_t* q, mblk_t* mp);
  static int driver_wput(queue_t* q, mblk_t* mp);
  static int driver_rput(queue_t* q, mblk_t* mp);
  static Message record(mblk_t* mp);
  queue_t* below_top_read();

  queue_t head_[2];
  queue_t driver_[2];
  struct qinit headR_{}, headW_{}, driverR_{}, driverW_{};
  struct module_info headInfo_{};
  std::vector<queue_t*> modules_;  // each a pair [RD, WR], top first
};

// A message of type with the given bytes in one block (bypasses fault
// injection: it is the test's own message).
mblk_t* make_message(int type, const std::string& data);

}  // namespace streams

#endif
