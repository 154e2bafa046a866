// Generates the translation-table files ("xlt!" format) from glibc's
// iconv(3): for each code set a table to Unicode and one from Unicode, and
// the Latin-1 identity for single-byte Type 42 encodings.
//
// Usage: gen_xlt <output directory>
#include <gnu/libc-version.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tessel/xman/xlat.h"
#include "tools/xlt/codesets.h"

namespace {

// The table section of a searchable table: type 2 (32-bit keys) or 3
// (16-bit keys), both able to say that a code is absent.
std::vector<unsigned char> searchTable(const std::vector<xlt::Pair>& pairs, bool wideKeys,
                                       bool byUnicode) {
  // The section is a 4-byte head, a 4-byte count, all keys and then all values, in the byte order
  // of the machine running the generator. Three pairs take 4 + 4 + 6 + 6 = 20 bytes with 16-bit
  // keys and 26 with 32-bit keys.
  std::vector<unsigned char> out;
  auto put = [&out](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    out.insert(out.end(), b, b + n);
  };
  const std::uint16_t head[2] = {static_cast<std::uint16_t>(wideKeys ? 2 : 3), 0};
  const std::uint32_t n = static_cast<std::uint32_t>(pairs.size());
  put(head, sizeof head);
  put(&n, sizeof n);
  for (const xlt::Pair& p : pairs) {
    // Keys go out in the order of the pairs and nothing sorts them here. They ascend because
    // decodeAll walks codes upwards and encodeAll walks characters upwards, so byUnicode has to
    // match the function that made the pairs.
    const std::uint32_t key = byUnicode ? p.unicode : p.code;
    if (wideKeys) {
      put(&key, 4);
    } else {
      // Loses nothing as main calls it: only the EUC-TW decoding has codes above 16 bits, and that
      // one asks for wide keys.
      const std::uint16_t k16 = static_cast<std::uint16_t>(key);
      put(&k16, 2);
    }
  }
  for (const xlt::Pair& p : pairs) {
    // Both directions fit 16 bits, since decodeAll drops characters above 0xFFFF and encodeAll
    // drops or reduces longer codes.
    const std::uint16_t v = static_cast<std::uint16_t>(byUnicode ? p.code : p.unicode);
    put(&v, 2);
  }
  return out;
}

// The length is passed explicitly, so the stored text has no terminating NUL.
tessel::IDRecord idRecord(unsigned short id1, unsigned short id2, const std::string& text) {
  tessel::IDRecord r;
  r.id1 = id1;
  r.id2 = id2;
  r.text.assign(static_cast<unsigned>(text.size()),
                reinterpret_cast<const unsigned char*>(text.data()));
  return r;
}

void writeFile(const std::string& path, int from, int to, const std::string& source,
               const std::vector<unsigned char>& table) {
  unlink(path.c_str());  // the writer does not shorten an existing file
  // Records 1 to 4 hold the source encoding name, the target encoding name, the origin of the data
  // and the C library version.
  tessel::list<tessel::IDRecord> ids(1);
  ids.append(idRecord(0xFFFF, 1, tessel::XlatManager::encname(from)));
  ids.append(idRecord(0xFFFF, 2, tessel::XlatManager::encname(to)));
  ids.append(idRecord(0xFFFF, 3, source));
  ids.append(idRecord(0xFFFF, 4, std::string("GNU C Library ") + gnu_get_libc_version()));
  tessel::XTableWriter writer{tessel::filename(path.c_str())};
  // The header, string table and table section are written in this order, and the writer is closed
  // before the next file is begun.
  writer.writeHeader(static_cast<unsigned short>(from), static_cast<unsigned short>(to));
  writer.writeStringTable(&ids);
  writer.writeTable(table.data(), static_cast<unsigned>(table.size()));
  writer.close();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s output-directory\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  // A failure stops the run with status 1; files completed before it stay in the output directory.
  try {
    for (const xlt::CodeSet& set : xlt::codeSets()) {
      int skipped = 0;
      const std::string source = std::string("glibc iconv ") + set.charset;
      const std::vector<xlt::Pair> decoded = xlt::decodeAll(set, &skipped);
      // Only EUC-TW needs 32-bit keys, because four-byte codes such as 0x8EA2A1A1 do not fit in 16
      // bits.
      writeFile(dir + "/" + set.file + "-ucs2.xlt", set.id, tessel::kEncUnicode,
                source + " to UCS-2",
                searchTable(decoded, set.layout == xlt::Layout::kEucTw, false));
      std::printf("%s: %zu codes to Unicode (%d outside the BMP left out)\n", set.file,
                  decoded.size(), skipped);
      // The skipped counter can be reused since each function sets it to zero before counting.
      const std::vector<xlt::Pair> encoded = xlt::encodeAll(set, &skipped);
      writeFile(dir + "/ucs2-" + set.file + ".xlt", tessel::kEncUnicode, set.id,
                "glibc iconv UCS-2 to " + std::string(set.charset), searchTable(encoded, false, true));
      std::printf("%s: %zu characters from Unicode (%d longer codes left out)\n", set.file,
                  encoded.size(), skipped);
    }
    // Latin-1 is the first 256 characters of Unicode: codes 0-255 of a
    // single-byte Unicode encoding name themselves.
    std::vector<unsigned char> identity(516);
    // The 516 bytes are a 4-byte head and 256 values of 2 bytes. This table type has no keys: the
    // code is the position, so the value for 65 sits at byte 4 + 130 = 134.
    const std::uint16_t head[2] = {4, 0};
    std::memcpy(identity.data(), head, 4);
    for (std::uint16_t i = 0; i < 256; ++i) std::memcpy(identity.data() + 4 + 2 * i, &i, 2);
    writeFile(dir + "/latin1-ucs2.xlt", tessel::kEncUnicode, tessel::kEncUnicode,
              "ISO 8859-1 identity (glibc iconv ISO-8859-1)", identity);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  } catch (const tessel::file::fileerror& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.text.c_str());
    return 1;
  }
  return 0;
}
