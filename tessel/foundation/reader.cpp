// reader and linereader: buffered byte and line input from a file.
#include "tessel/foundation/reader.h"

#include <new>
#include <vector>

namespace tessel {

void reader::allocateBuffer() {
  buf_ = new (std::nothrow) unsigned char[bufferSize];
  if (buf_ == nullptr) throw file::fileerror{5, string("Not enough memory for the reader buffer")};
}

reader::reader() { allocateBuffer(); }

reader::reader(const filename& name) : source_(name, file::readonly) { allocateBuffer(); }

reader::reader(const char* name) : source_(filename(name), file::readonly) { allocateBuffer(); }

reader::reader(const file& source) : source_(source) { allocateBuffer(); }

reader::reader(const reader& other) {
  allocateBuffer();
  // A copy of a closed reader is closed too: there is no name to open again.
  if (other.source_.isopen()) source_.assign(other.source_.name(), file::readonly);
}

reader::~reader() { delete[] buf_; }

void reader::close() {
  source_.close();
  pos_ = count_ = consumed_ = 0;
}

void reader::reopen(const filename& name) {
  if (source_.isopen()) close();
  source_.assign(name, file::readonly);
}

reader& reader::assign(const filename& name) {
  reopen(name);
  return *this;
}

reader& reader::assign(const char* name) {
  reopen(filename(name));
  return *this;
}

reader& reader::assign(const file& source) {
  filename name = source.name();
  reopen(name);
  return *this;
}

reader& reader::assign(const reader& other) {
  if (&other != this) assign(other.source_);
  return *this;
}

int reader::nextchar(int take) {
  if (pos_ == count_) {
    count_ = static_cast<int>(source_.blockread(buf_, bufferSize));
    pos_ = 0;
  }
  if (count_ == 0) return -1;
  if (!take) return buf_[pos_];
  ++consumed_;
  return buf_[pos_++];
}

linereader::~linereader() = default;

void linereader::close() {
  reader::close();
  line_ = 0;
}

linereader& linereader::assign(const filename& name) {
  reader::assign(name);
  return *this;
}

linereader& linereader::assign(const char* name) {
  reader::assign(name);
  return *this;
}

linereader& linereader::assign(const file& source) {
  reader::assign(source);
  return *this;
}

linereader& linereader::assign(const linereader& other) {
  reader::assign(other);
  return *this;
}

// The line collects in a growing byte array and becomes a string once, so a
// long line costs time linear in its length.
string linereader::readline() {
  std::vector<char> line;
  for (;;) {
    int c = nextchar(1);
    if (c == -1) break;
    if (c == '\r') {
      if (nextchar(0) == '\n') nextchar(1);
      ++line_;
      break;
    }
    if (c == '\n') {
      ++line_;
      break;
    }
    line.push_back(static_cast<char>(c));
  }
  // The counted constructor turns a NUL byte into 0x02.
  return string(static_cast<unsigned>(line.size()), line.data());
}

}  // namespace tessel
