// One-character and string conversions between UTF-8 and wide characters,
// in the user and the native form, and the dense-code callbacks.
#include <cerrno>
#include <cstring>

#include "locale/methods/forms.h"
#include "locale/methods/methods.h"
#include "locale/methods/utf8_codec.h"

namespace kit::locale {
namespace {

// Each conversion is written once as a template over Form, and the exported functions at the end
// pick the user or native instance. Bytes pass through decode_utf8 and then into the form's value;
// wide values are turned back into a code point and then encoded. One-character conversions map
// with the library's own tables, while string and stream conversions ask the charmap's callback
// when it names one. Nothing is kept between calls, so a character split over two buffers cannot
// be resumed here.
const unsigned char *bytes_of(const char *s) { return reinterpret_cast<const unsigned char *>(s); }

template <Form F>
int mbtowc_in(const lc_cmap *, wchar_t *pwc, const char *s, size_t n) {
  if (s == nullptr) return 0;  // the encoding has no shift states
  const DecodeResult r = decode_utf8(bytes_of(s), n);
  // A character cut short by n gives -1 like a malformed one but leaves errno alone; only a caller
  // that cleared errno beforehand can tell the two apart.
  if (r.status == Decoded::kIncomplete) return -1;
  if (r.status == Decoded::kInvalid) {
    errno = EILSEQ;
    return -1;
  }
  int32_t wc = r.value;
  // Both forms agree up to 0xFFFF, so only supplementary values are looked up. U+1D400 becomes
  // 0x10400, while U+1F600 lies in no packed range and fails with EILSEQ.
  if (F == Form::kNative && wc > 0xFFFF && (wc = dense_from_ucs(wc)) < 0) {
    errno = EILSEQ;
    return -1;
  }
  // A null pwc skips just the store: the bytes are still checked and measured, which
  // __mblen_dense_utf8 relies on.
  if (pwc != nullptr) *pwc = wc;
  return wc == 0 ? 0 : static_cast<int>(r.length);
}

// With a null pwcs the whole string is checked and counted and n is ignored. On failure the
// elements before the bad character have already been written.
template <Form F>
size_t mbstowcs_in(const lc_cmap *cmap, wchar_t *pwcs, const char *s, size_t n) {
  if (s == nullptr) return 0;
  size_t count = 0;
  const unsigned char *p = bytes_of(s);
  while (pwcs == nullptr || count < n) {
    if (*p == 0) {
      if (pwcs != nullptr) pwcs[count] = 0;
      return count;
    }
    // The decoder stops at the first byte that does not fit, so it never
    // looks past the terminating NUL.
    const DecodeResult r = decode_utf8(p, kMaxCharBytes);
    // Anything but a whole character, and a code point the form has no value for, ends up as -1,
    // so one test covers both failures.
    const int32_t wc = r.status == Decoded::kChar ? decoded_to_form<F>(cmap, r.value) : -1;
    if (wc < 0) {
      errno = EILSEQ;
      return static_cast<size_t>(-1);
    }
    if (pwcs != nullptr) pwcs[count] = wc;
    ++count;
    p += r.length;
  }
  // Reached only when n elements are filled: no terminator has been written, and the rest of s has
  // not been checked.
  return count;
}

// The charmap is not consulted. Native 0x10400 maps back to U+1D400 and is written as F0 9D 90 80.
template <Form F>
int wctomb_in(const lc_cmap *, char *s, wchar_t wc) {
  if (s == nullptr) return 0;
  int32_t ucs = wc;
  if (F == Form::kNative && wc > 0xFFFF) ucs = ucs_from_dense(wc);
  unsigned char buf[8];
  // A length of 0 is the encoder's failure mark; negative values are kept away from it. Encoding
  // into buf first leaves s untouched on failure.
  const size_t len = ucs < 0 ? 0 : encode_utf8(ucs, buf);
  if (len == 0) {
    errno = EILSEQ;
    return -1;
  }
  std::memcpy(s, buf, len);
  return static_cast<int>(len);
}

// Writes whole characters while the longest one fits, from *pwcs on (it
// moves past what was converted). The count written, or -1 with EILSEQ;
// at the end of the string `done` is set.
template <Form F, typename ToUcs>
size_t wcstombs_roomy(unsigned char *out, size_t n, const wchar_t *&pwcs, ToUcs to_ucs, bool &done) {
  // Returning 0 with `done` unset hands the entire string to the careful loop in wcstombs_in.
  if (n < kMaxCharBytes) return 0;
  unsigned char *o = out;
  // The last place where a character of kMaxCharBytes still fits, so one comparison per character
  // replaces a check per byte. With n = kMaxCharBytes + 2, characters may start at offsets 0, 1
  // and 2.
  unsigned char *const limit = out + (n - kMaxCharBytes);
  for (; o <= limit; ++pwcs) {
    // Unsigned, so a negative wchar_t turns into a huge value and reaches the to_ucs branch
    // instead of passing the ASCII test.
    const uint32_t wc = static_cast<uint32_t>(*pwcs);
    if (wc < 0x80) {
      *o = static_cast<unsigned char>(wc);
      if (wc == 0) {
        // Needed because running out of room also returns a plain byte count; without it the
        // caller would carry on past the terminator. The NUL is stored but not counted.
        done = true;
        return static_cast<size_t>(o - out);
      }
      ++o;
    } else if (wc < 0x800) {
      o[0] = static_cast<unsigned char>(0xC0 | wc >> 6);
      o[1] = static_cast<unsigned char>(0x80 | (wc & 0x3F));
      o += 2;
    } else if (wc <= 0xFFFF) {
      // U+0E01, for example, gives E0 B8 81.
      o[0] = static_cast<unsigned char>(0xE0 | wc >> 12);
      o[1] = static_cast<unsigned char>(0x80 | (wc >> 6 & 0x3F));
      o[2] = static_cast<unsigned char>(0x80 | (wc & 0x3F));
      o += 3;
    } else if (const int32_t ucs = to_ucs(static_cast<wchar_t>(wc)); ucs >= 0x10000 && ucs <= 0x10FFFF) {
      o[0] = static_cast<unsigned char>(0xF0 | ucs >> 18);
      o[1] = static_cast<unsigned char>(0x80 | (ucs >> 12 & 0x3F));
      o[2] = static_cast<unsigned char>(0x80 | (ucs >> 6 & 0x3F));
      o[3] = static_cast<unsigned char>(0x80 | (ucs & 0x3F));
      o += 4;
    } else {
      // to_ucs may answer a negative value, which fails at once, or one outside 0x10000 to
      // 0x10FFFF, which is left to the general encoder to write or refuse.
      const size_t len = ucs < 0 ? 0 : encode_utf8(ucs, o);
      if (len == 0) {
        errno = EILSEQ;
        return static_cast<size_t>(-1);
      }
      o += len;
    }
  }
  return static_cast<size_t>(o - out);
}

template <Form F>
size_t wcstombs_in(const lc_cmap *cmap, char *s, const wchar_t *pwcs, size_t n) {
  if (pwcs == nullptr) return 0;
  auto *out = reinterpret_cast<unsigned char *>(s);
  // The charmap's callback, read once (the output may alias anything); the
  // library's own one is its table, looked up here.
  const lc_code_map to_user = cmap == nullptr ? nullptr : cmap->to_user;
  // A missing charmap or callback also means the library's table, so to_ucs makes an indirect call
  // only for a foreign callback.
  const bool own_table = to_user == nullptr || to_user == __dense_u32_to_u32_utf8;
  auto to_ucs = [&](wchar_t wc) -> int32_t {
    // Negative native values are deliberately not passed through: they go to the look-up, where
    // ucs_from_dense answers -1.
    if (F == Form::kUser || (wc >= 0 && wc <= 0xFFFF)) return wc;
    return own_table ? ucs_from_dense(wc) : to_user(cmap, wc);
  };
  size_t count = 0;
  if (out != nullptr) {
    bool done = false;
    // pwcs is advanced by reference and count holds the bytes written, so the loop below continues
    // with the very next character.
    count = wcstombs_roomy<F>(out, n, pwcs, to_ucs, done);
    if (done || count == static_cast<size_t>(-1)) return count;
  }
  // Counting, or near the end of the room: through a buffer, so only whole
  // characters are written.
  for (;; ++pwcs) {
    const wchar_t wc = *pwcs;
    if (wc == 0) {
      // The terminator is written only if a byte is left: "abc" with n = 3 returns 3 and leaves
      // the output unterminated.
      if (out != nullptr && count < n) out[count] = 0;
      return count;
    }
    const int32_t ucs = to_ucs(wc);
    unsigned char buf[8];
    const size_t len = ucs < 0 ? 0 : encode_utf8(ucs, buf);
    if (len == 0) {
      errno = EILSEQ;
      return static_cast<size_t>(-1);
    }
    if (out != nullptr) {
      // count never exceeds n, so the subtraction cannot wrap. With n = 4 and two bytes written, a
      // three-byte character does not fit and 2 is returned.
      if (len > n - count) return count;  // whole characters only
      std::memcpy(out + count, buf, len);
    }
    count += len;
  }
}

// Reads one character byte by byte from `next` (EOF below 0). Returns the
// number of bytes, 0 at end of input, or -1 with the offending byte (or
// EOF) in *bad.
template <Form F, typename NextByte>
int read_char(const lc_cmap *cmap, unsigned char *stored, wchar_t *out, NextByte next, int *bad) {
  unsigned char buf[8];
  size_t have = 0;
  for (;;) {
    const int c = next();
    if (c < 0) {
      // End of input is a clean end only between characters; after a partial one it is an error,
      // with the EOF value in *bad.
      if (have == 0) return 0;
      *bad = c;
      errno = EILSEQ;
      return -1;
    }
    buf[have++] = static_cast<unsigned char>(c);
    // The whole prefix is decoded again after each byte, so no byte beyond the character's last is
    // ever taken from the source.
    const DecodeResult now = decode_utf8(buf, have);
    if (now.status == Decoded::kInvalid) {
      *bad = c;
      errno = EILSEQ;
      return -1;
    }
    // Stored after the validity test, so the byte that broke the sequence reaches the caller
    // through *bad and not through `stored`.
    if (stored != nullptr) stored[have - 1] = static_cast<unsigned char>(c);
    if (now.status == Decoded::kChar) {
      const int32_t wc = decoded_to_form<F>(cmap, now.value);
      // Here the bytes are well formed but the form has no value for them; the character's last
      // byte is reported as the offending one.
      if (wc < 0) {
        *bad = c;
        errno = EILSEQ;
        return -1;
      }
      if (out != nullptr) *out = wc;
      // A NUL character counts as one byte, unlike in mbtowc_in, because 0 already means end of
      // input.
      return static_cast<int>(have);
    }
  }
}

template <Form F>
int mbftowc_in(const lc_cmap *cmap, char *s, wchar_t *wchar, lc_byte_reader f, int *peekc) {
  int bad = 0;
  const int n = read_char<F>(cmap, reinterpret_cast<unsigned char *>(s), wchar, f, &bad);
  // *peekc is written on failure alone; after a success or a clean end it keeps the caller's
  // value.
  if (n < 0 && peekc != nullptr) *peekc = bad;
  return n;
}

template <Form F>
wint_t fgetwc_in(const lc_cmap *cmap, FILE *fp) {
  wchar_t wc = 0;
  int bad = EOF;
  const int n = read_char<F>(cmap, nullptr, &wc, [fp] { return getc(fp); }, &bad);
  if (n > 0) return static_cast<wint_t>(wc);
  // The byte that broke the sequence may begin the next character, so it goes back to the stream;
  // the bytes before it stay consumed. WEOF covers both end and failure, and errno is EILSEQ for
  // the latter.
  if (n < 0 && bad != EOF) ungetc(bad, fp);
  return WEOF;
}

}  // namespace
}  // namespace kit::locale

using kit::locale::Form;
namespace kl = kit::locale;

KIT_EXPORT int __u32_to_dense_u32_utf8(const lc_cmap *, int ucs) { return kl::dense_from_ucs(ucs); }
// wcstombs_in and to_user_by_callback recognise this function by its address and call
// ucs_from_dense directly, so it must keep giving exactly that function's answer.
KIT_EXPORT int __dense_u32_to_u32_utf8(const lc_cmap *, int dense) { return kl::ucs_from_dense(dense); }

KIT_EXPORT int __mbtowc_dense_utf8(const lc_cmap *c, wchar_t *pwc, const char *s, size_t n) {
  return kl::mbtowc_in<Form::kUser>(c, pwc, s, n);
}
KIT_EXPORT int __mbtowc_dense_native_utf8(const lc_cmap *c, wchar_t *pwc, const char *s, size_t n) {
  return kl::mbtowc_in<Form::kNative>(c, pwc, s, n);
}
KIT_EXPORT int __mblen_dense_utf8(const lc_cmap *c, const char *s, size_t n) {
  // Measured in the user form, so a character without a dense value still has a length.
  return kl::mbtowc_in<Form::kUser>(c, nullptr, s, n);
}
KIT_EXPORT size_t __mbstowcs_dense_utf8(const lc_cmap *c, wchar_t *pwcs, const char *s, size_t n) {
  return kl::mbstowcs_in<Form::kUser>(c, pwcs, s, n);
}
KIT_EXPORT size_t __mbstowcs_dense_native_utf8(const lc_cmap *c, wchar_t *pwcs, const char *s, size_t n) {
  return kl::mbstowcs_in<Form::kNative>(c, pwcs, s, n);
}
KIT_EXPORT int __wctomb_dense_utf8(const lc_cmap *c, char *s, wchar_t wc) {
  return kl::wctomb_in<Form::kUser>(c, s, wc);
}
KIT_EXPORT int __wctomb_dense_native_utf8(const lc_cmap *c, char *s, wchar_t wc) {
  return kl::wctomb_in<Form::kNative>(c, s, wc);
}
KIT_EXPORT size_t __wcstombs_dense_utf8(const lc_cmap *c, char *s, const wchar_t *pwcs, size_t n) {
  return kl::wcstombs_in<Form::kUser>(c, s, pwcs, n);
}
KIT_EXPORT size_t __wcstombs_dense_native_utf8(const lc_cmap *c, char *s, const wchar_t *pwcs, size_t n) {
  return kl::wcstombs_in<Form::kNative>(c, s, pwcs, n);
}
KIT_EXPORT int __mbftowc_dense_utf8(const lc_cmap *c, char *s, wchar_t *wc, lc_byte_reader f, int *peekc) {
  return kl::mbftowc_in<Form::kUser>(c, s, wc, f, peekc);
}
KIT_EXPORT int __mbftowc_dense_native_utf8(const lc_cmap *c, char *s, wchar_t *wc, lc_byte_reader f,
                                           int *peekc) {
  return kl::mbftowc_in<Form::kNative>(c, s, wc, f, peekc);
}
KIT_EXPORT wint_t __fgetwc_dense_utf8(const lc_cmap *c, FILE *fp) { return kl::fgetwc_in<Form::kUser>(c, fp); }
KIT_EXPORT wint_t __fgetwc_dense_native_utf8(const lc_cmap *c, FILE *fp) {
  return kl::fgetwc_in<Form::kNative>(c, fp);
}
// Only ASCII is a single-byte character in UTF-8; negative values are no
// characters at all.
KIT_EXPORT wint_t __btowc_dense_utf8(const lc_cmap *, int c) {
  return c >= 0 && c < 0x80 ? static_cast<wint_t>(c) : WEOF;
}
KIT_EXPORT int __wctob_dense_utf8(const lc_cmap *, wint_t c) { return c < 0x80 ? static_cast<int>(c) : -1; }
