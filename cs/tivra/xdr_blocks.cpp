/* Bounded XDR pieces of the conversion-server records: optional strings,
 * fixed-field strings, data blocks, texts and their attribute arrays. */
#include "cs/tivra/xdr_blocks.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tivra {

void* allocZeroed(std::size_t count, std::size_t size) {
  if (count == 0) count = 1;
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  return std::calloc(count, size);
}

bool_t xdrOptionalField(XDR* xdrs, char* field, std::size_t capacity) {
  bool_t present = FALSE;
  if (encoding(xdrs)) {
    // A field filled to its end carries no terminator; send what it holds.
    std::size_t length = strnlen(field, capacity);
    present = length > 0;
    if (!xdr_bool(xdrs, &present)) return FALSE;
    if (!present) return TRUE;
    std::vector<char> copy(field, field + length);
    copy.push_back('\0');
    char* text = copy.data();
    return xdr_string(xdrs, &text, static_cast<u_int>(capacity));
  }
  if (!xdr_bool(xdrs, &present)) return FALSE;
  if (!present) return TRUE;
  char* text = field;
  return xdr_string(xdrs, &text, static_cast<u_int>(capacity - 1));
}

bool_t xdrOptionalString(XDR* xdrs, char** string, u_int max) {
  bool_t present = FALSE;
  if (encoding(xdrs)) {
    present = *string != nullptr && **string != '\0';
    if (!xdr_bool(xdrs, &present)) return FALSE;
    return !present || xdr_string(xdrs, string, max);
  }
  if (!xdr_bool(xdrs, &present)) return FALSE;
  if (!present) return TRUE;
  if (*string != nullptr) return xdr_string(xdrs, string, max);
  // Sized by what arrived, not by the limit: a datagram of empty strings
  // costs no more than it holds.
  void* bytes = nullptr;
  bool_t ok = xdrReceivedBytes(xdrs, max, &bytes);
  *string = static_cast<char*>(bytes);  // released with the record, also on failure
  return ok;
}

bool_t xdrReceivedBytes(XDR* xdrs, u_int max, void** data, u_int* received) {
  u_int length = 0;
  if (!xdr_u_int(xdrs, &length) || length > max) return FALSE;
  // Four zero bytes behind them end a narrow or a wide text.
  auto* bytes = static_cast<char*>(allocZeroed(std::size_t{length} + 4, 1));
  if (bytes == nullptr) return FALSE;
  *data = bytes;
  if (received != nullptr) *received = length;
  return xdr_opaque(xdrs, bytes, length);
}

bool_t xdrDataBlock(XDR* xdrs, int size, void** data) {
  if (size < 0 || static_cast<u_int>(size) > kMaxBlock) return FALSE;
  u_int length = static_cast<u_int>(size);
  if (decoding(xdrs) && *data == nullptr) {
    *data = allocZeroed(length, 1);
    if (*data == nullptr) return FALSE;
  }
  char* bytes = static_cast<char*>(*data);
  if (!xdr_bytes(xdrs, &bytes, &length, static_cast<u_int>(size))) return FALSE;
  return !encoding(xdrs) || length == static_cast<u_int>(size);
}

namespace {

// Units of a wide text up to its zero unit.
std::size_t wideUnits(const std::uint32_t* text) {
  std::size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// The byte size the sender announces for a text's characters.
std::size_t encodedTextSize(const cs_text* text, int itemCount) {
  if (text->wide) {
    const auto* units = static_cast<const std::uint32_t*>(text->data);
    if (itemCount > 0) {
      std::size_t total = 0;
      for (int i = 0; i < itemCount; ++i) {
        std::size_t n = wideUnits(units);
        total += (n + 1) * 4;
        units += n + 1;
      }
      return total;
    }
    if (text->length > 0) return (static_cast<std::size_t>(text->length) + 1) * 4;
    return (wideUnits(units) + 1) * 4;
  }
  const char* bytes = static_cast<const char*>(text->data);
  if (itemCount > 0) {
    std::size_t total = 0;
    for (int i = 0; i < itemCount; ++i) {
      std::size_t n = std::strlen(bytes);
      total += n + 1;
      bytes += n + 1;
    }
    return total;
  }
  return std::strlen(bytes) + 1;
}

// The buffer a receiver allocates when the sender announced no size.
bool defaultTextSize(const cs_text* text, int itemCount, std::size_t* size) {
  std::uint64_t bytes = 4096;
  std::uint64_t length = text->length > 0 ? static_cast<std::uint64_t>(text->length) : 0;
  if (text->wide) {
    if (itemCount > 0) bytes = std::uint64_t(itemCount) * 8;
    else if (length > 0) bytes = (length + 1) * 4;
  } else {
    if (itemCount > 0) bytes = std::uint64_t(itemCount) * 4;
    else if (length > 0) bytes = 2 * length + 2;
  }
  if (bytes > kMaxTextBuffer) return false;
  *size = static_cast<std::size_t>(bytes);
  return true;
}

// The texts that arrived in `bytes` received bytes of `unit`-byte units:
// one for each zero unit, and one for characters after the last of them
// (which the block's four zero bytes end).
int textsArrived(const unsigned char* bytes, std::size_t received, std::size_t unit) {
  int texts = 0;
  bool open = false;
  for (std::size_t at = 0; at + unit <= received; at += unit) {
    bool zero = true;
    for (std::size_t k = 0; k < unit; ++k) zero = zero && bytes[at + k] == 0;
    if (zero) ++texts;
    open = !zero;
  }
  return open ? texts + 1 : texts;
}

// Makes the counts a decoded text states agree with what arrived, so that a
// reader walking them stays within the block: a wide text keeps whole units
// only, its length is at most the units that came, and a list holds at most
// the texts that came.  The count is clamped rather than the record refused:
// a server may state a length its buffer does not fill.
void clampToArrived(cs_text* text, int* itemCount, u_int received) {
  const std::size_t unit = text->wide ? 4 : 1;
  auto* bytes = static_cast<unsigned char*>(text->data);
  std::size_t whole = bytes != nullptr ? received - received % unit : 0;
  if (bytes != nullptr) std::memset(bytes + whole, 0, received - whole);
  if (bytes != nullptr && text->length > 0 && static_cast<std::size_t>(text->length) > whole / unit)
    text->length = static_cast<int>(whole / unit);
  if (itemCount != nullptr && *itemCount > 0) {
    int texts = bytes != nullptr ? textsArrived(bytes, whole, unit) : 0;
    *itemCount = std::min(*itemCount, texts);
  }
}

}  // namespace

bool_t xdrTextData(XDR* xdrs, cs_text* text, int itemCount, u_int* received) {
  bool_t present = FALSE;
  int size = 0;
  if (encoding(xdrs)) {
    present = text->data != nullptr;
    if (!xdr_bool(xdrs, &present)) return FALSE;
    if (!present) return TRUE;
    std::size_t bytes = encodedTextSize(text, itemCount);
    if (bytes > kMaxBlock) return FALSE;
    size = static_cast<int>(bytes);
    if (!xdr_int(xdrs, &size)) return FALSE;
    char* data = static_cast<char*>(text->data);
    u_int length = static_cast<u_int>(size);
    return xdr_bytes(xdrs, &data, &length, kMaxBlock);
  }
  if (!xdr_bool(xdrs, &present)) return FALSE;
  if (!present) return TRUE;
  if (!xdr_int(xdrs, &size) || size < 0) return FALSE;
  // The announced buffer is at most the wire limit, and only bounds what
  // may arrive: what is allocated is what did arrive.
  std::size_t buffer = static_cast<std::size_t>(size);
  if (buffer > kMaxBlock) return FALSE;
  if (buffer == 0 && !defaultTextSize(text, itemCount, &buffer)) return FALSE;
  u_int limit = static_cast<u_int>(std::min<std::size_t>(buffer, kMaxBlock));
  return xdrReceivedBytes(xdrs, limit, &text->data, received);
}

bool_t xdrAttributes(XDR* xdrs, unsigned short* values, std::size_t count,
                     std::size_t capacity, std::size_t* received) {
  if (encoding(xdrs)) {
    if (count * 2 > kMaxBlock) return FALSE;
    // Converted in a copy: the caller's array stays in host order.
    std::vector<std::uint16_t> wire(count);
    for (std::size_t i = 0; i < count; ++i) wire[i] = htons(values[i]);
    char* bytes = reinterpret_cast<char*>(wire.data());
    u_int length = static_cast<u_int>(count * 2);
    return xdr_bytes(xdrs, &bytes, &length, kMaxBlock);
  }
  std::vector<std::uint16_t> wire(capacity == 0 ? 1 : capacity);
  char* bytes = reinterpret_cast<char*>(wire.data());
  u_int length = 0;
  if (!xdr_bytes(xdrs, &bytes, &length, static_cast<u_int>(capacity * 2))) return FALSE;
  for (std::size_t i = 0; i < length / 2; ++i) values[i] = ntohs(wire[i]);
  if (received != nullptr) *received = length / 2;
  return TRUE;
}

bool_t xdrText(XDR* xdrs, cs_text* text, int* itemCount) {
  if (!xdr_int(xdrs, &text->length) || !xdr_int(xdrs, &text->wide)) return FALSE;
  u_int received = 0;
  if (!xdrTextData(xdrs, text, itemCount != nullptr ? *itemCount : 0, &received)) return FALSE;
  if (!xdrTextAttributes(xdrs, text)) return FALSE;
  if (decoding(xdrs)) clampToArrived(text, itemCount, received);
  return TRUE;
}

bool_t xdrTextAttributes(XDR* xdrs, cs_text* text) {
  bool_t present = encoding(xdrs) && text->attributes != nullptr;
  if (!xdr_bool(xdrs, &present)) return FALSE;
  if (!present) return TRUE;
  if (encoding(xdrs)) {
    if (text->length < 0) return FALSE;
    return xdrAttributes(xdrs, text->attributes, static_cast<std::size_t>(text->length), 0);
  }
  // A text's attributes are one for each of its characters, which is what
  // the array is allocated for: a text that announces more than it sends
  // would leave its reader past the array.
  constexpr std::size_t kAttributeBlock = kMaxBlock / 2;
  if (text->length < 0 || static_cast<std::size_t>(text->length) > kAttributeBlock) return FALSE;
  std::size_t count = static_cast<std::size_t>(text->length);
  text->attributes = static_cast<unsigned short*>(allocZeroed(count, 2));
  if (text->attributes == nullptr) return FALSE;
  std::size_t received = 0;
  return xdrAttributes(xdrs, text->attributes, 0, count, &received) && received == count;
}

}  // namespace tivra
