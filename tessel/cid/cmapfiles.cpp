// Finding CMap files: the cheap header probe for a file's CMap name, the
// directory scan of a colon-separated list, and the CMaps a CMap uses.
#include <cstring>
#include <memory>
#include <string>

#include "tessel/cid/cmap.h"
#include "tessel/foundation/dirscan.h"
#include "tessel/foundation/file.h"
#include "tessel/foundation/list.h"

namespace tessel {

const char ResCMap[] = "%!PS-Adobe-3.0 Resource-CMap";

namespace {

// How much of a file the name probe reads. Real CMaps carry a licence
// header and name themselves only after "begincmap", a few kilobytes in.
constexpr unsigned kProbeWindow = 65536;
constexpr int kMaxUsecmapDepth = 8;

// The CMap name in the head of a file, or the probe's failure code.
int probeName(const filename& name, string& out) {
  if (name.type() != 4) return 1;
  file f(name, file::readonly);
  std::unique_ptr<char[]> head(new char[kProbeWindow]);
  const unsigned n = f.blockread(head.get(), kProbeWindow);
  const std::string text(head.get(), n);
  if (text.compare(0, std::strlen(ResCMap), ResCMap) != 0) return 2;
  const std::size_t key = text.find("/CMapName");
  if (key == std::string::npos) return 3;
  const std::size_t slash = text.find('/', key + 10);
  if (slash == std::string::npos) return 4;
  std::size_t end = slash + 1;
  while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x21) ++end;
  if (end == text.size()) return 4;
  out = string(static_cast<unsigned>(end - slash - 1), text.data() + slash + 1);
  return 0;
}

}  // namespace

string GetCMapName(const filename& name) {
  string result;
  const int code = probeName(name, result);
  if (code != 0) throw code;
  return result;
}

SystemCMapPath::SystemCMapPath(const char* path) {
  if (path == nullptr) return;
  list<string> dirs(1);
  SplitColonSeparatedPath(path, &dirs);
  std::unique_ptr<string[]> names(dirs.toArray());
  for (int i = 0; i < dirs.count(); ++i) {
    ScanDirectory(names[i], [this](const string& path) {
      const filename candidate(path);
      string cmapName;
      if (probeName(candidate, cmapName) != 0) return;
      files.push_back(candidate);
      this->names.push_back(cmapName);
    });
  }
}

const filename* SystemCMapPath::findCMap(const string& name) const {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return &files[i];
  return nullptr;
}

CMap CMap::withParents(const char* path) const { return mergedWith(path, 0); }

CMap CMap::mergedWith(const char* path, int depth) const {
  if (!(flags & kUsecmap)) return *this;
  if (depth >= kMaxUsecmapDepth) throw CMapError{string("usecmap nesting too deep"), source, 0};
  string search = source.path();
  if (path != nullptr && *path != '\0') search.append(':').append(path);
  const SystemCMapPath found(search.c_str());
  const filename* parentFile = found.findCMap(usecmap);
  if (parentFile == nullptr)
    throw CMapError{string("used CMap not found: ") + usecmap.c_str(), source, 0};
  CMap parent;
  parent.read(*parentFile);
  parent = parent.mergedWith(path, depth + 1);

  // Parents first, so that the child's own entries are processed later and
  // win; a parent's single code that a child range covers gives way too.
  CMap merged = *this;
  merged.flags |= parent.flags & (kCodespace | kCIDChar | kCIDRange);
  merged.flags &= ~std::uint32_t(kUsecmap);
  merged.codespace.insert(merged.codespace.begin(), parent.codespace.begin(), parent.codespace.end());
  merged.notdefrange.insert(merged.notdefrange.begin(), parent.notdefrange.begin(),
                            parent.notdefrange.end());
  merged.cidrange.insert(merged.cidrange.begin(), parent.cidrange.begin(), parent.cidrange.end());
  std::vector<CIDChar> chars;
  for (const CIDChar& c : parent.cidchar) {
    bool covered = false;
    for (const CIDRange& r : cidrange) covered = covered || (c.code >= r.low && c.code <= r.high);
    if (!covered) chars.push_back(c);
  }
  chars.insert(chars.end(), cidchar.begin(), cidchar.end());
  merged.cidchar.swap(chars);
  if (merged.CIDSystemInfo.empty()) merged.CIDSystemInfo = parent.CIDSystemInfo;
  return merged;
}

}  // namespace tessel
