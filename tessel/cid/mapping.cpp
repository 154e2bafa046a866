// The code to CID mappings of a CMap brought to Unicode, and their
// inversion into one Unicode value per CID.
#include "tessel/cid/mapping.h"

#include <algorithm>

#include "tessel/cid/cmap.h"
#include "tessel/xman/xlat.h"

namespace tessel {
namespace {

constexpr std::uint32_t kUnmapped = 0xFFFFFFFF;
constexpr std::uint32_t kMaxCID = 65535;
// More mappings than this cannot come from a CMap that fits a CIDFont.
constexpr std::uint64_t kMaxMappings = std::uint64_t(1) << 24;

bool inPrivateUse(std::uint32_t u) { return (u & 0xFFFF) >= 0xE000 && (u & 0xFFFF) <= 0xF8FF; }

bool bySourceThenTarget(const mapping& a, const mapping& b) {
  return a.source != b.source ? a.source < b.source : a.target < b.target;
}

}  // namespace

bool Search(const std::vector<mapping>& array, std::uint32_t key, int& position) {
  const auto it = std::lower_bound(array.begin(), array.end(), key,
                                   [](const mapping& m, std::uint32_t k) { return m.source < k; });
  position = static_cast<int>(it - array.begin());
  return it != array.end() && it->source == key;
}

void InsertAt(std::vector<mapping>& array, std::uint32_t source, std::uint32_t target, int position) {
  array.insert(array.begin() + position, mapping{source, target});
}

void AddUnique(std::vector<mapping>& array, std::uint32_t source, std::uint32_t target) {
  int position = 0;
  if (!array.empty() && array.back().source < source) {
    array.push_back({source, target});  // codes mostly come in ascending order
  } else if (Search(array, source, position)) {
    array[position].target = target;
  } else {
    InsertAt(array, source, target, position);
  }
}

void SortMappingBySource(std::vector<mapping>& array, int first, int last) {
  if (first < 0 || last >= static_cast<int>(array.size()) || first >= last) return;
  std::sort(array.begin() + first, array.begin() + last + 1, bySourceThenTarget);
}

int ProcessCMapFile(const CMap& cmap, std::vector<mapping>& out, XlatManager* manager) {
  out.clear();
  if (cmap.encoding == -1) return 0;
  std::uint64_t total = cmap.cidchar.size();
  for (const CIDRange& r : cmap.cidrange) {
    if (r.low > r.high) return 0;
    total += std::uint64_t(r.high) - r.low + 1;
  }
  if (total > kMaxMappings) return 0;

  std::vector<mapping> array;
  array.reserve(static_cast<std::size_t>(total));
  for (const CIDRange& r : cmap.cidrange) {
    std::uint32_t cid = static_cast<std::uint32_t>(r.cid);
    for (std::uint64_t code = r.low; code <= r.high && cid <= kMaxCID; ++code, ++cid)
      AddUnique(array, static_cast<std::uint32_t>(code), cid);
  }
  for (const CIDChar& c : cmap.cidchar)
    if (std::uint32_t(c.cid) <= kMaxCID) AddUnique(array, c.code, std::uint32_t(c.cid));

  if (cmap.encoding != kEncUnicode) {
    unsigned char* table = manager == nullptr ? nullptr : manager->loadTable(cmap.encoding, kEncUnicode);
    if (table == nullptr) return 0;
    for (mapping& m : array) {
      const int u = xlat(table, m.source);
      m.source = u < 0 ? kUnmapped : std::uint32_t(u);
    }
    XlatManager::releaseTable(table);
    SortMappingBySource(array, 0, static_cast<int>(array.size()) - 1);
  }
  out.swap(array);
  return static_cast<int>(out.size());
}

int InvertAndSort(const std::vector<mapping>& in, std::vector<mapping>& out) {
  out.clear();
  for (const mapping& m : in) {
    int position = 0;
    if (!Search(out, m.target, position)) {
      InsertAt(out, m.target, m.source, position);
    } else if (inPrivateUse(out[position].target) && !inPrivateUse(m.source)) {
      out[position].target = m.source;
    }
  }
  return static_cast<int>(out.size());
}

}  // namespace tessel
