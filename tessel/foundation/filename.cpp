// filename: splitting, joining, the special names and file-system queries.
#include "tessel/foundation/filename.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tessel {

// ---- free splitting functions ----

string getpath(const string& s) {
  // The slash stays with the directory: "dir.d/file" gives "dir.d/". Without a slash rfind gives
  // -1 and the path is empty.
  int slash = s.rfind('/');
  return slash < 0 ? string() : s.substr(0, static_cast<unsigned>(slash) + 1);
}

string getfile(const string& s) {
  // A lone ".." would otherwise be cut at its last dot into "." with an empty extension, and
  // base() could not put it together again.
  if (std::strcmp(s.c_str(), ".") == 0 || std::strcmp(s.c_str(), "..") == 0) return s;
  int slash = s.rfind('/');
  int dot = s.rfind('.');
  unsigned from = static_cast<unsigned>(slash + 1);
  // A dot before the file part belongs to a directory. In "dir.d/file" the slash is at 5 and the
  // dot at 3, so the whole "file" is the name. In ".profile" the dot is at 0, which gives an empty
  // name and the extension "profile".
  if (dot < slash + 1) return s.substr(from);
  return s.substr(from, static_cast<unsigned>(dot) - from);
}

string getext(const string& s) {
  int slash = s.rfind('/');
  int dot = s.rfind('.');
  // As in getfile, a dot left of the last slash does not start an extension.
  if (dot < 0 || dot < slash) return string();
  return s.substr(static_cast<unsigned>(dot) + 1);
}

// ---- xfileaccess ----

static char* duplicate(const char* text) {
  if (text == nullptr) text = "";
  std::size_t n = std::strlen(text) + 1;
  char* copy = new char[n];
  std::memcpy(copy, text, n);
  return copy;
}

// The name is copied because the exception outlives the buffers of the function that throws it.
filename::xfileaccess::xfileaccess(const char* n, int e) : name(duplicate(n)), error(e) {}

filename::xfileaccess::xfileaccess(const xfileaccess& other)
    : name(duplicate(other.name)), error(other.error) {}

filename::xfileaccess& filename::xfileaccess::operator=(const xfileaccess& other) {
  if (this != &other) {
    // The copy is made before the old name is deleted, so a failed allocation leaves this object
    // unchanged.
    char* copy = duplicate(other.name);
    delete[] name;
    name = copy;
    error = other.error;
  }
  return *this;
}

filename::xfileaccess::~xfileaccess() { delete[] name; }

// ---- special names ----

namespace {

const std::size_t kCwdBuffer = 1024;

// The working directory followed by "/". A directory name that does not fit
// the buffer is an error, never a truncated name.
string currentDirectory() {
  char buf[kCwdBuffer];
  if (::getcwd(buf, sizeof buf) == nullptr) throw filename::xfileaccess(".", errno);
  string dir(buf);
  dir.append('/');
  return dir;
}

string temporaryDirectory() {
  const char* tmp = std::getenv("TMP");
  return string(tmp != nullptr ? tmp : "/tmp");
}

// Creates a new empty file with a unique name in the temporary directory,
// exclusively, so no other process can slip in between naming and opening.
string createTemporaryFile() {
  string name = temporaryDirectory();
  if (name.length() == 0 || name(name.length() - 1) != '/') name.append('/');
  name.append("tsl");
  name.append("XXXXXX");
  std::size_t n = name.length();
  // mkstemp writes the unique name over the six X characters, so it needs a writable buffer, one
  // byte longer than the name for the NUL.
  char* templ = new char[n + 1];
  std::memcpy(templ, name.c_str(), n + 1);
  int fd = ::mkstemp(templ);
  // errno is saved at once, since the calls that follow may change it.
  int err = errno;
  if (fd < 0) {
    // The exception holds its own copy of the name, so the buffer can be freed before the throw.
    filename::xfileaccess failure(templ, err);
    delete[] templ;
    throw failure;
  }
  ::close(fd);
  string result(templ);
  delete[] templ;
  return result;
}

}  // namespace

filename::filename(sname which) {
  switch (which) {
    case currentdir:
      path_ = currentDirectory();
      break;
    case tempdir:
      path_ = temporaryDirectory();
      break;
    case tempfile:
      split(createTemporaryFile());
      break;
  }
}

// ---- splitting and joining ----

filename::filename(const char* text) { split(string(text)); }
filename::filename(const string& text) { split(text); }

filename& filename::operator=(const char* text) {
  split(string(text));
  return *this;
}

filename& filename::operator=(const string& text) {
  split(text);
  return *this;
}

// Each part is taken from the whole text. "/usr/Kochi.ttf" becomes "/usr/", "Kochi" and "ttf",
// which full() joins again.
void filename::split(const string& text) {
  path_ = getpath(text);
  file_ = getfile(text);
  ext_ = getext(text);
}

string filename::base() const {
  string b(file_);
  if (!ext_.empty()) {
    b.append('.');
    b.append(ext_);
  }
  return b;
}

// No separator is put in between: the slash has to be the last character of path_ already.
string filename::full() const {
  string f(path_);
  f.append(base());
  return f;
}

// Only makes the name absolute; "..", symbolic links and doubled slashes stay as they are. A
// relative name depends on the working directory at the time of the call, and looking that up can
// throw xfileaccess.
string filename::canonical() const {
  string c;
  if (!path_.empty() && path_(0u) == '/') {
    c = path_;
  } else {
    c = currentDirectory();
    c.append(path_);
  }
  c.append(base());
  return c;
}

void filename::setpath(const char* p) { setpath(string(p)); }

void filename::setpath(const string& p) {
  path_ = p;
  // "fonts" becomes "fonts/", but an empty path stays empty, since a slash would turn a relative
  // name into one under the root.
  if (!path_.empty() && path_(path_.length() - 1) != '/') path_.append('/');
}

void filename::setbase(const char* b) { setbase(string(b)); }

// A directory part in b is dropped and path_ stays as it was: "a/b.c" sets the name "b" and the
// extension "c".
void filename::setbase(const string& b) {
  file_ = getfile(b);
  ext_ = getext(b);
}

// ---- file-system queries ----

bool filename::exists() const {
  struct stat st;
  // stat follows symbolic links, so a link to a missing target counts as not existing, and so does
  // a name that stat cannot reach for lack of permission.
  return ::stat(full().c_str(), &st) == 0;
}

int filename::type() const {
  string name = full();
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) throw xfileaccess(name.c_str(), errno);
  if (S_ISFIFO(st.st_mode)) return 0;
  if (S_ISCHR(st.st_mode)) return 1;
  if (S_ISDIR(st.st_mode)) return 2;
  if (S_ISBLK(st.st_mode)) return 3;
  if (S_ISREG(st.st_mode)) return 4;
  return -1;
}

void filename::remove() {
  // Directories need rmdir, which only removes empty ones; other kinds go through unlink. A
  // missing file already throws here, in type().
  int kind = type();
  string name = full();
  int rc = kind == 2 ? ::rmdir(name.c_str()) : ::unlink(name.c_str());
  if (rc != 0) throw xfileaccess(name.c_str(), errno);
}

}  // namespace tessel
