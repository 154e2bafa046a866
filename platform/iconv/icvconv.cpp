// icvconv: converts a file (or standard input) through one converter module,
// feeding the input and taking the output in chunks of chosen sizes, so the
// modules' resume paths (EINVAL, E2BIG) run as they would under iconv(1).
//
//   icvconv -f FROM -t TO [-i INPUT_CHUNK] [-o OUTPUT_CHUNK] [FILE]
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/iconv/icv_loader.h"

namespace {

// Reads the whole input into memory, then drives one converter in a loop that gives each call a
// window of input and an empty output buffer. What a call produced goes to standard output before
// its result is judged, and errno then decides whether the next window grows, returns to one chunk
// or the run ends. After the loop a reset and a flush finish the output.
const char* const kUsage = "usage: icvconv -f FROM -t TO [-i INPUT_CHUNK] [-o OUTPUT_CHUNK] [FILE]\n";

int fail(const std::string& message) {
  std::fprintf(stderr, "icvconv: %s\n", message.c_str());
  return 1;
}

// Leaves value untouched on failure. Zero is refused because a chunk of no bytes could never
// advance, and the upper limit is 1073741824. That limit also rejects "-1", which strtoull wraps
// to its largest value without setting errno.
bool parse_size(const char* text, std::size_t& value) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (errno || end == text || *end || v == 0 || v > (1u << 30)) return false;
  value = static_cast<std::size_t>(v);
  return true;
}

bool read_all(std::FILE* f, std::vector<char>& data) {
  char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + n);
  // fread returns 0 both at end of file and on an error, so only ferror tells them apart.
  return !std::ferror(f);
}

bool emit(const char* begin, const char* end) {
  const std::size_t n = static_cast<std::size_t>(end - begin);
  return n == 0 || std::fwrite(begin, 1, n, stdout) == n;
}

}  // namespace

int main(int argc, char** argv) {
  std::string from, to;
  std::size_t inChunk = 65536, outChunk = 65536;
  int opt;
  while ((opt = getopt(argc, argv, "f:t:i:o:")) != -1) {
    switch (opt) {
      case 'f': from = optarg; break;
      case 't': to = optarg; break;
      case 'i':
        if (!parse_size(optarg, inChunk)) return fail("bad input chunk size: " + std::string(optarg));
        break;
      case 'o':
        if (!parse_size(optarg, outChunk)) return fail("bad output chunk size: " + std::string(optarg));
        break;
      default: std::fputs(kUsage, stderr); return 1;
    }
  }
  if (from.empty() || to.empty() || argc - optind > 1) {
    std::fputs(kUsage, stderr);
    return 1;
  }

  std::vector<char> data;
  if (optind < argc) {
    std::FILE* f = std::fopen(argv[optind], "rb");
    if (!f) return fail(std::string(argv[optind]) + ": " + std::strerror(errno));
    const bool ok = read_all(f, data);
    std::fclose(f);
    if (!ok) return fail(std::string(argv[optind]) + ": read error");
  } else if (!read_all(stdin, data)) {
    return fail("read error on standard input");
  }

  std::string error;
  auto conv = icvload::Converter::open(from, to, error);
  if (!conv) return fail(error);

  std::vector<char> out(outChunk);
  const std::size_t total = data.size();
  std::size_t pos = 0, extra = 0;
  while (pos < total) {
    // Without extra the window is one chunk, cut off at the end of the data.
    const std::size_t end = pos + std::min(total - pos, inChunk + extra);
    char* in = data.data() + pos;
    std::size_t inLeft = end - pos;
    char* o = out.data();
    std::size_t oLeft = out.size();
    const std::size_t rc = conv->convert(&in, &inLeft, &o, &oLeft);
    // Saved at once, since the fwrite inside emit may change errno.
    const int err = errno;
    if (!emit(out.data(), o)) return fail("write error");
    const std::size_t next = static_cast<std::size_t>(in - data.data());
    // Output alone counts as progress: a call may write bytes without consuming input.
    const bool progress = next != pos || o != out.data();
    if (rc == static_cast<std::size_t>(-1)) {
      if (err == EILSEQ) return fail("invalid input at byte " + std::to_string(next));
      if (err == EINVAL) {
        if (end == total) return fail("incomplete character at end of input");
        // With chunks of 4 and a character in bytes 3 to 5, the first window ends at 4 and next is
        // 3. So extra becomes 1 and the next window covers bytes 3 to 7. If nothing at all is
        // consumed, the window gains a chunk each round until the character fits or the data ends.
        extra = end - next;  // the next window runs one chunk past this one
      } else if (err == E2BIG) {
        if (!progress) return fail("output chunk too small for one character");
        extra = 0;
      } else {
        return fail(std::strerror(err));
      }
    } else {
      if (!progress && next < end) return fail("converter made no progress");
      extra = 0;
    }
    pos = next;
  }
  // Runs for empty input too, where the loop is skipped.
  char* o = out.data();
  std::size_t oLeft = out.size();
  if (conv->reset(&o, &oLeft) == static_cast<std::size_t>(-1)) return fail(std::strerror(errno));
  // stdout is buffered, so a failed write may first show at the flush.
  if (!emit(out.data(), o) || std::fflush(stdout) != 0) return fail("write error");
  return 0;
}
