// file: a handle on an open file. Handles share a reference-counted FileRep
// that owns the descriptor and keeps separate read and write positions, so
// copies of a handle read and write at the same positions. The descriptor is
// moved to the record's position before every transfer.
#ifndef TESSEL_FOUNDATION_FILE_H
#define TESSEL_FOUNDATION_FILE_H

#include <atomic>

#include "tessel/foundation/charstring.h"
#include "tessel/foundation/filename.h"

namespace tessel {

class file;

struct FileRep {
  std::atomic<int> refcount;
  filename name;
  int fd;
  int mode;
  long readpos;
  long writepos;
};

class file {
 public:
  // Access chosen at opening; new files get the permission bits 0644.
  enum fileaccess { readonly = 0, readwrite = 1, writeonly = 2 };

  struct fileerror {
    int code;
    string text;
  };

  // The record every closed handle shares; built on first use, never freed.
  static FileRep* dummyFile();

  file();
  file(const filename& name, fileaccess access);
  file(const file& other);
  virtual ~file();

  file& operator=(const file& other) { return assign(other); }
  file& assign(const file& other);
  file& assign(const filename& name, fileaccess access);
  file& assign(const char* name, fileaccess access);

  // True when both handles share one record.
  virtual bool compare(const file& other) const { return rep_ == other.rep_; }
  bool isopen() const { return rep_->fd != -1; }

  filename name() const;
  long length() const;
  long readpos() const;
  long writepos() const;
  void setreadpos(long pos);
  void setwritepos(long pos);
  bool eof() const;
  void truncate(long size);
  void setmode(unsigned long mode);
  void close();

  unsigned blockread(void* buf, unsigned n);
  unsigned blockwrite(void* buf, unsigned n);

 private:
  void requireOpen() const;
  void share(FileRep* other);

  FileRep* rep_;
};

}  // namespace tessel

#endif
