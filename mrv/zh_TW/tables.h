// The Traditional Chinese method's input tables: nine files of 16-bit
// little-endian values mapped read-only while a session is open, and the
// user dictionary of plane-16 characters.  Every read is checked against
// the mapped length.
#ifndef MRV_ZH_TW_TABLES_H
#define MRV_ZH_TW_TABLES_H

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

namespace mrv_zh {

enum TableFile { kX0, kX1, kX2, kX3, kX4, kX5, kX6, kX71, kX72, kTableFiles };

// A mapped file; value(i) reads the i-th 16-bit value.
class MappedTable {
 public:
  bool present() const { return data_ != nullptr; }
  size_t size() const { return size_; }
  size_t values() const { return size_ / 2; }
  bool value(size_t i, uint16_t* v) const {
    if (i >= values()) return false;
    *v = static_cast<uint16_t>(data_[2 * i] | data_[2 * i + 1] << 8);
    return true;
  }
  const uint8_t* bytes() const { return data_; }

  bool map(const std::string& path);
  void unmap();

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

struct UserEntry {
  uint8_t code[2];
  std::string tsangchieh, itien, telecode;
  std::string chuyin;     // the ITien keys as ChuYin keys
  bool chuyin_ok = true;  // false when an ITien key has no ChuYin key
};

// Sets the ITien code (upper case) and its ChuYin form.
void set_itien(UserEntry* entry, const std::string& itien);

struct InputTables {
  MappedTable file[kTableFiles];
  bool user_loaded = false;
  std::vector<UserEntry> user;
};

InputTables& tables();

// Maps the tables (and reads the user dictionary the first time).
void cm_init();
// Unmaps them.
void cm_dest();

// Reads user dictionary lines; returns the number of entries.
size_t read_usr_dict(std::FILE* file, std::vector<UserEntry>* entries);

}  // namespace mrv_zh

#endif
