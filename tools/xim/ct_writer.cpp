/* The code-table compiler's core: checks keys and candidates, sorts the
 * entries the way the engines' prefix search expects, packs short key rests
 * into the key word and puts the rest into the pool. */
#include "tools/xim/ct_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "xim/core/code_table.h"

namespace ximtools {
namespace {

void put_le32(std::vector<unsigned char>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Overwrites four bytes that already exist, so the caller must have grown the vector to at least
// at + 4 first. The index loop uses it to fill in an entry's end value after the resize.
void set_le32(std::vector<unsigned char>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

bool valid_key(const std::string& key) {
  if (key.empty() || static_cast<unsigned char>(key[0]) < 0x20 || static_cast<unsigned char>(key[0]) > 0x7F)
    return false;
  // Later characters exclude space, DEL and anything below 0x21. Since none is zero, a zero slot
  // in a packed key word can only mean that the rest has ended, and strcmp sees the whole rest.
  for (size_t i = 1; i < key.size(); ++i)
    if (static_cast<unsigned char>(key[i]) < 0x21 || static_cast<unsigned char>(key[i]) > 0x7E) return false;
  return true;
}

}  // namespace

bool parse_ct_source(const std::string& text, CtSource* out, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("%preedit ", 0) == 0) {
      // The prefix takes bytes 0 to 8, the character is byte 9, a space is byte 10 and the text
      // starts at 11. "%preedit a XY" has 13 bytes and so a text of 2. The limit of 7 is what an
      // index entry has room for.
      if (line.size() < 11 || line[10] != ' ' || line.size() - 11 > 7) {
        *error = "line " + std::to_string(number) + ": %preedit wants a character and up to 7 bytes";
        return false;
      }
      out->preedit[line[9]] = line.substr(11);
      continue;
    }
    // The first tab splits the line, so further tabs belong to the candidate. A tab at position 0
    // gives an empty key, which valid_key then rejects.
    size_t tab = line.find('\t');
    if (tab == std::string::npos || tab + 1 == line.size()) {
      *error = "line " + std::to_string(number) + ": want KEY<TAB>CANDIDATE";
      return false;
    }
    CtEntry e{line.substr(0, tab), line.substr(tab + 1)};
    if (!valid_key(e.key)) {
      *error = "line " + std::to_string(number) + ": key must be printable 7-bit characters";
      return false;
    }
    out->entries.push_back(std::move(e));
  }
  return true;
}

bool build_code_table(const CtSource& source, std::vector<unsigned char>* out, std::string* error) {
  std::vector<CtEntry> entries = source.entries;
  for (const CtEntry& e : entries) {
    // Checked again because a CtSource can be filled without the parser. A NUL inside a candidate
    // would end its pool string early.
    if (!valid_key(e.key) || e.candidate.empty() || e.candidate.find('\0') != std::string::npos) {
      *error = "bad entry for key " + e.key;
      return false;
    }
  }
  // Equal keys must keep their source order, since that is the order candidates are offered in. A
  // rest that is a prefix of another sorts first: "ab" comes before "abc".
  std::stable_sort(entries.begin(), entries.end(), [](const CtEntry& a, const CtEntry& b) {
    if (a.key[0] != b.key[0]) return static_cast<unsigned char>(a.key[0]) < static_cast<unsigned char>(b.key[0]);
    return std::strcmp(a.key.c_str() + 1, b.key.c_str() + 1) < 0;
  });

  std::string pool;
  std::map<std::string, uint32_t> pooled;
  // Returns the pool offset of a NUL-terminated copy, storing equal strings once. Interning "ab",
  // "c" and "ab" into an empty pool gives 0, 3 and 0.
  auto intern = [&](const std::string& s) {
    auto it = pooled.find(s);
    if (it != pooled.end()) return it->second;
    uint32_t at = static_cast<uint32_t>(pool.size());
    pool += s;
    pool += '\0';
    pooled.emplace(s, at);
    return at;
  };

  std::vector<uint32_t> words, texts;
  uint32_t ends[xim::kCodeTableIndexEntries] = {};
  for (const CtEntry& e : entries) {
    std::string rest = e.key.substr(1);
    uint32_t word = 0;
    // Up to four characters fit as 7-bit groups, first character highest, with zeros after the
    // end, so comparing words agrees with the strcmp order above. The rest "bc" becomes 0x62 << 21
    // | 0x63 << 14, or 0x0C58C000.
    if (rest.size() <= 4) {
      for (size_t i = 0; i < 4; ++i)
        word = (word << 7) | (i < rest.size() ? static_cast<uint32_t>(rest[i] & 0x7F) : 0);
    } else {
      word = xim::kKeyWordInPool | intern(rest);
    }
    words.push_back(word);
    texts.push_back(intern(e.candidate));
    ++ends[static_cast<unsigned char>(e.key[0]) - 0x20];
  }
  // Offsets share their word with kKeyWordInPool, so every one of them must stay below it.
  if (pool.size() >= xim::kKeyWordInPool) {
    *error = "text pool too large";
    return false;
  }
  // Turns the counts per first character into running ends. Counts 2, 0, 3 become 2, 2, 5: the
  // third character owns entries 2 to 4 and the second owns none.
  for (size_t c = 1; c < xim::kCodeTableIndexEntries; ++c) ends[c] += ends[c - 1];

  out->assign(xim::kCodeTableMagic, xim::kCodeTableMagic + xim::kCodeTableMagicSize);
  put_le32(*out, static_cast<uint32_t>(entries.size()));
  put_le32(*out, static_cast<uint32_t>(pool.size()));
  put_le32(*out, 0);
  for (size_t c = 0; c < xim::kCodeTableIndexEntries; ++c) {
    size_t at = out->size();
    out->resize(at + xim::kCodeTableIndexEntrySize, 0);
    char ch = static_cast<char>(0x20 + c);
    auto it = source.preedit.find(ch);
    std::string text = it != source.preedit.end() ? it->second : std::string(1, ch);
    std::memcpy(out->data() + at + 1, text.data(), std::min<size_t>(text.size(), 7));
    set_le32(*out, at + 8, ends[c]);
  }
  for (size_t i = 0; i < words.size(); ++i) {
    put_le32(*out, words[i]);
    put_le32(*out, texts[i]);
  }
  for (char c : pool) out->push_back(static_cast<unsigned char>(c));
  return true;
}

}  // namespace ximtools
