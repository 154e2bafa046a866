// libFuzzer target over the printer channel's answer reader: arbitrary
// bytes as what a printer sends back, in blocks of sizes the input chooses,
// read as the properties answer and then to the end, with and without the
// Ctrl-D end of answer.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tessel/drivers/network.h"
#include "tessel/drivers/tcpipprinter.h"
#include "tessel/pscontrol/psops.h"

using namespace tessel;

namespace {

// A printer that answers with the input: the first byte picks the end of
// answer (bit 0) and the block size (the rest); the peer closes at the end.
class AnsweringNetwork : public PrinterNetwork {
 public:
  AnsweringNetwork(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool lookup(const char*, in_addr*) override { return false; }
  int openSocket() override { return 100; }
  int connectSocket(int, const sockaddr_in&) override { return 0; }
  ssize_t sendBytes(int, const void*, size_t length) override { return static_cast<ssize_t>(length); }
  ssize_t receiveBytes(int, void* out, size_t length, int) override {
    if (at_ >= size_) return 0;
    size_t block = 1 + (reads_++ * 7 + blockSeed_) % 1500;
    if (block > length) block = length;
    if (block > size_ - at_) block = size_ - at_;
    std::memcpy(out, data_ + at_, block);
    at_ += block;
    return static_cast<ssize_t>(block);
  }
  void closeSocket(int) override {}
  void sleepSeconds(unsigned) override {}
  std::chrono::steady_clock::time_point now() override { return {}; }
  void setBlockSeed(unsigned seed) { blockSeed_ = seed; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  unsigned reads_ = 0;
  unsigned blockSeed_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  AnsweringNetwork net(data + 1, size - 1);
  net.setBlockSeed(data[0] >> 1);
  try {
    TCPIPPrinter printer(data[0] & 1, "10.1.2.3", 9100, 1, net);
    try {
      GetProperties(&printer, nullptr);
    } catch (const BasicDataStream::error&) {
    }
    while (printer.peek() >= 0 && printer.read() >= 0) {
    }
  } catch (const BasicDataStream::error&) {
  }
  return 0;
}
