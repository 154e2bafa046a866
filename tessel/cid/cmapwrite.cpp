// CMap::write: a CMap object as a PostScript CMap resource, every code with
// the byte length it was read with.
#include <cstdio>
#include <string>

#include "tessel/cid/cmap.h"
#include "tessel/tt2ps/psescape.h"

namespace tessel {
namespace {

// CMap::write builds the complete resource as one string and opens the output only afterwards, so
// a failure while formatting leaves an existing file untouched. Each list goes through blocks,
// which cuts it into groups of at most 100 entries, the limit of the CMap format for one begin and
// end pair. Codes are padded by hexfmt to their recorded byte length.
constexpr std::size_t kBlockEntries = 100;

std::string code(std::uint32_t value, int bytes) {
  char buffer[11];
  // Returning std::string copies the text before the local buffer goes away.
  return hexfmt(value, bytes, buffer);
}

template <class Entry, class Line>
void blocks(std::string& out, const std::vector<Entry>& entries, const char* begin,
            const char* end, Line line) {
  // A list of 250 entries gives blocks of 100, 100 and 50, and an empty list writes nothing. The
  // count in front must match the lines that follow.
  for (std::size_t i = 0; i < entries.size(); i += kBlockEntries) {
    const std::size_t n = std::min(kBlockEntries, entries.size() - i);
    out += std::to_string(n) + " " + begin + "\n";
    for (std::size_t k = i; k < i + n; ++k) out += line(entries[k]) + "\n";
    out += std::string(end) + "\n\n";
  }
}

std::string systemInfo(const CIDSystemInfoRecord& r, const char* indent) {
  const std::string in(indent);
  return in + "/Registry (" + psStringText(r.Registry.c_str()) + ") def\n" + in + "/Ordering (" +
         psStringText(r.Ordering.c_str()) + ") def\n" + in + "/Supplement " +
         std::to_string(r.Supplement) + " def\n";
}

}  // namespace

void CMap::write(const filename& name) const {
  std::string out = std::string(ResCMap) + "\n";
  out += "/CIDInit /ProcSet findresource begin\n\n12 dict begin\n\nbegincmap\n\n";
  // A CMap merged with its parents has this flag cleared, so its output stands alone.
  if (flags & kUsecmap) out += "/" + psName(usecmap.c_str()) + " usecmap\n\n";
  if (CIDSystemInfo.size() == 1) {
    out += "/CIDSystemInfo 3 dict dup begin\n" + systemInfo(CIDSystemInfo[0], "  ") + "end def\n";
  } else if (CIDSystemInfo.size() > 1) {
    // Several records: an array of dictionaries.
    out += "/CIDSystemInfo [\n";
    for (const CIDSystemInfoRecord& r : CIDSystemInfo)
      out += "  3 dict dup begin\n" + systemInfo(r, "    ") + "  end\n";
    out += "] def\n";
  }
  out += "/CMapName /" + psName(CMapName.c_str()) + " def\n";
  if (!CMapVersion.empty()) out += "/CMapVersion " + psName(CMapVersion.c_str()) + " def\n";
  out += "/CMapType " + std::to_string(CMapType) + " def\n\n";
  if (flags & kUIDOffset) out += "/UIDOffset " + std::to_string(UIDOffset) + " def\n";
  if (flags & kXUID) {
    out += "/XUID [";
    for (std::size_t i = 0; i < XUID.size(); ++i) out += (i ? " " : "") + std::to_string(XUID[i]);
    out += "] def\n\n";
  }
  out += "/WMode " + std::to_string(WMode) + " def\n\n";
  blocks(out, codespace, "begincodespacerange", "endcodespacerange", [](const CodeRange& r) {
    return code(r.low, r.bytes) + " " + code(r.high, r.bytes);
  });
  auto range = [](const CIDRange& r) {
    return code(r.low, r.bytes) + " " + code(r.high, r.bytes) + " " + std::to_string(r.cid);
  };
  blocks(out, notdefrange, "beginnotdefrange", "endnotdefrange", range);
  blocks(out, cidchar, "begincidchar", "endcidchar",
         [](const CIDChar& c) { return code(c.code, c.bytes) + " " + std::to_string(c.cid); });
  blocks(out, cidrange, "begincidrange", "endcidrange", range);
  out += "endcmap\n\nCMapName currentdict /CMap defineresource pop\n\nend\nend\n%%EndResource\n%%EOF\n";

  const string full = name.full();
  // An empty full name selects standard output.
  const bool toStdout = full.empty();
  std::FILE* f = toStdout ? stdout : std::fopen(full.c_str(), "wb");
  if (f == nullptr) throw CMapError{string("error opening file for writing"), name, 0};
  // The result is stored rather than thrown on at once, so that the file is closed even after a
  // short write.
  const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // Standard output is flushed but left open for the rest of the process. Closing a file can still
  // fail on buffered data, so its result counts as well.
  const bool closed = toStdout ? std::fflush(f) == 0 : std::fclose(f) == 0;
  if (!written || !closed) throw CMapError{string("error writing file"), name, 0};
}

}  // namespace tessel
