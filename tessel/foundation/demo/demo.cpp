// tessel-demo: shows the foundation classes at work on built-in samples: a
// search path split into its directories, file names split into their
// parts, the CRC-32 of a text, and a text with mixed line ends read back
// line by line from a temporary file.
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "tessel/foundation/charstring.h"
#include "tessel/foundation/file.h"
#include "tessel/foundation/filename.h"
#include "tessel/foundation/list.h"
#include "tessel/foundation/reader.h"

using namespace tessel;

namespace {

const char kSearchPath[] = "/usr/lib/fql/cmaps:\"/opt/fonts:cid\"::~/cmaps:\\\"quoted";
const char* const kNames[] = {"/usr/openwin/lib/X11/fonts/TrueType/Kochi.ttf", "dir.d/file",
                              ".profile", ".."};
const char kText[] = "The quick brown fox jumps over the lazy dog";
const char kLines[] = "%!PS-AdobeFont-1.0: Sample\r\n%%Title: unix ending\nmac ending\rlast";

void showPath() {
  std::printf("SplitColonSeparatedPath(%s):\n", kSearchPath);
  list<string> dirs(1);
  SplitColonSeparatedPath(kSearchPath, &dirs);
  if (dirs.count() == 0) return;
  dirs.toFirst();
  int i = 0;
  do std::printf("  [%d] \"%s\"\n", i++, dirs.current().c_str());
  while (dirs.skipForward(1) == 1);
}

void showNames() {
  std::printf("\nfilename splitting:\n");
  for (const char* text : kNames) {
    filename f(text);
    std::printf("  %-48s path \"%s\" file \"%s\" ext \"%s\" base \"%s\"\n", text,
                f.path().c_str(), f.file().c_str(), f.ext().c_str(), f.base().c_str());
  }
}

void showCrc() {
  string text(kText);
  std::printf("\ncrc32(\"%s\") = 0x%08X\n", text.c_str(), static_cast<unsigned>(text.crc32()));
  std::printf("crc32(\"abc\") = 0x%08X\n", static_cast<unsigned>(crc32("abc", 3)));
}

void showLines() {
  filename temp(filename::tempfile);  // created exclusively; removed below
  {
    file out(temp, file::writeonly);
    out.blockwrite(const_cast<char*>(kLines), static_cast<unsigned>(std::strlen(kLines)));
  }
  std::printf("\nlinereader over %s (CR LF, LF, CR, no end):\n", temp.full().c_str());
  linereader in(temp);
  while (!in.atEnd()) {
    string line = in.readline();
    std::printf("  line end %d: \"%s\"\n", in.line(), line.c_str());
  }
  temp.remove();
}

}  // namespace

int main() {
  try {
    showPath();
    showNames();
    showCrc();
    showLines();
  } catch (const file::fileerror& e) {
    std::fprintf(stderr, "tessel-demo: file error %d: %s\n", e.code, e.text.c_str());
    return 1;
  } catch (const filename::xfileaccess& e) {
    std::fprintf(stderr, "tessel-demo: %s: %s\n", e.name, std::strerror(e.error));
    return 1;
  }
  return 0;
}
