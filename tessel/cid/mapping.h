// Code to CID mappings of the CID converter: the (Unicode, CID) pairs of a
// CMap, one Unicode value per CID, and the sorted-array utilities behind
// them.
#ifndef TESSEL_CID_MAPPING_H
#define TESSEL_CID_MAPPING_H

#include <cstdint>
#include <vector>

namespace tessel {

class CMap;
class XlatManager;

struct mapping {
  std::uint32_t source;
  std::uint32_t target;
};

// The (Unicode, CID) mappings of the CMap, sorted by Unicode value (a code
// the translation table does not map has the source 0xFFFFFFFF); 0 and an
// empty array when the CMap's encoding is unknown, there is no table to
// Unicode, or the CMap maps more codes than any CIDFont can hold.
int ProcessCMapFile(const CMap& cmap, std::vector<mapping>& out, XlatManager* manager);

// One (CID, Unicode) mapping per CID, sorted by CID: each CID keeps the
// lowest Unicode value that reaches it, preferring any value outside the
// private use area (U+E000 to U+F8FF).
int InvertAndSort(const std::vector<mapping>& in, std::vector<mapping>& out);

// Sorted-array utilities (arrays sorted by source).
bool Search(const std::vector<mapping>& array, std::uint32_t key, int& position);
void InsertAt(std::vector<mapping>& array, std::uint32_t source, std::uint32_t target, int position);
void AddUnique(std::vector<mapping>& array, std::uint32_t source, std::uint32_t target);
void SortMappingBySource(std::vector<mapping>& array, int first, int last);

}  // namespace tessel

#endif
