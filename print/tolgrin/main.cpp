// tolgrin: prints GBK text on PostScript printers, as TrueType outlines
// (default) or 24-dot bitmaps (-B). It runs in place of penvraps, which
// hands GBK jobs over to it, and reads the same command line.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/root.h"
#include "print/common/pcf.h"
#include "print/common/sink.h"
#include "print/tolgrin/bitmap_writer.h"
#include "print/tolgrin/outline_writer.h"
#include "print/tolgrin/settings.h"
#include "print/tolgrin/ttf_outline.h"

namespace {

// Started by penvraps through exec, this process itself bears its name.
bool frontFilterRunning() {
  const int status = std::system(
      "/usr/bin/ps -ef | /usr/bin/grep '\\<penvraps\\>' | /usr/bin/grep -v grep >/dev/null");
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const char* const kTypefaces[] = {"songti.ttf", "fangsongti.ttf", "kaiti.ttf", "heiti.ttf"};

// Opens the operand, or takes standard input; a pipe or other input that
// cannot be rewound is read in the standard-input manner.
std::FILE* openInput(tolgrin::Settings* s, size_t* size) {
  *size = 0;
  if (s->operand == nullptr) {
    s->stdinFlag = 1;
    return stdin;
  }
  std::FILE* in = std::fopen(s->operand, "r");
  if (in == nullptr) {
    std::fprintf(stderr, "can not access file: %s\n", s->operand);
    tolgrin::usage(stderr);
    std::exit(0);
  }
  struct stat st;
  if (::fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode)) {
    *size = static_cast<size_t>(st.st_size);
  } else {
    s->stdinFlag = 1;
  }
  return in;
}

}  // namespace

int main(int argc, char** argv) {
  if (!frontFilterRunning()) {
    std::fputs("Sorry, it can not execute.\n", stderr);
    return 1;
  }
  tolgrin::Settings settings;
  if (!tolgrin::read_options(argc, argv, &settings, stderr)) {
    tolgrin::usage(stderr);
    return 0;
  }
  // Outline pages run to megabytes: write them in large blocks.
  static char outputBuffer[1 << 20];
  std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  pfont::FileSink out(stdout);

  if (!settings.bitmap_flag) {
    const std::string font =
        kit::rooted("/usr/ventwin/lib/locale/zh.GBK/X11/fonts/TrueType/") +
        kTypefaces[settings.font_style];
    struct stat st;
    if (::stat(font.c_str(), &st) != 0) {
      std::fprintf(stderr, "TrueType font:%s not available\n", font.c_str());
      return 0;
    }
    size_t size = 0;
    std::FILE* in = openInput(&settings, &size);
    // print_tt_file
    tolgrin::TrueTypeOutlines outlines;
    const int status = outlines.LoadSrcTTFFileInit(font.c_str());
    if (status != tolgrin::kLoaded) {
      std::fputs("Error in open TTF file.\n", stderr);
      return status;
    }
    tolgrin::OutlineWriter writer(out, settings, outlines);
    writer.send_to_ps(in, size, static_cast<int>(settings.char_size * 72));
    std::fflush(stdout);
    return 0;
  }

  pfont::PcfBuildPolicy policy;
  policy.planeMask = 0xF;
  policy.reportOutsideEncoding = true;
  pfont::GlyphPlanes planes(policy);
  const std::string bitmapFont =
      kit::rooted("/usr/ventwin/lib/locale/zh.GBK/X11/fonts/75dpi/gbksong24.pcf.Z");
  struct stat st;
  if (::stat(bitmapFont.c_str(), &st) != 0) {
    std::fprintf(stderr, "no GBK bitmap font avaible:\n %s\n", bitmapFont.c_str());
    return 0;
  }
  planes.setFontPath(1, bitmapFont.c_str());
  size_t size = 0;
  std::FILE* in = openInput(&settings, &size);
  tolgrin::BitmapWriter writer(out, settings, planes);
  writer.print_file(in, size);
  std::fflush(stdout);
  return 0;
}
