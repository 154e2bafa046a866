// The conversion handle every iconv module hands out: a state object of the
// module's own type behind a void*, and (void*)-1 for an open that failed,
// as the C library's iconv framework expects of _icv_open. The state lives
// in malloc's memory rather than operator new's, so that a module needs
// nothing of the C++ runtime and a C program that opens one does not load it.
#ifndef ICONV_ICV_HANDLE_H
#define ICONV_ICV_HANDLE_H

#include <cerrno>
#include <cstdlib>
#include <new>

#define ICV_EXPORT extern "C" __attribute__((visibility("default")))

namespace icv {

// A handle no open gave out: null, or the failed open's (void*)-1.
inline bool bad_handle(const void* cd) { return !cd || cd == reinterpret_cast<const void*>(-1); }

template <typename State>
void* open_handle() {
  void* memory = std::malloc(sizeof(State));
  if (!memory) {
    errno = ENOMEM;
    return reinterpret_cast<void*>(-1);
  }
  return new (memory) State;
}

template <typename State>
void close_handle(void* cd) {
  if (bad_handle(cd)) {
    errno = EBADF;
    return;
  }
  static_cast<State*>(cd)->~State();
  std::free(cd);
}

}  // namespace icv

#endif
