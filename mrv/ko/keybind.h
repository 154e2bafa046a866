// The Korean method's key-binding file, keybind.dat: the keys that turn
// conversion on and off and toggle hexadecimal input with their mode labels,
// and the eight keys of lists and candidates.
#ifndef MRV_KO_KEYBIND_H
#define MRV_KO_KEYBIND_H

#include <cstdint>
#include <cstdio>

namespace mrv_ko {

inline constexpr uint32_t kNoKey = 0xFFFFFFFFu;
inline constexpr size_t kLabelSize = 100;  // labels of at most 99 bytes

struct KeyRecord {
  uint32_t key1 = kNoKey;
  uint32_t key2 = kNoKey;
  uint32_t key3 = 0;
  bool matches(uint32_t key) const { return key == key1 || key == key2; }
};

struct KeyBindings {
  KeyRecord cm_on, cm_off, hex_on, pg, ng, as, ds, nc, pc, sc, co;
  char cm_on_mode[kLabelSize] = {};
  char cm_off_mode[kLabelSize] = {};
  char hex_on_mode[kLabelSize] = {};
};

// The process-wide bindings, filled by keyinit.
KeyBindings& key_bindings();

// Reads keybind.dat (MRV_PATH/keybind.dat or the system one) into the
// bindings.  Returns 0, or -1 after writing the reason on standard error.
int keyinit(KeyBindings* bindings);

// Reads the bindings from an open stream (the reader behind keyinit).
int keyinit_from(std::FILE* file, KeyBindings* bindings);

// Writes "libmrv: <message> <number> BEL" on standard error.
void cm_ERROR(const char* message, long number);

}  // namespace mrv_ko

#endif
