// Always-on internal checks of the foundation classes. A failed check is a
// programming error inside the library or its caller, never a reaction to
// outside data: it prints the condition's text and aborts, in every build.
#ifndef TESSEL_FOUNDATION_CHECK_H
#define TESSEL_FOUNDATION_CHECK_H

namespace tessel {

[[noreturn]] void checkFailed(const char* text, const char* where, int line);

}  // namespace tessel

#define TESSEL_CHECK(cond, text) \
  ((cond) ? (void)0 : ::tessel::checkFailed((text), __FILE__, __LINE__))

#endif
