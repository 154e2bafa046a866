// encode_file: a file through one of the printer encoders to standard
// output, the way the downloads send it: a FileReader under the encoder, its
// bytes collected in 64 KiB blocks. Started by the encoder benchmark beside
// the other tools, as a program like them.
// Usage: encode_file a85|pfb FILE
#include <cstdio>
#include <cstring>
#include <vector>

#include "tessel/drivers/streams.h"

using namespace tessel;

namespace {

int copyOut(RODataStream& in) {
  std::vector<unsigned char> block(65536);
  std::size_t used = 0;
  for (int c; (c = in.read()) >= 0;) {
    block[used++] = static_cast<unsigned char>(c);
    if (used == block.size()) {
      if (std::fwrite(block.data(), 1, used, stdout) != used) return 1;
      used = 0;
    }
  }
  if (used && std::fwrite(block.data(), 1, used, stdout) != used) return 1;
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "a85") != 0 && std::strcmp(argv[1], "pfb") != 0)) {
    std::fprintf(stderr, "usage: %s a85|pfb FILE\n", argv[0]);
    return 2;
  }
  try {
    FileReader source{filename(argv[2])};
    if (std::strcmp(argv[1], "a85") == 0) {
      Ascii85Encoder encoded(&source);
      return copyOut(encoded);
    }
    BinaryToAscii text(&source);
    return copyOut(text);
  } catch (const BasicDataStream::error& e) {
    std::fprintf(stderr, "%s: %s\n", argv[2], e.text.c_str());
  } catch (const PError& e) {
    std::fprintf(stderr, "%s: %s\n", argv[2], e.text.c_str());
  }
  return 1;
}
