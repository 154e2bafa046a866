// Files in the user's home directory: the browser's bookmark file, seeded
// from the locale's template, and the mailcap lines (RFC 1524) that hand
// audio and video types to the TV viewer when its package is installed.
// Files are created exclusively and never through a symbolic link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <string>

#include "brovel/launcher.h"
#include "kit/root.h"

namespace {

constexpr const char* kMediaTypes[] = {
    "video/mpeg", "video/x-mpeg2", "video/quicktime", "video/x-msvideo", "audio/basic",
    "audio/x-wav",
};

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// "%s/%s" under HOME, where HOME "/" gives "/name".
std::string under_home(const char* home, const char* name) {
  return std::string(home) == "/" ? std::string("/") + name : std::string(home) + "/" + name;
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Reads `fd` to its end, handing each piece to `take(data, size)`; false
// on a read error or when `take` refuses a piece.
template <typename Take>
bool read_pieces(int fd, Take take) {
  char buffer[8192];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (!take(buffer, static_cast<std::size_t>(n))) return false;
  }
}

// Copies `in` to `out` to its end; false on a read or write error.
bool copy_all(int in, int out) {
  return read_pieces(in, [out](const char* data, std::size_t size) { return write_all(out, data, size); });
}

bool read_all(int fd, std::string* text) {
  return read_pieces(fd, [text](const char* data, std::size_t size) {
    text->append(data, size);
    return true;
  });
}

// True when some white-space separated word of `text` begins with `type`.
bool has_word_starting_with(const std::string& text, const std::string& type) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const std::size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start && text.compare(start, type.size(), type) == 0 && i - start >= type.size()) {
      return true;
    }
  }
  return false;
}

// The user's HOME; null, with the warning given, when it is not set.
const char* home_or_warning() {
  const char* home = std::getenv("HOME");
  if (home == nullptr) {
    errno = 0;
    Warning("HOME", kMsgEnvNotSet, "environment variable not set");
  }
  return home;
}

std::string mailcap_line(const char* type) {
  return std::string(type) + ";/opt/VRNLgltv/bin/glimtv %s >/dev/null\n";
}

}  // namespace

void GetBookmarkFile(const char* home, const char* lang) {
  const char* user_home = home_or_warning();
  if (user_home == nullptr) return;
  const std::string dir = under_home(user_home, ".brovel");
  const std::string bookmarks = dir + "/bookmarks.html";
  if (exists(bookmarks)) return;

  if (!exists(dir)) {
    if (mkdir(dir.c_str(), 0700) != 0) {
      Warning(dir.c_str(), kMsgNotCreated, "not created");
    } else if (chmod(dir.c_str(), 0700) != 0) {
      Warning(dir.c_str(), kMsgModeNotSet, "access permission mode not set");
    }
  }

  const std::string tmpl = std::string(home) + "/lib/locale/" + lang + "/brovel/bookmark.htm";
  const int in = open(tmpl.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    Warning(tmpl.c_str(), kMsgNotAccessable, "not accessable");
    return;
  }
  const int out =
      open(bookmarks.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    Warning(bookmarks.c_str(), kMsgNotCreated, "not created");
    close(in);
    return;
  }
  const bool copied = copy_all(in, out);
  if (!copied) {
    // A partial copy would count as the user's file on every later start.
    Warning(bookmarks.c_str(), kMsgNotCreated, "not created");
    unlink(bookmarks.c_str());
  }
  if (close(in) != 0) Warning(tmpl.c_str(), kMsgNotClosed, "not closed");
  if (close(out) != 0) Warning(bookmarks.c_str(), kMsgNotClosed, "not closed");
  if (copied && chmod(bookmarks.c_str(), 0600) != 0) {
    Warning(bookmarks.c_str(), kMsgModeNotSet, "access permission mode not set");
  }
}

void GetGlimTV() {
  if (!exists(kit::rooted("/var/sadm/pkg/VRNLgltvr"))) return;
  const char* user_home = home_or_warning();
  if (user_home == nullptr) return;
  const std::string mailcap = under_home(user_home, ".mailcap");

  if (!exists(mailcap)) {
    const int fd =
        open(mailcap.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      Warning(mailcap.c_str(), kMsgNotCreated, "not created");
      return;
    }
    std::string lines;
    for (const char* type : kMediaTypes) lines += mailcap_line(type);
    if (!write_all(fd, lines.data(), lines.size())) {
      Warning(mailcap.c_str(), kMsgNotCreated, "not created");
    }
    if (close(fd) != 0) Warning(mailcap.c_str(), kMsgNotClosed, "not closed");
    return;
  }

  const int fd = open(mailcap.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    Warning(mailcap.c_str(), kMsgNotCreated, "not created");
    return;
  }
  std::string text;
  if (!read_all(fd, &text)) {
    Warning(mailcap.c_str(), kMsgNotAccessable, "not accessable");
    close(fd);
    return;
  }
  std::string missing;
  for (const char* type : kMediaTypes) {
    if (!has_word_starting_with(text, type)) missing += mailcap_line(type);
  }
  // Appended lines start on a line of their own.
  if (!missing.empty() && !text.empty() && text.back() != '\n') missing.insert(0, "\n");
  if (!missing.empty() && !write_all(fd, missing.data(), missing.size())) {
    Warning(mailcap.c_str(), kMsgNotCreated, "not created");
  }
  if (close(fd) != 0) Warning(mailcap.c_str(), kMsgNotClosed, "not closed");
}
