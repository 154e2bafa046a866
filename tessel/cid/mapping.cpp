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

// Sorts the mappings by source, keeping their order among equal sources, so
// that each run of one source lists its targets as they came: a radix sort
// on the two 16-bit halves of the source (a half the same in every mapping
// is skipped), so the time does not depend on the order of the input;
// a short array is merge-sorted.
void stableSortBySource(std::vector<mapping>& array) {
  if (array.size() < 4096) {
    std::stable_sort(array.begin(), array.end(),
                     [](const mapping& a, const mapping& b) { return a.source < b.source; });
    return;
  }
  std::vector<mapping> spare;
  for (int shift = 0; shift < 32; shift += 16) {
    std::vector<std::size_t> start(65536 + 1, 0);
    for (const mapping& m : array) ++start[((m.source >> shift) & 0xFFFF) + 1];
    if (std::find(start.begin(), start.end(), array.size()) != start.end()) continue;
    for (std::size_t digit = 1; digit <= 65536; ++digit) start[digit] += start[digit - 1];
    spare.resize(array.size());
    for (const mapping& m : array) spare[start[(m.source >> shift) & 0xFFFF]++] = m;
    array.swap(spare);
  }
}

// What AddUnique of every mapping in order gives: one mapping per source,
// the one that came last, in a sort of n log n whatever the order of the
// codes (inserting one by one moves the array for each code that comes
// below the ones before it).
void keepLastOfEachSource(std::vector<mapping>& array) {
  stableSortBySource(array);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < array.size(); ++i) {
    if (kept > 0 && array[kept - 1].source == array[i].source)
      array[kept - 1].target = array[i].target;
    else
      array[kept++] = array[i];
  }
  array.resize(kept);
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

  // Every (code, CID) pair in CMap order; a later pair for a code replaces
  // an earlier one.
  std::vector<mapping> array;
  array.reserve(static_cast<std::size_t>(total));
  for (const CIDRange& r : cmap.cidrange) {
    std::uint32_t cid = static_cast<std::uint32_t>(r.cid);
    for (std::uint64_t code = r.low; code <= r.high && cid <= kMaxCID; ++code, ++cid)
      array.push_back({static_cast<std::uint32_t>(code), cid});
  }
  for (const CIDChar& c : cmap.cidchar)
    if (std::uint32_t(c.cid) <= kMaxCID) array.push_back({c.code, std::uint32_t(c.cid)});
  keepLastOfEachSource(array);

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
  // Each CID's values in the order of the input: the first stays unless it
  // lies in the private use area and a later one does not.
  std::vector<mapping> inverted;
  inverted.reserve(in.size());
  for (const mapping& m : in) inverted.push_back({m.target, m.source});
  stableSortBySource(inverted);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < inverted.size(); ++i) {
    mapping& last = inverted[kept > 0 ? kept - 1 : 0];
    if (kept == 0 || last.source != inverted[i].source) {
      inverted[kept++] = inverted[i];
    } else if (inPrivateUse(last.target) && !inPrivateUse(inverted[i].target)) {
      last.target = inverted[i].target;
    }
  }
  inverted.resize(kept);
  out.swap(inverted);
  return static_cast<int>(out.size());
}

}  // namespace tessel
