/* Bounded XDR pieces the record routines are built from: optional strings,
 * strings in fixed fields, counted data blocks, texts and attribute arrays.
 * Every size and count read from the wire is checked before it is used. */
#ifndef CS_TIVRA_XDR_BLOCKS_H
#define CS_TIVRA_XDR_BLOCKS_H

#include <rpc/rpc.h>

#include <cstddef>

#include "cs/records.h"

namespace tivra {

// The largest byte string or opaque block one record field may carry.
inline constexpr u_int kMaxBlock = 4096;
// The largest default buffer a text without an announced size may have;
// nothing bigger fits in one datagram.
inline constexpr std::size_t kMaxTextBuffer = 65536;

inline bool decoding(const XDR* xdrs) { return xdrs->x_op == XDR_DECODE; }
inline bool encoding(const XDR* xdrs) { return xdrs->x_op == XDR_ENCODE; }

// An optional string in a fixed field of `capacity` bytes: it holds at most
// capacity - 1 bytes and its terminator.
bool_t xdrOptionalField(XDR* xdrs, char* field, std::size_t capacity);
// An optional string<max> behind a pointer; decoding into a null pointer
// allocates what arrived.
bool_t xdrOptionalString(XDR* xdrs, char** string, u_int max);
// Decodes a byte string of at most `max` bytes into a block of its own
// length and four zero bytes: allocation follows what the datagram holds.
// `*received` (when given) is set to the byte count that arrived.
bool_t xdrReceivedBytes(XDR* xdrs, u_int max, void** data, u_int* received = nullptr);
// A counted block of `size` bytes (bytes<4096>); decoding allocates `size`
// bytes and refuses more.
bool_t xdrDataBlock(XDR* xdrs, int size, void** data);
// The characters of a text, sized as the protocol computes and defaults
// them; decoding takes at most the wire limit and tells the bytes that came.
bool_t xdrTextData(XDR* xdrs, cs_text* text, int itemCount, u_int* received = nullptr);
// `count` 16-bit attributes in network order, as bytes<4096>; decoding
// refuses more than `capacity` values and tells how many came.
bool_t xdrAttributes(XDR* xdrs, unsigned short* values, std::size_t count,
                     std::size_t capacity, std::size_t* received = nullptr);
// A text whose data holds `*itemCount` texts back to back (null: a single
// text); decoding clamps its length and the item count to what arrived.
bool_t xdrText(XDR* xdrs, cs_text* text, int* itemCount);
// The optional attributes of a text, one for each of its characters.
bool_t xdrTextAttributes(XDR* xdrs, cs_text* text);

// Zero-filled allocation of count elements of size bytes; null on overflow
// or exhaustion.
void* allocZeroed(std::size_t count, std::size_t size);

}  // namespace tivra

#endif
