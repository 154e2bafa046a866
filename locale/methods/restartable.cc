// Restartable conversions: a character may arrive a few bytes at a time, the bytes
// seen so far kept in the caller's 24-byte state.
#include <cerrno>
#include <cstring>

#include "locale/methods/forms.h"
#include "locale/methods/methods.h"
#include "locale/methods/utf8_codec.h"

namespace kit::locale {
namespace {

// Decoding joins the bytes kept in the state with the new ones and decodes them from the start, so
// a character gives the same result however it was split. Encoding has nothing to keep and merely
// resets the state. The string functions walk their input through the charmap's own one-character
// method when it names one, else through the templates here, and move the caller's source pointer
// so that a later call can go on.
constexpr size_t kFailed = static_cast<size_t>(-1);
constexpr size_t kPartial = static_cast<size_t>(-2);
static_assert(kMaxCharBytes <= LC_MBSTATE_ROOM, "a partial character fits the state");

// A kept count of zero means no character is pending, so all zeros is the initial state.
void clear_state(lc_mbstate *ps) { std::memset(ps->bytes, 0, sizeof ps->bytes); }

template <Form F>
size_t mbrtowc_in(const lc_cmap *cmap, wchar_t *pwc, const char *s, size_t n, lc_mbstate *ps) {
  // A static in a template belongs to its instantiation, so the user and native forms do not share
  // a pending character.
  static lc_mbstate own_state;  // for callers that pass none, as the C library does
  if (ps == nullptr) ps = &own_state;
  if (s == nullptr) {
    s = "";
    n = 1;
    pwc = nullptr;
  }
  if (n == 0) return kPartial;
  const size_t kept = ps->bytes[LC_MBSTATE_COUNT];
  // A larger count would make the subtraction for `taken` wrap and the copies run past buf.
  if (kept >= kMaxCharBytes) {  // not a state this library wrote
    clear_state(ps);
    errno = EILSEQ;
    return kFailed;
  }
  unsigned char buf[LC_MBSTATE_ROOM];
  std::memcpy(buf, ps->bytes + LC_MBSTATE_KEPT, kept);
  // Never more than completes the longest character, so the joined bytes fit buf whatever n is.
  const size_t taken = n < kMaxCharBytes - kept ? n : kMaxCharBytes - kept;
  std::memcpy(buf + kept, s, taken);
  const DecodeResult r = decode_utf8(buf, kept + taken);
  if (r.status == Decoded::kIncomplete) {
    // The earlier bytes are already in the state, so only the new ones are appended, behind them.
    std::memcpy(ps->bytes + LC_MBSTATE_KEPT + kept, s, taken);
    ps->bytes[LC_MBSTATE_COUNT] = static_cast<unsigned char>(kept + taken);
    return kPartial;
  }
  // Done on success and failure alike, so the next call starts afresh; `kept` is a local copy and
  // is still needed for the return value.
  clear_state(ps);
  const int32_t wc = r.status == Decoded::kChar ? decoded_to_form<F>(cmap, r.value) : -1;
  if (wc < 0) {
    errno = EILSEQ;
    return kFailed;
  }
  if (pwc != nullptr) *pwc = wc;
  // r.length counts from the first kept byte, but the caller must advance only over bytes of this
  // call: with two bytes kept, a three-byte character returns 1.
  return wc == 0 ? 0 : r.length - kept;
}

template <Form F>
size_t wcrtomb_in(const lc_cmap *cmap, char *s, wchar_t wc, lc_mbstate *ps) {
  if (ps != nullptr) clear_state(ps);
  if (s == nullptr) return 0;
  // Goes through the charmap's callback, unlike wctomb_in, which uses the library's table.
  const int32_t ucs = form_to_ucs<F>(cmap, wc);
  unsigned char buf[8];
  const size_t len = ucs < 0 ? 0 : encode_utf8(ucs, buf);
  if (len == 0) {
    errno = EILSEQ;
    return kFailed;
  }
  std::memcpy(s, buf, len);
  return len;
}

// With a null dst nothing is stored, n is ignored and *src stays where it was.
template <Form F>
size_t mbsrtowcs_in(const lc_cmap *cmap, wchar_t *dst, const char **src, size_t n, lc_mbstate *ps) {
  if (src == nullptr || *src == nullptr) return 0;
  const lc_charmap_methods *m = form_methods<F>(cmap);
  const auto step = m != nullptr && m->mbrtowc != nullptr ? m->mbrtowc : mbrtowc_in<F>;
  const char *p = *src;
  size_t count = 0;
  while (dst == nullptr || count < n) {
    size_t avail = 0;  // up to 4 bytes, never past the NUL
    while (avail < 4 && p[avail] != 0) ++avail;
    // Fewer than 4 bytes means the NUL was met, and it is counted in so that step can report the
    // end: for "ab", avail is 3.
    if (avail < 4) ++avail;
    wchar_t wc = 0;
    const size_t r = step(cmap, &wc, p, avail, ps);
    if (r == kFailed) return kFailed;
    if (r == kPartial) {  // a long form of the lax decoder, 4 bytes at a time
      // The bytes just passed now live in the state, so the next step must get the ones after
      // them; no wide character is counted yet.
      p += avail;
      continue;
    }
    if (r == 0) {
      if (dst != nullptr) {
        dst[count] = 0;
        *src = nullptr;
      }
      if (ps != nullptr) clear_state(ps);
      return count;
    }
    if (dst != nullptr) dst[count] = wc;
    ++count;
    p += r;
  }
  *src = p;
  return count;
}

// With a null dst it only counts bytes and leaves *src alone, even on failure.
template <Form F>
size_t wcsrtombs_in(const lc_cmap *cmap, char *dst, const wchar_t **src, size_t n, lc_mbstate *ps) {
  if (src == nullptr || *src == nullptr) return 0;
  const lc_charmap_methods *m = form_methods<F>(cmap);
  const auto step = m != nullptr && m->wcrtomb != nullptr ? m->wcrtomb : wcrtomb_in<F>;
  const wchar_t *p = *src;
  size_t count = 0;
  for (;; ++p) {
    if (*p == 0) {
      if (dst != nullptr) {
        // Without room for the terminator, *src is left pointing at it, so a later call with more
        // room can still write it.
        if (count >= n) break;
        dst[count] = 0;
        *src = nullptr;
      }
      return count;
    }
    // A character's length is known only after encoding, so it is built here and copied once it is
    // known to fit.
    char buf[8];
    const size_t r = step(cmap, buf, *p, ps);
    if (r == kFailed) {
      // Leaves the caller's pointer at the character that could not be converted.
      if (dst != nullptr) *src = p;
      return kFailed;
    }
    if (dst != nullptr) {
      // With n = 5, a second three-byte character finds 2 bytes left: 3 is returned and *src
      // points at that character.
      if (r > n - count) break;  // whole characters only
      std::memcpy(dst + count, buf, r);
    }
    count += r;
  }
  *src = p;
  return count;
}

}  // namespace
}  // namespace kit::locale

using kit::locale::Form;
namespace kl = kit::locale;

KIT_EXPORT size_t __mbrtowc_dense_utf8(const lc_cmap *c, wchar_t *pwc, const char *s, size_t n, lc_mbstate *ps) {
  return kl::mbrtowc_in<Form::kUser>(c, pwc, s, n, ps);
}
KIT_EXPORT size_t __mbrtowc_dense_native_utf8(const lc_cmap *c, wchar_t *pwc, const char *s, size_t n,
                                              lc_mbstate *ps) {
  return kl::mbrtowc_in<Form::kNative>(c, pwc, s, n, ps);
}
KIT_EXPORT size_t __wcrtomb_dense_utf8(const lc_cmap *c, char *s, wchar_t wc, lc_mbstate *ps) {
  return kl::wcrtomb_in<Form::kUser>(c, s, wc, ps);
}
KIT_EXPORT size_t __wcrtomb_dense_native_utf8(const lc_cmap *c, char *s, wchar_t wc, lc_mbstate *ps) {
  return kl::wcrtomb_in<Form::kNative>(c, s, wc, ps);
}
KIT_EXPORT size_t __mbsrtowcs_dense_utf8(const lc_cmap *c, wchar_t *dst, const char **src, size_t n,
                                         lc_mbstate *ps) {
  return kl::mbsrtowcs_in<Form::kUser>(c, dst, src, n, ps);
}
KIT_EXPORT size_t __mbsrtowcs_dense_native_utf8(const lc_cmap *c, wchar_t *dst, const char **src, size_t n,
                                                lc_mbstate *ps) {
  return kl::mbsrtowcs_in<Form::kNative>(c, dst, src, n, ps);
}
KIT_EXPORT size_t __wcsrtombs_dense_utf8(const lc_cmap *c, char *dst, const wchar_t **src, size_t n,
                                         lc_mbstate *ps) {
  return kl::wcsrtombs_in<Form::kUser>(c, dst, src, n, ps);
}
KIT_EXPORT size_t __wcsrtombs_dense_native_utf8(const lc_cmap *c, char *dst, const wchar_t **src, size_t n,
                                                lc_mbstate *ps) {
  return kl::wcsrtombs_in<Form::kNative>(c, dst, src, n, ps);
}
