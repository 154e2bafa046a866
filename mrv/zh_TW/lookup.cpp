// Lookups of the seven input methods.  Table codes are 16-bit: bits 15 and
// 7 tell the CNS plane (both set: plane 1; 15 only: 2; 7 only: 3).
#include "mrv/zh_TW/lookup.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "mrv/zh_TW/builtin.h"
#include "mrv/zh_TW/messages.h"
#include "mrv/zh_TW/tables.h"

namespace mrv_zh {
namespace {

constexpr size_t kPhoneticSplit = 1197;
// The table x0 starts with 684 keys in slots of five bytes, 684 * 5 = 3420, followed by one 16-bit
// code for each key in the same order.
constexpr size_t kSymbolKeys = 684;
constexpr size_t kSymbolCodes = 3420;  // byte offset of the codes in x0
constexpr unsigned kMaxTelecode = 8045;
constexpr unsigned kMaxDotTelecode = 8489;

const MappedTable& file(TableFile f) { return tables().file[f]; }

// Once the list is full a code is dropped silently, before any conversion. A code that stk2euc
// refuses is dropped too, after its message.
void add(std::vector<std::string>* out, uint16_t code) {
  std::string text;
  if (out->size() < kMaxCandidates && stk2euc(code, &text)) out->push_back(text);
}

std::string upper(const std::string& s) {
  std::string r = s;
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

// t2_code: the code of the middle letters; -1 for a letter outside A..Y.
int t2_code(const std::string& middle) {
  // Packs three letters at five bits each, A = 1 to Y = 25 and a blank 0, below a set bit 15. "AB
  // " gives (1 * 32 + 2) * 32 + 0 = 0x440, so 0x8440. The largest sum stays under 0x8000 and
  // cannot disturb the top bit.
  int m[3] = {0, 0, 0};
  for (size_t i = 0; i < middle.size() && i < 3; ++i) {
    char c = middle[i];
    if (c == ' ') continue;
    if (c < 'A' || c > 'Y') return -1;
    m[i] = c - 'A' + 1;
  }
  return 0x8000 | ((m[0] * 32 + m[1]) * 32 + m[2]);
}

void symcode(const std::string& keys, std::vector<std::string>* out) {
  const MappedTable& x0 = file(kX0);
  // The check covers keys and codes together, 3420 + 1368 = 4788 bytes; a shorter table ends in
  // the "not found" message.
  if (x0.size() >= kSymbolCodes + 2 * kSymbolKeys) {
    for (size_t i = 0; i < kSymbolKeys; ++i) {
      const char* key = reinterpret_cast<const char*>(x0.bytes() + 5 * i);
      // The slot must hold its terminator before it may be compared as a C string, which limits a
      // symbol key to four characters. The comparison respects case.
      if (strnlen(key, 5) < 5 && keys == key) {
        uint16_t code = 0;
        // value() counts 16-bit units, hence the halved byte offset: the code of key i is unit
        // 1710 + i.
        if (x0.value(kSymbolCodes / 2 + i, &code)) add(out, code);
        return;
      }
    }
  }
  raw_message("CM: Symbol code not found\a\n");
}

void tsangjei(const std::string& typed, int method, std::vector<std::string>* out) {
  std::string keys = upper(typed);
  if (!keys.empty() && keys[0] == 'Z') {
    // Passes the typed form, not the upper-case copy, because symbol keys differ by case.
    symcode(typed.substr(1), out);
    return;
  }
  size_t begin, end;
  char last = keys.size() == 1 ? ' ' : keys.back();
  if (keys.empty() || !t1_range(keys[0], last, &begin, &end)) {
    raw_message("CM: No entry match\a\n");
    return;
  }
  const MappedTable& x2 = file(kX2);
  const MappedTable& x3 = file(kX3);
  uint16_t code;
  // A single key yields just the first character of its range, even when the range is longer.
  if (keys.size() == 1) {
    if (begin < end && x3.value(begin, &code)) add(out, code);
    return;
  }
  int middle = -2;
  if (method == kMTsangChieh) {
    // Drops the first and last letters, which t1_range has already used, and pads the rest to
    // three: "ABCDE" gives "BCD", "ABC" gives "B  ", and "AB" gives three blanks, code 0x8000.
    std::string m = keys.substr(1, keys.size() - 2);
    m.resize(3, ' ');
    middle = t2_code(m);
    if (middle < 0) {
      std::perror("error");
      return;
    }
  }
  // Tables x2 and x3 run in parallel: entry i holds the middle letters in one and the character in
  // the other. Chien-I skips the comparison and so takes the whole range of its first and last
  // letter.
  for (size_t i = begin; i < end; ++i) {
    uint16_t mid;
    if (!x3.value(i, &code)) break;
    if (method == kMTsangChieh && (!x2.value(i, &mid) || mid != middle)) continue;
    add(out, code);
  }
}

// The phonetic value of a key and its class (initial, medial, final, tone).
int key_class(int value) { return value >= 512 ? 0 : value >= 128 ? 1 : value >= 8 ? 2 : 3; }

// Binary search over the half-open range lo to hi, which must be sorted upwards. The index stored
// is absolute in the table, not relative to lo.
bool search_run(const MappedTable& x4, size_t lo, size_t hi, uint16_t sum, size_t* at) {
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    uint16_t v;
    if (!x4.value(mid, &v)) return false;
    if (v == sum) {
      *at = mid;
      return true;
    }
    if (v < sum)
      lo = mid + 1;
    else
      hi = mid;
  }
  return false;
}

// A syllable is looked up by the sum of its key values, so the keys are first checked for rising
// order and the sum is then sought in x4.
void phonetic(const std::string& typed, int method, std::vector<std::string>* out) {
  std::string keys = upper(typed);
  int sum = 0, previous_class = -1;
  for (char k : keys) {
    int value = method == kMITien ? it_bpmf_code(k) : bpmf_code(k);
    // Each key must come later in the syllable than the one before it
    // (initial, medial, final, tone); a sum test alone lets two medials
    // add up to a third.
    if (value == 0 || (previous_class >= 0 && key_class(value) <= previous_class)) {
      raw_message("%c invalid\a\n", k);
      return;
    }
    previous_class = key_class(value);
    sum += value;
  }
  const MappedTable& x4 = file(kX4);
  size_t at = 0;
  // The two runs of x4 are searched separately because each is treated as sorted only within
  // itself. The min keeps the split inside a short table, where the second run is then empty.
  size_t split = std::min(kPhoneticSplit, x4.values());
  bool found = search_run(x4, 0, split, static_cast<uint16_t>(sum), &at) ||
               search_run(x4, split, x4.values(), static_cast<uint16_t>(sum), &at);
  uint16_t first, last;
  // Entries at and at + 1 of x5 are byte offsets that bound the characters in x6. Offsets 10 and
  // 16 halve to units 5, 6 and 7; equal offsets give no candidates.
  if (!found || !file(kX5).value(at, &first) || !file(kX5).value(at + 1, &last)) {
    raw_message("CM: chuyin code not found\a\n");
    return;
  }
  uint16_t code;
  for (size_t i = first / 2u; i < last / 2u && file(kX6).value(i, &code); ++i) add(out, code);
}

// A leading '.' selects the second table and is skipped before the conversion. Base 10 is given
// explicitly so that leading zeros do not mean octal: ".0012" reads entry 12 of kX72.
void tele(const std::string& keys, std::vector<std::string>* out) {
  bool dot = !keys.empty() && keys[0] == '.';
  unsigned n = static_cast<unsigned>(std::strtoul(keys.c_str() + (dot ? 1 : 0), nullptr, 10));
  if (n > (dot ? kMaxDotTelecode : kMaxTelecode)) {
    raw_message("CM: Invalid telecode input\a\n");
    return;
  }
  uint16_t code;
  // 0xFFFF marks a number that has no character.
  if (!file(dot ? kX72 : kX71).value(n, &code) || code == 0xFFFF) {
    raw_message("CM: No such EUC character in Telecode\a\n");
    return;
  }
  add(out, code);
}

void append_user(const UserEntry& e, std::vector<std::string>* out) {
  if (out->size() >= kMaxCandidates) return;
  // 0x8E followed by 0xB0 is the EUC-TW prefix of plane 16, which is where user characters are
  // placed.
  out->push_back(std::string("\x8E\xB0") + static_cast<char>(e.code[0]) + static_cast<char>(e.code[1]));
}

// search_usr_dict: matching user characters after the table's candidates.
void search_usr_dict(const std::string& typed, int method, std::vector<std::string>* out) {
  const InputTables& t = tables();
  if (!t.user_loaded) return;
  std::string keys = upper(typed);
  int line = 0;
  for (const UserEntry& e : t.user) {
    ++line;
    bool match = false;
    switch (method) {
      case kMTsangChieh:
        match = keys == e.tsangchieh;
        break;
      case kMChienI:
        // Chien-I compares only the two ends, so the keys "AE" find an entry "ABCDE".
        match = !keys.empty() && !e.tsangchieh.empty() && keys.front() == e.tsangchieh.front() &&
                keys.back() == e.tsangchieh.back();
        break;
      case kMChuYin:
        if (!e.chuyin_ok) {
          raw_message("CM: Dict error chuyin on line %d\n", line);
          // Leaves the switch, not the loop: the bad entry is reported and the scan goes on.
          break;
        }
        match = keys == e.chuyin;
        break;
      case kMITien:
        match = keys == e.itien;
        break;
      case kMTelecode:
        match = typed == e.telecode;
        break;
      default:
        break;
    }
    if (match) append_user(e, out);
  }
}

}  // namespace

bool t1_range(char first, char last, size_t* begin, size_t* end) {
  if (first < 'A' || first > 'Y' || first == 'X') return false;
  if (last != ' ' && (last < 'A' || last > 'Y')) return false;
  // There is no row for X, so Y takes index 23. Each row has 26 columns, a blank and then A to Y.
  // First 'B' and last 'C' give 1 * 26 + 3 = 29, and entries 29 and 30 of x1 hold the byte offsets
  // of the range.
  int f = first == 'Y' ? 23 : first - 'A';
  int l = last == ' ' ? 0 : last - 'A' + 1;
  size_t index = static_cast<size_t>(f * 26 + l);
  uint16_t a, b;
  const MappedTable& x1 = file(kX1);
  // Falling offsets are refused, but equal ones succeed with an empty range, so callers must still
  // compare begin with end.
  if (!x1.value(index, &a) || !x1.value(index + 1, &b) || b < a) return false;
  *begin = a / 2u;
  *end = b / 2u;
  return true;
}

bool chieni_first(char letter, std::string* text) {
  size_t begin, end;
  uint16_t code;
  return t1_range(letter, ' ', &begin, &end) && begin < end && file(kX3).value(begin, &code) &&
         stk2euc(code, text);
}

bool stk2euc(uint16_t code, std::string* text) {
  // The stored form drops the high bit that tells the plane, and EUC-TW needs it back: 0xA4C1
  // stays A4 C1, 0xA441 becomes 8E A2 A4 C1, and 0x24C1 becomes 8E A3 A4 C1.
  unsigned hi = code >> 8, lo = code & 0xFF;
  bool high_bit = code & 0x8000, low_bit = code & 0x80;
  text->clear();
  if (high_bit && low_bit) {
    *text += static_cast<char>(hi);
    *text += static_cast<char>(lo);
  } else if (high_bit) {
    *text = "\x8E\xA2";
    *text += static_cast<char>(hi);
    *text += static_cast<char>(lo | 0x80);
  } else if (low_bit) {
    *text = "\x8E\xA3";
    *text += static_cast<char>(hi | 0x80);
    *text += static_cast<char>(lo);
  } else {
    raw_message("CM: invalid euc selection\a\n");
    return false;
  }
  return true;
}

// Neima has no case here because its digits are the character itself; it goes through x2euc.
std::vector<std::string> get_euc_chars(int method, const std::string& keys) {
  std::vector<std::string> out;
  switch (method) {
    case kMTsangChieh:
    case kMChienI:
      tsangjei(keys, method, &out);
      break;
    case kMChuYin:
    case kMITien:
      phonetic(keys, method, &out);
      break;
    case kMChuanHsing:
      symcode(keys, &out);
      return out;
    case kMTelecode:
      tele(keys, &out);
      break;
    default:
      raw_message("CM: Invalid mode\a\n");
      return out;
  }
  // Sequences starting with Z are symbol keys, so the user dictionary is left out for them, just
  // as for ChuanHsing.
  bool symbol = (method == kMTsangChieh || method == kMChienI) && !keys.empty() &&
                (keys[0] == 'Z' || keys[0] == 'z');
  if (!symbol) search_usr_dict(keys, method, &out);
  return out;
}

bool x2euc(const std::string& digits, std::string* bytes) {
  bytes->clear();
  size_t i = 0;
  auto value = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10; };
  // With an odd count the first digit makes a byte alone, "1A2" giving 01 A2. The digits must
  // already be hexadecimal; the session checks them before the call.
  if (digits.size() % 2) bytes->push_back(static_cast<char>(value(digits[i++])));
  for (; i + 1 < digits.size(); i += 2)
    bytes->push_back(static_cast<char>(value(digits[i]) << 4 | value(digits[i + 1])));
  std::mbstate_t state{};
  wchar_t wc = 0;
  // The character must use up all the bytes exactly. The error results of mbrtowc are huge values
  // and a null character returns 0, so neither equals the size. The outcome depends on LC_CTYPE.
  size_t n = std::mbrtowc(&wc, bytes->data(), bytes->size(), &state);
  bool ok = n == bytes->size() && std::iswprint(static_cast<wint_t>(wc));
  // Eight digits must name plane 2, 3 or 16, the planes that the lookups can produce in four
  // bytes.
  if (ok && digits.size() == 8) {
    unsigned char second = static_cast<unsigned char>((*bytes)[1]);
    ok = bytes->size() == 4 && (second == 0xA2 || second == 0xA3 || second == 0xB0);
  }
  if (!ok) raw_message("CM: invalid EUC internal code entry\a\n");
  return ok;
}

}  // namespace mrv_zh
