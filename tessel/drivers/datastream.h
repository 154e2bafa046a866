// The byte streams between the printer channel, files, memory and the
// encoders: a readable half (read/peek, -1 at the end), a writable half
// (single bytes and blocks, reopen) and their combination. The one
// exception of the family is BasicDataStream::error with a code and a text.
#ifndef TESSEL_DRIVERS_DATASTREAM_H
#define TESSEL_DRIVERS_DATASTREAM_H

#include "tessel/foundation/charstring.h"

namespace tessel {

class BasicDataStream {
 public:
  // Codes: 1 printer not found, 2 invalid name (or peek unsupported),
  // 3 could not connect, 4 connect error (or file error), 5 write error
  // (or reading a null memory block), 6 write after EOF, 7 read error.
  struct error {
    int code;
    string text;
  };

  virtual ~BasicDataStream() = default;
};

// Each half has its own BasicDataStream base, so a combined stream can be
// handed to write-only code as its WODataStream part.
class RODataStream : public BasicDataStream {
 public:
  // The next byte 0..255, consumed; -1 at the end of the data.
  virtual int read() = 0;
  // The same byte without consuming it.
  virtual int peek() = 0;
};

class WODataStream : public BasicDataStream {
 public:
  virtual void write(unsigned char byte) = 0;
  virtual void write(const unsigned char* data, unsigned length) = 0;
  // Ends the current job and starts a new one.
  virtual void reopen() = 0;
};

// Writes a C text without its NUL through the block write.
void writeText(WODataStream& out, const char* text);

class RWDataStream : public RODataStream, public WODataStream {};

}  // namespace tessel

#endif
