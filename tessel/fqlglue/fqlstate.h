// Process-wide state of the natives: the download progress under its own
// mutex, and the one lock that serialises the natives that change the
// translation-table manager or the CMap caches with the conversions of the
// downloads. It guards only that shared state: it is never held while a
// native calls into Java or talks to a printer, so a front end's callback
// may call any other native, and a slow printer holds up no other thread.
#ifndef TESSEL_FQLGLUE_FQLSTATE_H
#define TESSEL_FQLGLUE_FQLSTATE_H

#include <mutex>

namespace tessel {

extern int currentstatus;
extern std::mutex mut_lock;
void getDownloadProgress(int percent);

std::mutex& resourceLock();

}  // namespace tessel

#endif
