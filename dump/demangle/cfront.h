// The cfront-scheme demangler: the decoder dem() and the printers, as the
// front and the exported entry points call them with sized buffers.
#ifndef DUMP_DEMANGLE_CFRONT_H
#define DUMP_DEMANGLE_CFRONT_H

#include <cstddef>

#include "dump/demangle/demangle.h"
#include "dump/demangle/text_sink.h"

namespace demangler::cfront {

// Working pieces of the printers hold this many bytes.
constexpr size_t kPieceSize = 2048;

enum { kPlainData = 12 };

// Ends the process for misuse of the routines: "demangle fatal error: %s\n".
[[noreturn]] void fatal(const char* what);

// Decodes name into rec with records taken from arena (arena_size bytes).
int decode(const char* name, dem_record* rec, char* arena, size_t arena_size);

// The printers append to out; false when a working piece overflowed.
bool print_class(const dem_class* cl, TextSink& out);
bool print_arglist(const dem_arg* args, TextSink& out, int at);
bool print_arg(const dem_arg* arg, TextSink& out, int at);
bool print_func(const dem_record* rec, TextSink& out);

// Prints rec into out (size bytes): 0, -1 when out is too small, -3 when a
// working piece overflowed (the text is refused).
int print_record(const dem_record* rec, char* out, size_t size);

}  // namespace demangler::cfront

#endif
