/*
 * Defines the version strings; the header's extern declarations give these const arrays external
 * linkage.
 */
#include "tessel/foundation/version.h"

namespace tessel {

const char v_full[] = "2.0.363";
const char v_date[] = "Jan 23, 2001";
const char v_version[] = "2.0";
const char v_build[] = "363";
const char v_time[] = "17:52:09 PST";
const char v_pname[] = "tessel library";

}  // namespace tessel
