// TCPIPPrinter: name resolution, connection attempts, the Ctrl-D probe and
// its cache, the end-of-answer detection and the job epilogues.
#include "tessel/drivers/tcpipprinter.h"

#include <arpa/inet.h>
#include <errno.h>

#include <cstring>

namespace tessel {

namespace {

const char initPS[] = "%!\n";
// The first part gives the name made of the single byte 4 a procedure that prints "sane!", and the
// second part sends that byte. An interpreter that takes it as an ordinary name runs the
// procedure, so the answer holds no byte 4; ProbeCtrlD() looks for that byte alone.
const char ctrlDProbe[] = "<04> cvn {(sane!) print flush} def\n\004 flush";
// Keeps the previous handler and runs it first, so the marker follows the error text. A job
// stopped by an error never reaches the epilogue, and the marker from here ends its answer
// instead.
const char SetHandler[] =
    "errordict /handleerror get /.handleerror exch def errordict /handleerror "
    "{userdict /.handleerror get exec (<-eof->) print flush} put\n";
const char marker[] = "<-eof->";
// Must stay the length of marker without its terminating zero, since the matching across blocks
// counts with it.
constexpr int kMarkerLength = 7;
const char CtrlDEpilogue[] = "flush\n\004";
const char OtherEpilogue[] = "(<-eof->) print flush\n";

constexpr unsigned kAlreadyWaitSeconds = 180;
constexpr int kProbeReadSize = 100;

BasicDataStream::error streamError(int code, const char* text) {
  return BasicDataStream::error{code, string(text)};
}

}  // namespace

const char kWriteStalledText[] = "timed out writing to the printer socket";

// Error 5 also covers other write failures, so the text is what tells a stall apart; writeFailed()
// must go on throwing this same constant.
bool isStalledWrite(const BasicDataStream::error& e) {
  return e.code == 5 && std::strcmp(e.text.c_str(), kWriteStalledText) == 0;
}

string TCPIPPrinter::NameCached("");
int TCPIPPrinter::CtrlDCached = 0;
std::mutex TCPIPPrinter::CtrlDMutex;

void writeText(WODataStream& out, const char* text) {
  out.write(reinterpret_cast<const unsigned char*>(text), static_cast<unsigned>(std::strlen(text)));
}

// Takes the first position that fits, comparing only as many bytes as the data still has. For the
// 7-byte marker, "x<-eof->" gives 2 and "ab<-e" gives -3; empty data give 0.
int MatchString(const char* data, int length, const char* pattern, int patternLength) {
  for (int i = 0; i < length; ++i) {
    int n = length - i < patternLength ? length - i : patternLength;
    if (std::memcmp(data + i, pattern, static_cast<size_t>(n)) == 0)
      return n == patternLength ? i + 1 : -n;
  }
  return 0;
}

TCPIPPrinter::TCPIPPrinter(const char* name, int port, int attempts, PrinterNetwork& network)
    : net_(network), name_(name), attempts_(attempts) {
  try {
    start(name, port);
  } catch (...) {
    closeSocket();  // the destructor does not run for a failed constructor
    throw;
  }
}

// Name and flag are read and stored as a pair under the lock. Two threads may still probe the same
// printer at once, and the later one then overwrites the entry.
void TCPIPPrinter::start(const char* name, int port) {
  init(name, port);
  bool cached = false;
  {
    std::lock_guard<std::mutex> lock(CtrlDMutex);
    if (NameCached.compare(name_) == 0) {
      ctrlD_ = CtrlDCached;
      cached = true;
    }
  }
  if (!cached) {
    ProbeCtrlD();  // outside the lock: it talks to the printer
    std::lock_guard<std::mutex> lock(CtrlDMutex);
    NameCached = name_;
    CtrlDCached = ctrlD_;
  }
  // Comes after the probe, which replaces the connection: a handler sent earlier would have gone
  // to the discarded job.
  if (!ctrlD_) writeText(*this, SetHandler);
}

TCPIPPrinter::TCPIPPrinter(int ctrlD, const char* name, int port, int attempts,
                           PrinterNetwork& network)
    : net_(network), name_(name), attempts_(attempts), ctrlD_(ctrlD) {
  try {
    init(name, port);
    if (!ctrlD_) writeText(*this, SetHandler);
  } catch (...) {
    closeSocket();
    throw;
  }
}

TCPIPPrinter::~TCPIPPrinter() { terminate(); }

void TCPIPPrinter::init(const char* name, int port) {
  if (!name) throw streamError(2, "invalid printer name");
  address_.sin_family = AF_INET;
  address_.sin_port = htons(static_cast<uint16_t>(port));
  // A dotted address is parsed here and needs no name lookup.
  if (inet_aton(name, &address_.sin_addr) == 0 && !net_.lookup(name, &address_.sin_addr)) {
    string text("'");
    text.append(name).append("' not found");
    throw BasicDataStream::error{1, text};
  }
  buffer_.reset(new unsigned char[static_cast<size_t>(bufferSize_)]);
  connect();
}

// Each attempt uses a new socket. A refused or timed-out connection is tried again at once,
// EALREADY after a long pause, and other failures end the loop with error 4. Using up the attempts
// gives error 3.
void TCPIPPrinter::connect() {
  bool connected = false;
  for (int attempt = 0; attempt < attempts_ && !connected; ++attempt) {
    socket_ = net_.openSocket();
    if (socket_ < 0) throw streamError(4, "error connecting to the printer");
    if (net_.connectSocket(socket_, address_) == 0) {
      connected = true;
      break;
    }
    // Saved first, because closing the socket may change errno.
    int failure = errno;
    closeSocket();
    if (failure == EALREADY) net_.sleepSeconds(kAlreadyWaitSeconds);
    else if (failure != ETIMEDOUT && failure != ECONNREFUSED)
      throw streamError(4, "error connecting to the printer");
  }
  if (!connected) throw streamError(3, "could not connect to the printer");
  sendingEnded_ = writeStalled_ = false;
  // The probe's connection counts too: a constructor that probes leaves 2 here, one that finds the
  // name cached leaves 1.
  ++jobsStarted_;
  writeText(*this, initPS);
  // Half a marker from the previous connection must not be completed by bytes of this one.
  markerProgress_ = 0;
}

// Talks to the socket directly, so the state of the answer and of the end of input stays
// untouched. A failed or timed-out read counts as no Ctrl-D. The new connection keeps the probe's
// definition out of the real job.
void TCPIPPrinter::ProbeCtrlD() {
  net_.sendBytes(socket_, ctrlDProbe, sizeof ctrlDProbe - 1, kWriteTimeoutSeconds);
  unsigned char answer[kProbeReadSize];
  ssize_t got;
  do {
    got = net_.receiveBytes(socket_, answer, sizeof answer, kReadTimeoutSeconds);
  } while (got < 0 && errno == EINTR);
  ctrlD_ = got > 0 && std::memchr(answer, 0x04, static_cast<size_t>(got)) != nullptr;
  closeSocket();
  net_.sleepSeconds(1);
  connect();
}

// The clock starts at the first read after a write, so time the caller spends between the two is
// not counted.
void TCPIPPrinter::startAnswer() {
  answerOpen_ = true;
  answerBytes_ = 0;
  answerStart_ = net_.now();
}

// One block from the socket into the receive buffer; 0 ends the input.
// Each wait is cut to what is left of the answer's time.
int TCPIPPrinter::receiveBlock() {
  bytesInBuffer_ = 0;
  if (inputEnded_) return 0;
  if (!answerOpen_) startAnswer();
  ssize_t got;
  bool cut;
  // The time left is worked out again after an interrupted wait, so signals cannot stretch the
  // limit. After 250 seconds 50 are left: the wait is cut to 50, and running out then means the
  // whole answer was too slow, not just one silence.
  do {
    auto used = std::chrono::duration_cast<std::chrono::seconds>(net_.now() - answerStart_).count();
    long left = kAnswerLimitSeconds - static_cast<long>(used);
    if (left <= 0) throw streamError(7, "the printer's answer takes too long");
    cut = left < kReadTimeoutSeconds;
    got = net_.receiveBytes(socket_, buffer_.get(), static_cast<size_t>(bufferSize_),
                            cut ? static_cast<int>(left) : kReadTimeoutSeconds);
  } while (got < 0 && errno == EINTR);
  if (got < 0 && (errno == ECONNRESET || errno == EPIPE)) got = 0;
  if (got < 0) {
    if (errno == ETIMEDOUT && cut) throw streamError(7, "the printer's answer takes too long");
    if (errno == ETIMEDOUT) throw streamError(7, "timed out reading from the printer socket");
    throw streamError(7, "error reading from the printer socket");
  }
  // The printer closed its side, or reset the connection once it had said
  // what it had to say (a printer that ends the job on an error does): the
  // answer is complete.
  if (got == 0) {
    inputEnded_ = 1;
    return 0;
  }
  if (got > kAnswerLimitBytes - answerBytes_) {
    answerBytes_ = kAnswerLimitBytes;  // every later read of this answer fails too
    throw streamError(7, "the printer's answer is too long");
  }
  answerBytes_ += got;
  return static_cast<int>(got);
}

// Drops the Ctrl-D and whatever follows it in the block. When it is the first byte the block is
// empty, and ReadPrim() reports the end.
int TCPIPPrinter::NextBlockCtrlD() {
  int got = receiveBlock();
  if (got == 0) return 0;
  auto* end = static_cast<unsigned char*>(std::memchr(buffer_.get(), 0x04, static_cast<size_t>(got)));
  if (end) {
    inputEnded_ = 1;
    got = static_cast<int>(end - buffer_.get());
  }
  bytesInBuffer_ = got;
  return got;
}

// Unlike Ctrl-D, the marker stays in the data the reader gets.
int TCPIPPrinter::NextBlockNoCtrlD() {
  int got = receiveBlock();
  if (got == 0) return 0;
  bytesInBuffer_ = got;
  const char* data = reinterpret_cast<const char*>(buffer_.get());
  // The marker may be split over blocks. After a block ending in "<-e" the progress is 3, and the
  // next must begin with "of->"; if it holds only "o", the progress becomes 4. A match further in
  // does not continue the marker and resets it.
  if (markerProgress_ > 0) {
    int rest = kMarkerLength - markerProgress_;
    int m = MatchString(data, got, marker + markerProgress_, rest);
    if (m < 0 && -m == got) markerProgress_ += got;
    else if (m == 1) inputEnded_ = 1;
    else markerProgress_ = 0;
  }
  int m = MatchString(data, got, marker, kMarkerLength);
  if (m > 0) inputEnded_ = 1;
  else if (m < 0) markerProgress_ = -m;
  return got;
}

int TCPIPPrinter::ReadPrim(int advance) {
  while (readPos_ == bytesInBuffer_) {
    readPos_ = 0;
    if (ctrlD_) NextBlockCtrlD();
    else NextBlockNoCtrlD();
    // Both tests are needed: the last block can bring bytes together with the end, and those are
    // handed out first.
    if (bytesInBuffer_ == 0 && inputEnded_) return -1;
  }
  int byte = buffer_[static_cast<size_t>(readPos_)];
  if (advance) ++readPos_;
  return byte;
}

void TCPIPPrinter::write(unsigned char byte) { write(&byte, 1); }

// Each send waits at most the write time-out for room, so a printer that
// stops reading fails the write instead of blocking it for ever.
void TCPIPPrinter::write(const unsigned char* data, unsigned length) {
  if (endOfJob_) throw streamError(6, "no data can be written after EOF");
  // A write closes the current answer, so the next read starts with fresh time and size limits.
  answerOpen_ = false;
  unsigned sent = 0;
  while (sent < length) {
    ssize_t n = net_.sendBytes(socket_, data + sent, length - sent, kWriteTimeoutSeconds);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      // Does not return, so a negative count never reaches the addition below.
      writeFailed(errno);
    }
    sent += static_cast<unsigned>(n);
  }
}

void TCPIPPrinter::writeFailed(int failure) {
  if (failure == ETIMEDOUT) {
    writeStalled_ = true;
    throw streamError(5, kWriteStalledText);
  }
  throw streamError(5, "error writing to the socket");
}

// Only the sending direction is shut, so the answer can still be read to its end. A repeated call
// skips the shutdown, and read errors pass to the caller.
std::string TCPIPPrinter::endJob() {
  std::string answer;
  if (socket_ < 0) return answer;
  if (!sendingEnded_) {
    net_.shutdownSending(socket_);
    sendingEnded_ = true;
    endOfJob_ = 1;
  }
  for (;;) {
    int c = read();
    if (c < 0) break;
    answer += static_cast<char>(c);
  }
  return answer;
}

void TCPIPPrinter::writeeof() {
  if (endOfJob_) return;
  writeText(*this, ctrlD_ ? CtrlDEpilogue : OtherEpilogue);
  // Set after the epilogue, since write() refuses data once it is set.
  endOfJob_ = 1;
}

void TCPIPPrinter::reopen() {
  endedJobAnswer_.clear();
  // Skipped when the answer has already ended, the job's end was already sent, or the printer
  // stopped reading.
  if (socket_ >= 0 && !sendingEnded_ && !inputEnded_ && !writeStalled_) endedJobAnswer_ = endJob();
  closeSocket();
  // Must be cleared before connect(), which writes the "%!" line and would fail with error 6.
  inputEnded_ = endOfJob_ = 0;
  bytesInBuffer_ = readPos_ = 0;
  connect();
  if (!ctrlD_) writeText(*this, SetHandler);
}

void TCPIPPrinter::terminate() { closeSocket(); }

void TCPIPPrinter::closeSocket() {
  if (socket_ >= 0) net_.closeSocket(socket_);
  // Makes a second close harmless, as when the destructor follows terminate().
  socket_ = -1;
}

}  // namespace tessel
