// TCPIPPrinter: a PostScript printer over a raw TCP connection (one
// connection is one job). It announces each job with "%!", finds out once
// per printer name whether the printer ends its answers with Ctrl-D, and
// otherwise installs an error handler that prints the marker "<-eof->", so
// that the reader always sees where the printer's answer ends.
#ifndef TESSEL_DRIVERS_TCPIPPRINTER_H
#define TESSEL_DRIVERS_TCPIPPRINTER_H

#include <netinet/in.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "tessel/drivers/datastream.h"
#include "tessel/drivers/network.h"
#include "tessel/foundation/charstring.h"

namespace tessel {

// Where a pattern occurs in data: i + 1 for a whole match at i, -n when the
// data end inside the pattern after its first n bytes, 0 when neither.
int MatchString(const char* data, int length, const char* pattern, int patternLength);

// The write error of a printer that stopped reading (see writeStalled()).
extern const char kWriteStalledText[];
bool isStalledWrite(const BasicDataStream::error& e);

class TCPIPPrinter : public RWDataStream {
 public:
  static constexpr int kBufferSize = 1000;
  // How long a read waits for a silent printer before it fails.
  static constexpr int kReadTimeoutSeconds = 60;
  // How long a write waits for a printer that takes no more data.
  static constexpr int kWriteTimeoutSeconds = kReadTimeoutSeconds;
  // The bounds of one answer, everything read after the last write: a
  // printer that streams without end fails with error 7 as a silent one
  // does. The largest answer, the properties query, holds a line per font
  // (some 50 bytes); 16 MiB is room for hundreds of thousands of fonts, and
  // five minutes for a slow disk's font files.
  static constexpr long kAnswerLimitBytes = 16L << 20;
  static constexpr int kAnswerLimitSeconds = 300;

  TCPIPPrinter(const char* name, int port, int attempts,
               PrinterNetwork& network = PrinterNetwork::system());
  // With a known Ctrl-D answer: neither probes nor touches the cache.
  TCPIPPrinter(int ctrlD, const char* name, int port, int attempts,
               PrinterNetwork& network = PrinterNetwork::system());
  TCPIPPrinter(const TCPIPPrinter&) = delete;
  TCPIPPrinter& operator=(const TCPIPPrinter&) = delete;
  ~TCPIPPrinter() override;

  int read() override { return ReadPrim(1); }
  int peek() override { return ReadPrim(0); }
  void write(unsigned char byte) override;
  void write(const unsigned char* data, unsigned length) override;
  void reopen() override;

  void writeeof();
  void terminate();
  int CtrlDSupported() const { return ctrlD_; }

  // Ends the job as closing the connection does: the printer reads the
  // end of its input, finishes the job and ends its answer. Returns the
  // rest of the answer; a connection the printer reset ends it as a close
  // does. Nothing can be written after it until reopen().
  std::string endJob();
  // reopen() ends an open job this way first; this is that job's answer.
  const std::string& endedJobAnswer() const { return endedJobAnswer_; }
  // The last write failed because the printer took no data for the write
  // time-out: it stopped reading, so waiting for its answer is pointless.
  bool writeStalled() const { return writeStalled_; }
  // How many connections (jobs) this object has opened.
  unsigned long jobsStarted() const { return jobsStarted_; }

  // The one-entry cache of the last probed printer, shared by all threads.
  static string NameCached;
  static int CtrlDCached;
  static std::mutex CtrlDMutex;

 private:
  void start(const char* name, int port);
  void init(const char* name, int port);
  void connect();
  void ProbeCtrlD();
  int NextBlockCtrlD();
  int NextBlockNoCtrlD();
  int receiveBlock();
  void startAnswer();
  int ReadPrim(int advance);
  [[noreturn]] void writeFailed(int failure);
  void closeSocket();

  PrinterNetwork& net_;
  int socket_ = -1;
  sockaddr_in address_{};
  string name_;
  int attempts_;
  int ctrlD_ = 0;
  int endOfJob_ = 0;
  int inputEnded_ = 0;
  std::unique_ptr<unsigned char[]> buffer_;
  int readPos_ = 0;
  int bufferSize_ = kBufferSize;
  int bytesInBuffer_ = 0;
  int markerProgress_ = 0;
  // The job's end was sent (endJob); cleared by connect().
  bool sendingEnded_ = false;
  bool writeStalled_ = false;
  unsigned long jobsStarted_ = 0;
  std::string endedJobAnswer_;
  // The answer being read: open from the first read after a write.
  bool answerOpen_ = false;
  long answerBytes_ = 0;
  std::chrono::steady_clock::time_point answerStart_{};
};

}  // namespace tessel

#endif
