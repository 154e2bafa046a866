// Test harness over Xlib's converter calls.
#include "xlc/tests/harness.h"

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

namespace xlc_test {
namespace {

bool is_wide_type(const char* type) { return std::strcmp(type, "wideChar") == 0; }

// Opens a converter, makes one call and works out the result from how far the converter moved its
// pointers and counters. Lengths and room count units of the text, bytes or wchar_t, not always
// bytes. A converter that does not open leaves status at 0, so only `opened` tells that case
// apart.
template <typename In>
Result run(XLCd lcd, const char* from_type, const char* to_type, const In* data, int length,
           int room, XlcCharSet charset) {
  Result result;
  XlcConv conv = _XlcOpenConverter(lcd, from_type, lcd, to_type);
  if (conv == nullptr) return result;
  result.opened = true;

  const bool wide_out = is_wide_type(to_type);
  // A guard zone past the room catches writes beyond *to_left.
  constexpr int kGuard = 16;
  std::vector<wchar_t> wide(static_cast<std::size_t>(room + kGuard), L'\x7777');
  std::vector<char> bytes(static_cast<std::size_t>(room + kGuard), '\x77');

  XPointer from = reinterpret_cast<XPointer>(const_cast<In*>(data));
  int from_left = length;
  XPointer to = wide_out ? reinterpret_cast<XPointer>(wide.data()) : bytes.data();
  int to_left = room;
  // args[0] holds the address of this local copy: a conversion from a charset reads it, one to a
  // charset overwrites it, and the caller's value stays untouched.
  XlcCharSet arg_charset = charset;
  XPointer args[1] = {reinterpret_cast<XPointer>(&arg_charset)};
  result.status = _XlcConvert(conv, &from, &from_left, &to, &to_left, args, 1);
  _XlcCloseConverter(conv);

  result.consumed = static_cast<int>(reinterpret_cast<const In*>(from) - data);
  result.from_left = from_left;
  result.room_left = to_left;
  result.charset = arg_charset;
  // With room 512 and to_left 509 the output is the first 3 units; a negative difference is
  // treated as no output.
  const int used = room - to_left;
  if (wide_out) {
    result.wide.assign(wide.data(), static_cast<std::size_t>(used > 0 ? used : 0));
    // Any changed guard unit replaces the converter's own status with -99, which the tests check
    // for.
    for (int i = room; i < room + kGuard; ++i) {
      if (wide[static_cast<std::size_t>(i)] != L'\x7777') result.status = -99;
    }
  } else {
    result.bytes.assign(bytes.data(), static_cast<std::size_t>(used > 0 ? used : 0));
    for (int i = room; i < room + kGuard; ++i) {
      if (bytes[static_cast<std::size_t>(i)] != '\x77') result.status = -99;
    }
  }
  return result;
}

}  // namespace

XLCd open_locale(XLCdLoadProc loader, const char* x_name, const char* c_locale) {
  if (std::setlocale(LC_ALL, c_locale) == nullptr) return nullptr;
  // Xlib's loader list lasts for the whole process, so only the first call that gets past
  // setlocale registers its loader.
  static bool added = false;
  if (!added) {
    _XlcAddLoader(loader, XlcHead);
    added = true;
  }
  return _XOpenLC(x_name);
}

Result convert(XLCd lcd, const char* from_type, const char* to_type, const std::string& input,
               int room, XlcCharSet charset) {
  return run(lcd, from_type, to_type, input.data(), static_cast<int>(input.size()), room,
             charset);
}

Result convert_wide(XLCd lcd, const char* from_type, const char* to_type,
                    const std::wstring& input, int room) {
  return run(lcd, from_type, to_type, input.data(), static_cast<int>(input.size()), room,
             nullptr);
}

std::string hex(const std::string& bytes) {
  std::string out;
  char cell[4];
  // Unsigned, because a negative char would be sign-extended and A4 would print as FFFFFFA4, cut
  // to fit the cell.
  for (unsigned char c : bytes) {
    std::snprintf(cell, sizeof cell, "%02X ", c);
    out += cell;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

std::wstring glibc_mbstowcs(const std::string& text) {
  // 88 62 gives two wide characters from two bytes, so the byte count still suffices; the extra
  // unit is for the terminator. Conversion stops at the first NUL in the text.
  std::vector<wchar_t> out(text.size() + 1);
  const std::size_t n = std::mbstowcs(out.data(), text.c_str(), out.size());
  if (n == static_cast<std::size_t>(-1)) return L"<invalid>";
  return std::wstring(out.data(), n);
}

std::string glibc_wcstombs(const std::wstring& text) {
  std::vector<char> out(text.size() * MB_LEN_MAX + 1);
  const std::size_t n = std::wcstombs(out.data(), text.c_str(), out.size());
  if (n == static_cast<std::size_t>(-1)) return "<invalid>";
  return std::string(out.data(), n);
}

}  // namespace xlc_test
