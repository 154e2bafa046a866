// The outline mode's whole PostScript on fixed texts, against digests taken
// from an earlier build of the writer: a change that makes the writer faster
// must leave every byte as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "print/common/sink.h"
#include "print/tolgrin/outline_writer.h"
#include "print/tolgrin/settings.h"
#include "print/tolgrin/ttf_outline.h"

using namespace tolgrin;

namespace {

const std::string kFonts =
    std::string(KIT_STAGE_DIR) + "/usr/ventwin/lib/locale/zh.GBK/X11/fonts/TrueType/";

// GB 2312 hanzi (more kinds than the writer predefines, so many are drawn in
// place), GBK codes outside GB 2312 (most without a glyph in these fonts),
// ASCII words, tabs, backspaces, form feeds, and a lead byte at the very end.
std::string fixedText(int lines) {
  std::string text;
  std::uint32_t seed = 2026;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int l = 0; l < lines; ++l) {
    text += "Line " + std::to_string(l) + ":";
    for (int i = 0; i < 28; ++i) {
      const std::uint32_t kind = next(16);
      if (kind < 9) {
        text += static_cast<char>(0xB0 + next(39));
        text += static_cast<char>(0xA1 + next(94));
      } else if (kind < 11) {
        text += static_cast<char>(0x81 + next(32));
        text += static_cast<char>(0x40 + next(63));
      } else if (kind < 14) {
        text += static_cast<char>('a' + next(26));
      } else if (kind == 14) {
        text += next(2) ? '\t' : ' ';
      } else {
        text += next(4) ? ',' : '\b';
      }
    }
    text += l % 97 == 96 ? "\f" : "\n";
  }
  text += '\xC4';
  return text;
}

std::uint64_t fnv1a(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

struct GoldenCase {
  const char* font;
  bool rotate;
  int lineCount;
  bool fromStdin;
  std::size_t length;
  std::uint64_t digest;
};

TEST(TolgrinOutlineGolden, DocumentsAreUnchanged) {
  const std::string text = fixedText(400);
  const GoldenCase cases[] = {
      {"songti.ttf", false, 0, false, 10404100, 0xe6882c8107c7c06full},
      {"songti.ttf", true, 0, true, 11306620, 0x046295cf0dd0f407ull},
      {"heiti.ttf", false, 37, false, 7020774, 0x9a1eb5f194152da0ull},
      {"kaiti.ttf", false, 0, true, 11823423, 0x40e783eac6a385e8ull},
  };
  for (const GoldenCase& c : cases) {
    TrueTypeOutlines font;
    ASSERT_EQ(font.LoadSrcTTFFileInit((kFonts + c.font).c_str()), kLoaded) << c.font;
    Settings s;
    s.rotate_flag = c.rotate ? 1 : 0;
    s.line_cnt = c.lineCount;
    s.stdinFlag = c.fromStdin ? 1 : 0;
    std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    pfont::StringSink out;
    OutlineWriter writer(out, s, font);
    writer.send_to_ps(in, text.size(), static_cast<int>(s.char_size * 72));
    std::fclose(in);
    EXPECT_EQ(out.text.size(), c.length) << c.font;
    EXPECT_EQ(fnv1a(out.text), c.digest) << c.font;
  }
}

}  // namespace
