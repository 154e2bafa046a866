// The Traditional Chinese method's key-binding file, keybind.dat, found on
// the MRVPATH search list: conversion on and off with their labels, the keys
// of the seven input methods and the candidate keys.
#ifndef MRV_ZH_TW_KEYBIND_H
#define MRV_ZH_TW_KEYBIND_H

#include <cstdint>
#include <cstdio>
#include <string>

namespace mrv_zh {

inline constexpr uint32_t kNoKey = 0xF7FFFFFFu;
inline constexpr size_t kLabelSize = 100;

// The functions of the key table, in table order.
enum Function {
  kTsangChieh, kChienI, kChuYin, kNeima, kChuanHsing, kTelecode, kITien,
  kCmOn, kCmOff, kCV, kNC, kPC, kER, kNG, kPG, kDS, kAS,
  kFunctions
};

struct KeyRecord {
  uint32_t key[3] = {kNoKey, kNoKey, kNoKey};
  bool matches(uint32_t k) const { return k == key[0] || k == key[1] || k == key[2]; }
};

struct KeyTable {
  KeyRecord kd[kFunctions];
  std::string cm_on_mode, cm_off_mode;
};

KeyTable& key_table();

// Searches and reads keybind.dat; 0, or -1 after the messages.
int keyinit(KeyTable* table);
// The reader behind keyinit, on an open stream.
int keyinit_from(std::FILE* file, KeyTable* table);
// The file keyinit would read: the first readable one on the search list.
std::string find_keybind_file();

}  // namespace mrv_zh

#endif
