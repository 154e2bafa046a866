// The method's built-in key tables.
#include "mrv/zh_TW/builtin.h"

#include <array>
#include <cstddef>

namespace mrv_zh {
namespace {

// Turns short lists of key and value pairs into 128-entry arrays at compile time and answers
// look-ups from them. by_key() expands the pair lists, make_wide() computes part of its table, and
// the functions at the end index the finished arrays by character. A key without a pair stays
// zero, which callers read as none. The pair lists hold capital letters only, so a lower-case
// letter finds nothing except in the full-width table. Nothing is written at run time, so no call
// has to come first.
template <typename T>
struct KeyValue {
  char key;
  T value;
};

// N is deduced from the list, so pairs can be added without touching a count. If a key is listed
// twice the later pair wins, without a warning.
template <typename T, std::size_t N>
constexpr std::array<T, 128> by_key(const KeyValue<T> (&pairs)[N]) {
  std::array<T, 128> table{};
  for (const auto& p : pairs) table[static_cast<unsigned char>(p.key)] = p.value;
  return table;
}

constexpr KeyValue<uint16_t> kTj[] = {
    {'A', 0xC5CA}, {'B', 0xC5CC}, {'C', 0xCFDA}, {'D', 0xC5CD}, {'E', 0xC5D5}, {'F', 0xC5D6},
    {'G', 0xC4C8}, {'H', 0xC8CC}, {'I', 0xC5C1}, {'J', 0xC4B2}, {'K', 0xC4CB}, {'L', 0xC4E3},
    {'M', 0xC4A1}, {'N', 0xC4DE}, {'O', 0xC4A9}, {'P', 0xC5C0}, {'Q', 0xC5C3}, {'R', 0xC4C7},
    {'S', 0xC4D3}, {'T', 0xC5BD}, {'U', 0xC4D4}, {'V', 0xC4CC}, {'W', 0xC6F0}, {'X', 0xF9C5},
    {'Y', 0xC4B3}};

// Only unshifted characters have a symbol here, while kBpmf also takes shifted ones: '!' has the
// phonetic value of '1' but no display form.
constexpr KeyValue<uint16_t> kChuYin[] = {
    {',', 0xA5DF}, {'-', 0xA5E8}, {'.', 0xA5E3}, {'/', 0xA5E7}, {'0', 0xA5E4}, {'1', 0xA5C7},
    {'2', 0xA5CB}, {'3', 0xA5EF}, {'4', 0xA5F0}, {'5', 0xA5D5}, {'6', 0xA5EE}, {'7', 0xA5EC},
    {'8', 0xA5DC}, {'9', 0xA5E0}, {';', 0xA5E6}, {'A', 0xA5C9}, {'B', 0xA5D8}, {'C', 0xA5D1},
    {'D', 0xA5D0}, {'E', 0xA5CF}, {'F', 0xA5D3}, {'G', 0xA5D7}, {'H', 0xA5DA}, {'I', 0xA5DD},
    {'J', 0xA5EA}, {'K', 0xA5DE}, {'L', 0xA5E2}, {'M', 0xA5EB}, {'N', 0xA5DB}, {'O', 0xA5E1},
    {'P', 0xA5E5}, {'Q', 0xA5C8}, {'R', 0xA5D2}, {'S', 0xA5CD}, {'T', 0xA5D6}, {'U', 0xA5E9},
    {'V', 0xA5D4}, {'W', 0xA5CC}, {'X', 0xA5CE}, {'Y', 0xA5D9}, {'Z', 0xA5CA}};

constexpr KeyValue<uint16_t> kItChuYin[] = {
    {'\'', 0xA5DA}, {',', 0xA5D5}, {'-', 0xA5E7}, {'.', 0xA5D6}, {'/', 0xA5D7}, {'0', 0xA5E6},
    {'1', 0xA5EC},  {'2', 0xA5EE}, {'3', 0xA5EF}, {'4', 0xA5F0}, {'7', 0xA5D3}, {'8', 0xA5E4},
    {'9', 0xA5E5},  {';', 0xA5D9}, {'=', 0xA5E8}, {'A', 0xA5DC}, {'B', 0xA5C7}, {'C', 0xA5D4},
    {'D', 0xA5CB},  {'E', 0xA5E9}, {'F', 0xA5CA}, {'G', 0xA5D2}, {'H', 0xA5D1}, {'I', 0xA5E0},
    {'J', 0xA5D8},  {'K', 0xA5D0}, {'L', 0xA5CE}, {'M', 0xA5C9}, {'N', 0xA5CD}, {'O', 0xA5DD},
    {'P', 0xA5C8},  {'Q', 0xA5E1}, {'R', 0xA5DE}, {'S', 0xA5DB}, {'T', 0xA5CC}, {'U', 0xA5EB},
    {'V', 0xA5CF},  {'W', 0xA5DF}, {'X', 0xA5EA}, {'Y', 0xA5E3}, {'Z', 0xA5E2}};

// Each value sits in one of four bit groups: initials are multiples of 512 up to 10752, medials
// 128 to 384, finals multiples of 8 up to 104, and tones 1 to 4. One key from each group can
// therefore be summed without overlap: '1', 'U', '8' and '4' give 512 + 128 + 8 + 3 = 651. A new
// value must stay inside its group's bits.
constexpr KeyValue<int> kBpmf[] = {
    {'1', 512},   {'Q', 1024}, {'A', 1536}, {'Z', 2048}, {'2', 2560}, {'W', 3072}, {'S', 3584},
    {'X', 4096},  {'E', 4608}, {'D', 5120}, {'C', 5632}, {'R', 6144}, {'F', 6656}, {'V', 7168},
    {'5', 7680},  {'T', 8192}, {'G', 8704}, {'B', 9216}, {'Y', 9728}, {'H', 10240}, {'N', 10752},
    {'U', 128},   {'J', 256},  {'M', 384},  {'8', 8},    {'I', 16},   {'K', 24},   {',', 32},
    {'9', 40},    {'O', 48},   {'L', 56},   {'.', 64},   {'0', 72},   {'P', 80},   {';', 88},
    {'/', 96},    {'-', 104},  {'6', 1},    {'3', 2},    {'4', 3},    {'7', 4},    {'!', 512},
    {'@', 2560},  {'%', 7680}, {'(', 40},   {')', 72},   {'*', 8},    {'<', 32},   {'>', 64},
    {'?', 96},    {':', 88},   {'_', 104},  {'^', 1},    {'#', 2},    {'$', 3},    {'&', 4}};

// Same value scale as kBpmf, laid out for the other keyboard: 'B' here and '1' there are both 512.
constexpr KeyValue<int> kItBpmf[] = {
    {'B', 512},  {'P', 1024}, {'M', 1536}, {'F', 2048}, {'D', 2560}, {'T', 3072}, {'N', 3584},
    {'L', 4096}, {'V', 4608}, {'K', 5120}, {'H', 5632}, {'G', 6144}, {'7', 6656}, {'C', 7168},
    {',', 7680}, {'.', 8192}, {'/', 8704}, {'J', 9216}, {';', 9728}, {'\'', 10240}, {'S', 10752},
    {'E', 128},  {'X', 256},  {'U', 384},  {'A', 8},    {'O', 16},   {'R', 24},   {'W', 32},
    {'I', 40},   {'Q', 48},   {'Z', 56},   {'Y', 64},   {'8', 72},   {'9', 80},   {'0', 88},
    {'-', 96},   {'=', 104},  {'2', 1},    {'3', 2},    {'4', 3},    {'1', 4},    {'<', 7680},
    {'>', 8192}, {'?', 8704}, {':', 9728}, {'"', 10240}, {'_', 96},  {'+', 104},  {'@', 2},
    {'#', 2},    {'$', 3},    {'!', 4},    {'^', 1}};

// Sends each key to the ChuYin key with the same symbol and phonetic value: 'B' becomes '1', and
// both stand for 0xA5C7 and 512. A change to either keyboard's tables has to be carried over here,
// or the two layouts stop agreeing.
constexpr KeyValue<char> kItToCy[] = {
    {'\'', 'H'}, {',', '5'}, {'-', '/'}, {'.', 'T'}, {'/', 'G'}, {'0', ';'}, {'1', '7'},
    {'2', '6'},  {'3', '3'}, {'4', '4'}, {'7', 'F'}, {'8', '0'}, {'9', 'P'}, {';', 'Y'},
    {'=', '-'},  {'A', '8'}, {'B', '1'}, {'C', 'V'}, {'D', '2'}, {'E', 'U'}, {'F', 'Z'},
    {'G', 'R'},  {'H', 'C'}, {'I', '9'}, {'J', 'B'}, {'K', 'D'}, {'L', 'X'}, {'M', 'A'},
    {'N', 'S'},  {'O', 'I'}, {'P', 'Q'}, {'Q', 'O'}, {'R', 'K'}, {'S', 'N'}, {'T', 'W'},
    {'U', 'M'},  {'V', 'E'}, {'W', ','}, {'X', 'J'}, {'Y', '.'}, {'Z', 'L'}};

constexpr std::array<uint16_t, 128> make_wide() {
  std::array<uint16_t, 128> t{};
  constexpr KeyValue<uint16_t> kPunct[] = {
      {' ', 0xA1A1}, {'!', 0xA1AA}, {'"', 0xA1F1}, {'#', 0xA1EC}, {'$', 0xA2E3}, {'%', 0xA2E8},
      {'&', 0xA1ED}, {'\'', 0xA1EB}, {'(', 0xA1BE}, {')', 0xA1BF}, {'*', 0xA2AF}, {'+', 0xA2B0},
      {',', 0xA1A2}, {'-', 0xA1B9}, {'.', 0xA1A5}, {'/', 0xA3CC}, {':', 0xA1A8}, {';', 0xA1A7},
      {'<', 0xA2B6}, {'=', 0xA2B8}, {'>', 0xA2B7}, {'?', 0xA1A9}, {'@', 0xA2EE}, {'[', 0xA1C6},
      {'\\', 0xA3CD}, {']', 0xA1C7}, {'^', 0xA1D4}, {'_', 0xA2A6}, {'`', 0xA1E4}, {'{', 0xA1C2},
      {'|', 0xA1B6}, {'}', 0xA1C3}, {'\x7f', 0xC2C1}};
  for (const auto& p : kPunct) t[static_cast<unsigned char>(p.key)] = p.value;
  // Digits and letters have consecutive codes, so an offset is enough: '7' is 0xA4A1 + 7 = 0xA4A8.
  // Capitals end at 0xA4DA, right before 'a' at 0xA4DB, and 'z' is 0xA4F4, so no sum carries into
  // the high byte.
  for (int d = 0; d < 10; ++d) t['0' + d] = static_cast<uint16_t>(0xA4A1 + d);
  for (int l = 0; l < 26; ++l) {
    t['A' + l] = static_cast<uint16_t>(0xA4C1 + l);
    t['a' + l] = static_cast<uint16_t>(0xA4DB + l);
  }
  return t;
}

// Being constexpr, the tables are built by the compiler: a key above 127 in a list would index
// past the array and stop the build.
constexpr auto kTjTable = by_key(kTj);
constexpr auto kChuYinTable = by_key(kChuYin);
constexpr auto kItChuYinTable = by_key(kItChuYin);
constexpr auto kBpmfTable = by_key(kBpmf);
constexpr auto kItBpmfTable = by_key(kItBpmf);
constexpr auto kItToCyTable = by_key(kItToCy);
constexpr auto kWideTable = make_wide();

// Plain char may be signed, so a byte such as 0xA4 can arrive as -92. The cast makes it 164, and
// the range test then yields zero instead of an access outside the table.
template <typename T>
T look(const std::array<T, 128>& table, char key) {
  unsigned char k = static_cast<unsigned char>(key);
  return k < 128 ? table[k] : T{};
}

}  // namespace

uint16_t TJ_map(char letter) { return look(kTjTable, letter); }
uint16_t ChuYinMap(char key) { return look(kChuYinTable, key); }
uint16_t ItChuYinMap(char key) { return look(kItChuYinTable, key); }
int bpmf_code(char key) { return look(kBpmfTable, key); }
int it_bpmf_code(char key) { return look(kItBpmfTable, key); }
char it_to_cy(char key) { return look(kItToCyTable, key); }
uint16_t WEMap(unsigned char key) { return key < 128 ? kWideTable[key] : 0; }

}  // namespace mrv_zh
