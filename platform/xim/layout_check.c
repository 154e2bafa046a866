/* Compiled with -m32: the record offsets of imv_server.h must be the
 * server's i386 offsets (the header asserts them on i386). */
#include "platform/xim/imv_server.h"

int imv_layout_checked = 1;
