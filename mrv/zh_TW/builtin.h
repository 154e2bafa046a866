// Built-in tables of the Traditional Chinese method, indexed by ASCII key:
// display forms (Tsang-chieh radicals, zhuyin symbols), phonetic values of
// the two zhuyin keyboards, the ITien-to-ChuYin key map and the full-width
// forms.  EUC-TW codes are 16-bit (two bytes, high first); 0 is none.
#ifndef MRV_ZH_TW_BUILTIN_H
#define MRV_ZH_TW_BUILTIN_H

#include <cstdint>

namespace mrv_zh {

uint16_t TJ_map(char letter);         // A..Y
uint16_t ChuYinMap(char key);
uint16_t ItChuYinMap(char key);
int bpmf_code(char key);              // 0: not a ChuYin key
int it_bpmf_code(char key);           // 0: not an ITien key
char it_to_cy(char key);              // 0: none
uint16_t WEMap(unsigned char key);    // 0: none

}  // namespace mrv_zh

#endif
