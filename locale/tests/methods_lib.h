// Test helper: one UTF-8 methods library opened by path, its exports
// resolved by name, and a charmap record whose callbacks are its own.
#ifndef LOCALE_TESTS_METHODS_LIB_H
#define LOCALE_TESTS_METHODS_LIB_H

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "locale/methods/methods.h"

// Each object owns one dlopen handle, which is why copying is deleted: a second destructor would
// close the same handle again. Tests call the function pointers with &lib.cmap as the first
// argument.
struct MethodsLib {
  // RTLD_LOCAL keeps the equal export names of several libraries apart when a test holds two of
  // them open. RTLD_NOW makes an unresolved symbol fail here and not in the middle of a test.
  explicit MethodsLib(const std::string &path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle == nullptr) throw std::runtime_error(dlerror());
// The name is used twice: as a declaration, whose type decltype takes without linking to the
// function, and as the string given to dlsym. A changed signature in methods.h therefore reaches
// the pointer types by itself.
#define KIT_RESOLVE(field, name) field = reinterpret_cast<decltype(&name)>(must(#name))
    KIT_RESOLVE(to_dense, __u32_to_dense_u32_utf8);
    KIT_RESOLVE(to_ucs, __dense_u32_to_u32_utf8);
    KIT_RESOLVE(mbtowc, __mbtowc_dense_utf8);
    KIT_RESOLVE(mbtowc_native, __mbtowc_dense_native_utf8);
    KIT_RESOLVE(mblen, __mblen_dense_utf8);
    KIT_RESOLVE(mbstowcs, __mbstowcs_dense_utf8);
    KIT_RESOLVE(mbstowcs_native, __mbstowcs_dense_native_utf8);
    KIT_RESOLVE(wctomb, __wctomb_dense_utf8);
    KIT_RESOLVE(wctomb_native, __wctomb_dense_native_utf8);
    KIT_RESOLVE(wcstombs, __wcstombs_dense_utf8);
    KIT_RESOLVE(wcstombs_native, __wcstombs_dense_native_utf8);
    KIT_RESOLVE(mbftowc, __mbftowc_dense_utf8);
    KIT_RESOLVE(fgetwc, __fgetwc_dense_utf8);
    KIT_RESOLVE(fgetwc_native, __fgetwc_dense_native_utf8);
    KIT_RESOLVE(btowc, __btowc_dense_utf8);
    KIT_RESOLVE(wctob, __wctob_dense_utf8);
    KIT_RESOLVE(mbrtowc, __mbrtowc_dense_utf8);
    KIT_RESOLVE(mbrtowc_native, __mbrtowc_dense_native_utf8);
    KIT_RESOLVE(wcrtomb, __wcrtomb_dense_utf8);
    KIT_RESOLVE(mbsrtowcs, __mbsrtowcs_dense_utf8);
    KIT_RESOLVE(mbsrtowcs_native, __mbsrtowcs_dense_native_utf8);
    KIT_RESOLVE(wcsrtombs, __wcsrtombs_dense_utf8);
    KIT_RESOLVE(wcwidth, __wcwidth_dense_utf8);
    KIT_RESOLVE(wcswidth, __wcswidth_dense_utf8);
#undef KIT_RESOLVE
    // These come after the lookups because they copy the resolved pointers. Both callbacks point
    // into the loaded library.
    cmap.to_native = to_dense;
    cmap.to_user = to_ucs;
  }
  // After this the function pointers and the callbacks in cmap dangle, so none of them may outlive
  // the object.
  ~MethodsLib() { dlclose(handle); }
  MethodsLib(const MethodsLib &) = delete;
  MethodsLib &operator=(const MethodsLib &) = delete;

  // A null symbol counts as missing, so construction either fills every pointer or throws with the
  // missing name.
  void *must(const char *name) {
    void *sym = dlsym(handle, name);
    if (sym == nullptr) throw std::runtime_error(std::string("missing export ") + name);
    return sym;
  }

  void *handle;
  lc_cmap cmap{};  // no method tables: the string functions use their own step
  decltype(&__u32_to_dense_u32_utf8) to_dense;
  decltype(&__dense_u32_to_u32_utf8) to_ucs;
  decltype(&__mbtowc_dense_utf8) mbtowc;
  decltype(&__mbtowc_dense_native_utf8) mbtowc_native;
  decltype(&__mblen_dense_utf8) mblen;
  decltype(&__mbstowcs_dense_utf8) mbstowcs;
  decltype(&__mbstowcs_dense_native_utf8) mbstowcs_native;
  decltype(&__wctomb_dense_utf8) wctomb;
  decltype(&__wctomb_dense_native_utf8) wctomb_native;
  decltype(&__wcstombs_dense_utf8) wcstombs;
  decltype(&__wcstombs_dense_native_utf8) wcstombs_native;
  decltype(&__mbftowc_dense_utf8) mbftowc;
  decltype(&__fgetwc_dense_utf8) fgetwc;
  decltype(&__fgetwc_dense_native_utf8) fgetwc_native;
  decltype(&__btowc_dense_utf8) btowc;
  decltype(&__wctob_dense_utf8) wctob;
  decltype(&__mbrtowc_dense_utf8) mbrtowc;
  decltype(&__mbrtowc_dense_native_utf8) mbrtowc_native;
  decltype(&__wcrtomb_dense_utf8) wcrtomb;
  decltype(&__mbsrtowcs_dense_utf8) mbsrtowcs;
  decltype(&__mbsrtowcs_dense_native_utf8) mbsrtowcs_native;
  decltype(&__wcsrtombs_dense_utf8) wcsrtombs;
  decltype(&__wcwidth_dense_utf8) wcwidth;
  decltype(&__wcswidth_dense_utf8) wcswidth;
};

#endif
