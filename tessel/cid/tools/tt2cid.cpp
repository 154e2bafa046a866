// tt2cid: converts a TrueType font and a CMap to a CIDFontType 2 resource,
// and reads, writes and lists CMaps.
// Usage:
//   tt2cid font.ttf cmap output [table-path]   convert (exit 10 + error code)
//   tt2cid --read cmap [output]                 read a CMap and write it back
//   tt2cid --counts cmap                        name, encoding and entry counts
//   tt2cid --list path                          the CMaps of a directory list
// A used CMap (usecmap) is looked up beside the CMap and in FQL_CMAPPATH.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/root.h"
#include "tessel/cid/cidfont.h"
#include "tessel/cid/cmap.h"
#include "tessel/xman/xlat.h"

using namespace tessel;

namespace {

int cmapError(const CMapError& e) {
  std::fprintf(stderr, "%s:%d: %s\n", e.cmapFile.full().c_str(), e.line, e.message.c_str());
  return 1;
}

int readCMap(const char* path, CMap& cmap) {
  try {
    cmap.read(filename(path));
    return 0;
  } catch (const CMapError& e) {
    return cmapError(e);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--read") == 0) {
    CMap cmap;
    if (readCMap(argv[2], cmap) != 0) return 1;
    try {
      cmap.write(filename(argc > 3 ? argv[3] : ""));
    } catch (const CMapError& e) {
      return cmapError(e);
    }
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "--counts") == 0) {
    CMap cmap;
    if (readCMap(argv[2], cmap) != 0) return 1;
    std::size_t rangeCodes = 0;
    for (const CIDRange& r : cmap.cidrange) rangeCodes += r.high - r.low + 1;
    std::printf("%s %d codespace %zu cidrange %zu cidchar %zu notdefrange %zu codes %zu usecmap %s\n",
                cmap.CMapName.c_str(), cmap.encoding, cmap.codespace.size(), cmap.cidrange.size(),
                cmap.cidchar.size(), cmap.notdefrange.size(), rangeCodes,
                (cmap.flags & CMap::kUsecmap) ? cmap.usecmap.c_str() : "-");
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "--list") == 0) {
    SystemCMapPath path(argv[2]);
    for (int i = 0; i < path.count(); ++i)
      std::printf("%s %s\n", path.names[i].c_str(), path.files[i].full().c_str());
    return 0;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s font.ttf cmap output [table-path]\n", argv[0]);
    return 2;
  }
  const std::string tables = argc > 4 ? argv[4] : kit::rooted("/usr/dt/lib/fql/i386/tables");
  XlatManager manager(tables.c_str());
  CMap cmap;
  if (readCMap(argv[2], cmap) != 0) return 1;
  try {
    TrueTypeFont font(argv[1]);
    std::FILE* out = std::fopen(argv[3], "wb");
    if (out == nullptr) {
      std::perror(argv[3]);
      return 1;
    }
    TrueType2CID(font, cmap, &manager, out, 0, 0, std::getenv("FQL_CMAPPATH"));
    if (std::fclose(out) != 0) return 1;
  } catch (int code) {
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], TrueTypeFont::message(code));
    return 1;
  } catch (const TT2CIDError& e) {
    std::fprintf(stderr, "%s: %s: error %d: %s", argv[0], argv[1], e.code, TT2CIDErrorText(e.code));
    return 10 + e.code;
  }
  return 0;
}
