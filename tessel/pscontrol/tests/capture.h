// A printer stream in memory for the operation tests: it records what is
// written (and each reopen) and answers reads from a scripted text.
#ifndef TESSEL_PSCONTROL_TESTS_CAPTURE_H
#define TESSEL_PSCONTROL_TESTS_CAPTURE_H

#include <string>

#include "tessel/drivers/datastream.h"

class CaptureStream : public tessel::RWDataStream {
 public:
  std::string written;
  std::string answer;
  size_t answerPos = 0;
  int reopens = 0;

  int read() override { return answerPos < answer.size() ? static_cast<unsigned char>(answer[answerPos++]) : -1; }
  int peek() override { return answerPos < answer.size() ? static_cast<unsigned char>(answer[answerPos]) : -1; }
  void write(unsigned char byte) override { written += static_cast<char>(byte); }
  void write(const unsigned char* data, unsigned length) override {
    written.append(reinterpret_cast<const char*>(data), length);
  }
  void reopen() override {
    written += "<reopen>";
    ++reopens;
  }
};

#endif
