// Reading the virtual machine's records word by word: numbers, texts,
// records and the functions a record carries.
#ifndef ZVM_RECORDS_H
#define ZVM_RECORDS_H

#include <jni.h>

#include <cstdint>

#include "platform/zvm/zvm.h"

namespace zvm {

inline const char* textWord(const zvm_word* record, int index) {
  return reinterpret_cast<const char*>(record[index]);
}

inline zvm_word* recordWord(const zvm_word* record, int index) {
  return reinterpret_cast<zvm_word*>(record[index]);
}

inline zvm_word* recordAt(jlong address) { return reinterpret_cast<zvm_word*>(static_cast<uintptr_t>(address)); }

inline jlong addressOf(const zvm_word* record) {
  return static_cast<jlong>(reinterpret_cast<uintptr_t>(record));
}

// A record value as a Java long, widened without sign.
inline jlong unsignedLong(zvm_word value) { return static_cast<jlong>(static_cast<uint64_t>(value)); }

// A record value that the machine keeps signed.
inline jlong signedLong(zvm_word value) { return static_cast<jlong>(static_cast<intptr_t>(value)); }

// The result of the function in word `index`, called with the record.
inline zvm_word callWord(zvm_word* record, int index) {
  return reinterpret_cast<zvm_record_fn>(record[index])(record);
}

}  // namespace zvm

#endif
