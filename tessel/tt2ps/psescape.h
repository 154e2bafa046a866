// Making text from a font file safe inside a generated PostScript program:
// font names, glyph names, string contents and comment lines all come from
// outside input and end up in a program sent to a printer.
#ifndef TESSEL_TT2PS_PSESCAPE_H
#define TESSEL_TT2PS_PSESCAPE_H

#include <string>

namespace tessel {

// A PostScript name: every byte that is not a regular name character
// (white space, delimiters, bytes outside 0x21-0x7E) becomes '_'.
std::string psName(const char* text);
// The contents of a PostScript string: '(', ')' and '\' escaped, bytes
// outside 0x20-0x7E written as \ooo.
std::string psStringText(const char* text);
// Comment text: line breaks removed, so the text cannot end the comment.
std::string psCommentText(const char* text);

}  // namespace tessel

#endif
