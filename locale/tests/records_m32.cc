// Compiled for a 32-bit target only: the record layouts must then have the
// byte sizes the locale layer was built for (asserted in records.h).
#include "platform/locale/records.h"

static_assert(sizeof(void *) == 4, "built with -m32");
