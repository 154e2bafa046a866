// The library's version and build stamp, shown on sample pages, written
// into generated CID fonts and returned to the Java front end.
#ifndef TESSEL_FOUNDATION_VERSION_H
#define TESSEL_FOUNDATION_VERSION_H

namespace tessel {

extern const char v_full[];
extern const char v_date[];
extern const char v_version[];
extern const char v_build[];
extern const char v_time[];
extern const char v_pname[];

}  // namespace tessel

#endif
