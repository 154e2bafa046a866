// Damaged fonts through the whole road: fonts with bytes changed at random
// (from a fixed seed) are loaded, their names, glyph names and glyph array
// read and a Type 42 program written. Each either works or fails with one
// of the reader's or converter's codes; the sanitizer build checks that no
// read leaves the font.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tessel/truetype/cmap.h"
#include "tessel/truetype/tests/fontbuilder.h"
#include "tessel/tt2ps/type42.h"
#include "tessel/xman/xlat.h"

using namespace tessel;
using fixture::Bytes;
using fixture::FontBuilder;

namespace {

// A font with a Unicode format 4 and a format 2 subtable, and 'post'
// format 2 names: every parser has something to read.
std::string richFont() {
  Bytes cmap;
  cmap.u16(0).u16(2).u16(3).u16(1).u32(20).u16(3).u16(2).u32(52);
  cmap.u16(4).u16(32).u16(0).u16(4).u16(0).u16(0).u16(0);
  cmap.u16(0x42).u16(0xFFFF).u16(0).u16(0x41).u16(0xFFFF).u16(0x10000 - 0x40).u16(1).u16(0).u16(0);
  cmap.u16(2).u16(0).u16(0);
  for (int hi = 0; hi < 256; ++hi) cmap.u16(hi == 0x81 ? 8 : 0);
  cmap.u16(0x41).u16(2).u16(0).u16(2 + 8).u16(0x40).u16(1).u16(0).u16(2 + 4);
  cmap.u16(1).u16(2).u16(2);
  Bytes post;
  post.u32(0x00020000).raw(std::string(28, '\0')).u16(3).u16(0).u16(258).u16(259);
  post.u8(1).raw("A").u8(1).raw("B");
  FontBuilder b;
  b.set("cmap", cmap.data).set("post", post.data);
  return b.build();
}

TEST(DamagedFontsTest, RandomDamageNeverReadsOutside) {
  char tmpl[] = "/tmp/damaged_testXXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string path = dir + "/d.ttf";
  const char* tables = std::getenv("XLT_TABLE_DIR");
  XlatManager manager(tables ? tables : KIT_STAGE_DIR "/usr/dt/lib/fql/i386/tables");
  const std::string original = richFont();
  unsigned seed = 20010123;
  int loaded = 0, converted = 0;
  for (int round = 0; round < 400; ++round) {
    std::string bytes = original;
    const int changes = 1 + round % 4;
    for (int k = 0; k < changes; ++k) {
      seed = seed * 1103515245u + 12345u;
      const std::size_t at = (seed >> 8) % bytes.size();
      seed = seed * 1103515245u + 12345u;
      bytes[at] = static_cast<char>(seed >> 16);
    }
    if (round % 25 == 0) bytes.resize((seed >> 4) % bytes.size());  // truncated fonts too
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    try {
      TrueTypeFont font(path.c_str());
      ++loaded;
      const ByteView cmap = font.GetTableView(ttTagOf("cmap"));
      GlyphArray glyphs = getGlyphIndexArray(cmap, &manager);
      std::FILE* out = std::fopen("/dev/null", "wb");
      try {
        TrueType2Type42(font, kEncShiftJIS, &manager, out, 0, nullptr);
        ++converted;
      } catch (const TT2T42Error& e) {
        EXPECT_GE(e.code, 0);
        EXPECT_LE(e.code, 3);
      } catch (const TrueTypeFont::TT_ERROR& e) {
        EXPECT_TRUE(e.code == 4 || e.code == 8);
      }
      std::fclose(out);
    } catch (int code) {
      EXPECT_NE(std::string(TrueTypeFont::message(code)), "invalid error number");
    }
  }
  // The damage must leave enough fonts whole to reach the later readers.
  EXPECT_GT(loaded, 40) << converted;
  std::printf("%d of 400 damaged fonts loaded, %d converted\n", loaded, converted);
  EXPECT_GT(converted, 20) << loaded;
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
