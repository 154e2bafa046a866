/* Text forms for the transcript: engine texts arrive in the locale's
 * multibyte code (GBK or Big5-HKSCS) or as wide characters; the transcript
 * shows both as UTF-8, with the raw bytes in hex where they matter. */
#ifndef PLATFORM_XIM_TRANSCRIPT_H
#define PLATFORM_XIM_TRANSCRIPT_H

#include <string>
#include <wchar.h>

namespace imvsrv {

std::string utf8_from_wide(const wchar_t* text, size_t count);
// Multibyte text of the current locale's code set in UTF-8; bytes that do
// not convert are shown as <XX>.
std::string utf8_from_multibyte(const char* text, size_t length);
std::string hex_bytes(const char* text, size_t length);

}  // namespace imvsrv

#endif
