// XTableWriter: writes a translation-table file ("xlt!" format) in the
// processor's byte order.
#include <cstdint>
#include <memory>
#include <vector>

#include "tessel/foundation/check.h"
#include "tessel/xman/xlat.h"

namespace tessel {

// Appends a translation table to one output file, with no seeking, so the order of calls is the
// layout of the file. The header, string table and raw table writers all go through put, which
// throws on a short write and leaves what was already written in place.
XTableWriter::XTableWriter(const filename& name) { assign(name); }

void XTableWriter::assign(const filename& name) { out_.assign(name, file::writeonly); }

void XTableWriter::close() { out_.close(); }

void XTableWriter::put(const void* data, unsigned size) {
  if (size == 0) return;
  const unsigned written = out_.blockwrite(const_cast<void*>(data), size);
  if (written != size) throw file::fileerror{-1, string("short write to translation table")};
}

void XTableWriter::writeHeader(unsigned short from, unsigned short to) {
  const std::uint16_t head[3] = {0xAADD, from, to};
  put("xlt!", 4);
  put(head, sizeof head);
}

void XTableWriter::writeStringTable(const list<IDRecord>* records) {
  const unsigned n = static_cast<unsigned>(records->count());
  TESSEL_CHECK(n < 65536, "n < 65536");
  // Owns the array, so it is freed even when a put below throws.
  std::unique_ptr<IDRecord[]> ids(records->toArray());
  unsigned textBytes = 0;
  for (unsigned i = 0; i < n; ++i) textBytes += ids[i].text.length();
  // Rounds up to a multiple of 4: 5 text bytes take 8, while 8 stay 8.
  const unsigned nbytes = (textBytes + 3) & ~3u;
  TESSEL_CHECK(nbytes <= 65535 - 8 - n * 8, "nbytes <= 65535 - 8 - n * 8");

  // Texts of 3 and 2 bytes give 0, 32, 2, 24: total size, count and text start, counting these 8
  // bytes.
  const std::uint16_t fields[4] = {0, static_cast<std::uint16_t>(nbytes + 8 + 8 * n),
                                   static_cast<std::uint16_t>(n),
                                   static_cast<std::uint16_t>(8 + 8 * n)};
  put(fields, sizeof fields);
  // Offsets count from the text start, here 0 and 3, so the texts must follow in entry order,
  // unseparated.
  unsigned offset = 0;
  for (unsigned i = 0; i < n; ++i) {
    const std::uint16_t entry[4] = {ids[i].id1, ids[i].id2,
                                    static_cast<std::uint16_t>(ids[i].text.length()),
                                    static_cast<std::uint16_t>(offset)};
    put(entry, sizeof entry);
    offset += ids[i].text.length();
  }
  for (unsigned i = 0; i < n; ++i) put(ids[i].text.data(), ids[i].text.length());
  const char padding[3] = {0, 0, 0};
  // Writes 0 to 3 bytes; put ignores 0.
  put(padding, nbytes - textBytes);
}

void XTableWriter::writeTable(const unsigned char* data, unsigned int size) { put(data, size); }

}  // namespace tessel
