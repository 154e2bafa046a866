// Candidate lookup of the Traditional Chinese input methods in the mapped
// tables, and the conversion of table codes to EUC-TW.
#ifndef MRV_ZH_TW_LOOKUP_H
#define MRV_ZH_TW_LOOKUP_H

#include <cstdint>
#include <string>
#include <vector>

namespace mrv_zh {

// Method numbers.
enum Method { kMTsangChieh = 1, kMChienI, kMChuYin, kMNeima, kMChuanHsing, kMTelecode, kMITien };

// The most candidates one lookup yields (the list's slots).
inline constexpr size_t kMaxCandidates = 300;

// A table code as EUC-TW bytes; false (after the message) for an invalid one.
bool stk2euc(uint16_t code, std::string* text);

// Candidates of a key sequence: methods 1, 2 Tsang-chieh, 3, 7 phonetic,
// 5 symbol codes (the keys after 'Z'), 6 telecode.
std::vector<std::string> get_euc_chars(int method, const std::string& keys);

// The Neima check: the digits as EUC-TW bytes when they form one printable
// character of the current locale.
bool x2euc(const std::string& digits, std::string* bytes);

// The first character of a letter's one-key Tsang-chieh entry (the Chien-I
// display of that letter).
bool chieni_first(char letter, std::string* text);

// The Tsang-chieh range of a first and last letter (last ' ' for one key).
bool t1_range(char first, char last, size_t* begin, size_t* end);

}  // namespace mrv_zh

#endif
