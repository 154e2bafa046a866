// Mapping of the input tables and reading of the user dictionary.
//
// eucinput.usr: lines of at most 79 bytes, '#' lines skipped; fields end
// with ':' (a field without its ':' does not count):
//   hhhh:TSANG:ITIEN:TELE:
// hhhh is a plane-16 character (committed as 8E B0 hh hh).
#include "mrv/zh_TW/tables.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

#include "kit/regular_file.h"
#include "kit/root.h"
#include "mrv/zh_TW/builtin.h"
#include "mrv/zh_TW/messages.h"

namespace mrv_zh {
namespace {

// In the order of TableFile, since cm_init uses one index for both the suffix and the table slot.
constexpr const char* kSuffixes[kTableFiles] = {"x0", "x1", "x2", "x3", "x4", "x5", "x6", "x71", "x72"};
constexpr size_t kMaxUserEntries = 8900;
constexpr size_t kMaxUserLine = 79;

// Lower-case digits only: a dictionary line starting "21A4" is refused, "21a4" is taken.
bool hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool MappedTable::map(const std::string& path) {
  // Releasing the old mapping first lets a table be mapped again without leaking, and means a
  // failure below leaves it empty: present() is false and value() refuses each index.
  unmap();
  int fd = kit::openRegularFile(path.c_str());
  if (fd < 0) {
    cm_messagef("Failed to open %s", path.c_str());
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    cm_messagef("Failed to stat %s", path.c_str());
    ::close(fd);
    return false;
  }
  size_t size = static_cast<size_t>(st.st_size);
  // mmap rejects a length of zero, so an empty file goes straight to the failure branch. The
  // mapping outlives the descriptor, which can be closed at once.
  void* p = size ? mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
  ::close(fd);
  if (p == MAP_FAILED) {
    cm_messagef("Failed to mmap %s", path.c_str());
    return false;
  }
  data_ = static_cast<const uint8_t*>(p);
  size_ = size;
  return true;
}

// MappedTable has no destructor and its copies share one mapping, so exactly one holder must call
// this. Calling it again on the same object does nothing.
void MappedTable::unmap() {
  if (data_) munmap(const_cast<uint8_t*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
}

InputTables& tables() {
  static InputTables t;
  return t;
}

void set_itien(UserEntry* e, const std::string& itien) {
  e->itien = upper(itien);
  e->chuyin.clear();
  e->chuyin_ok = true;
  for (char k : e->itien) {
    char c = it_to_cy(k);
    // A key without a counterpart adds a NUL, which keeps chuyin as long as itien; chuyin_ok tells
    // that the form is unusable.
    if (!c) e->chuyin_ok = false;
    e->chuyin += c;
  }
}

size_t read_usr_dict(std::FILE* f, std::vector<UserEntry>* entries) {
  entries->clear();
  char buf[512];
  while (std::fgets(buf, sizeof buf, f) && entries->size() < kMaxUserEntries) {
    size_t len = std::strlen(buf);
    bool whole = len > 0 && buf[len - 1] == '\n';
    // A last line without a newline also comes here and is dropped.
    if (!whole) {
      // An overlong line: skip the rest of it.
      int c;
      while ((c = std::fgetc(f)) != EOF && c != '\n') {
      }
      continue;
    }
    buf[--len] = '\0';
    if (len > kMaxUserLine || buf[0] == '#') continue;
    std::vector<std::string> fields;
    std::string line(buf);
    size_t start = 0, colon;
    // Only text closed by a ':' becomes a field: "2123:X:Y:9999" gives three, and 9999 is lost.
    while ((colon = line.find(':', start)) != std::string::npos) {
      fields.push_back(line.substr(start, colon - start));
      start = colon + 1;
    }
    if (fields.empty() || fields[0].size() != 4) continue;
    bool hex = true;
    for (char c : fields[0]) hex = hex && hex_digit(c);
    if (!hex) continue;
    // Missing fields become empty strings and extra ones are cut off, so the indexes 1 to 3 below
    // exist.
    fields.resize(4);
    if (fields[1].size() > 5 || fields[2].size() > 5 || fields[3].size() > 5) continue;
    UserEntry e;
    // Four checked hex digits cannot make stoul throw, and the value fits two bytes: "21a4" is
    // stored as 0x21, 0xA4.
    unsigned v = static_cast<unsigned>(std::stoul(fields[0], nullptr, 16));
    e.code[0] = static_cast<uint8_t>(v >> 8);
    e.code[1] = static_cast<uint8_t>(v);
    e.tsangchieh = upper(fields[1]);
    set_itien(&e, fields[2]);
    e.telecode = fields[3];
    entries->push_back(e);
  }
  return entries->size();
}

void cm_init() {
  InputTables& t = tables();
  const std::string dir = kit::rooted("/usr/lib/mrv/zh_TW");
  for (int i = 0; i < kTableFiles; ++i) {
    // map has already reported its reason; this adds the table's name, and the loop goes on so
    // that one bad file does not stop the others.
    if (!t.file[i].map(dir + "/eucinput." + kSuffixes[i]))
      cm_messagef("Failed to open eucinput.%s", kSuffixes[i]);
  }
  // The flag is set only once the file has opened, so a missing dictionary is looked for again at
  // the next call. cm_dest keeps the entries, and they are not read twice.
  if (!t.user_loaded) {
    if (std::FILE* f = kit::fopenRegularFile((dir + "/eucinput.usr").c_str())) {
      read_usr_dict(f, &t.user);
      std::fclose(f);
      t.user_loaded = true;
    }
  }
}

void cm_dest() {
  for (MappedTable& m : tables().file) m.unmap();
}

}  // namespace mrv_zh
