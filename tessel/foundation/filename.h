// filename: a path split into directory (empty or ending in "/"), base name
// and extension, with the free splitting functions and the colon-separated
// search path splitter.
#ifndef TESSEL_FOUNDATION_FILENAME_H
#define TESSEL_FOUNDATION_FILENAME_H

#include "tessel/foundation/charstring.h"
#include "tessel/foundation/list.h"

namespace tessel {

class filename {
 public:
  // Special names: the current directory, the temporary directory, a fresh
  // temporary file.
  enum sname { currentdir = 0, tempdir = 1, tempfile = 2 };

  // A failed access to the named file: a heap copy of the full name and the
  // errno value.
  class xfileaccess {
   public:
    xfileaccess(const char* name, int error);
    xfileaccess(const xfileaccess& other);
    xfileaccess& operator=(const xfileaccess& other);
    ~xfileaccess();
    char* name;
    int error;
  };

  filename() = default;
  explicit filename(const char* text);
  explicit filename(const string& text);
  // currentdir: the working directory followed by "/"; tempdir: "TMP" or
  // "/tmp"; tempfile: a new file created exclusively in that directory (it
  // exists afterwards and is the caller's to remove). Throws xfileaccess
  // when the directory cannot be had.
  explicit filename(sname which);

  filename& operator=(const char* text);
  filename& operator=(const string& text);

  string full() const;
  string base() const;
  string path() const { return path_; }
  string file() const { return file_; }
  string ext() const { return ext_; }
  string canonical() const;

  void setpath(const char* p);
  void setpath(const string& p);
  void setbase(const char* b);
  void setbase(const string& b);
  void setfile(const char* f) { file_ = f; }
  void setfile(const string& f) { file_ = f; }
  void setext(const char* e) { ext_ = e; }
  void setext(const string& e) { ext_ = e; }

  bool exists() const;
  // 0 fifo, 1 character device, 2 directory, 3 block device, 4 regular file,
  // -1 any other kind; throws xfileaccess when stat fails.
  int type() const;
  void remove();

 private:
  void split(const string& text);

  string path_;
  string file_;
  string ext_;
};

string getpath(const string& s);
string getfile(const string& s);
string getext(const string& s);

// Splits a colon-separated list into out. Double quotes protect colons, \"
// stands for a double quote; a trailing colon gives no element.
void SplitColonSeparatedPath(const char* text, list<string>* out);

}  // namespace tessel

#endif
