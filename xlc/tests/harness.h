// Test harness: opens converters of a locale through Xlib's own
// _XlcOpenConverter and runs one _XlcConvert call on byte or wide text.
#ifndef XLC_TESTS_HARNESS_H
#define XLC_TESTS_HARNESS_H

#include <string>

#include "platform/xlc/xlc_layer.h"

namespace xlc_test {

// Sets the C library's locale and opens the X locale `x_name` with `loader`
// registered first in Xlib's loader list. Null when either fails.
XLCd open_locale(XLCdLoadProc loader, const char* x_name, const char* c_locale);

struct Result {
  int status = 0;           // what the converter returned
  std::string bytes;        // output when the target is bytes
  std::wstring wide;        // output when the target is wide characters
  int consumed = 0;         // input units taken
  int from_left = 0;        // *from_left after the call
  int room_left = 0;        // *to_left after the call
  XlcCharSet charset = nullptr;  // args[0] after a conversion to a charset
  bool opened = false;
};

// One call of the converter lcd:from_type -> lcd:to_type on `input`, with
// `room` output units. `charset` is passed as args[0] when not null (the
// input charset for conversions from "charSet").
Result convert(XLCd lcd, const char* from_type, const char* to_type, const std::string& input,
               int room = 512, XlcCharSet charset = nullptr);
Result convert_wide(XLCd lcd, const char* from_type, const char* to_type,
                    const std::wstring& input, int room = 512);

std::string hex(const std::string& bytes);

// The C library's multibyte and wide forms of text in the current locale.
std::wstring glibc_mbstowcs(const std::string& text);
std::string glibc_wcstombs(const std::wstring& text);

}  // namespace xlc_test

#endif
