// convertToCID: a TrueType font and a CMap into a CID-keyed font.
#include "tessel/fqlglue/conversion.h"

namespace tessel {

void convertToCID(const char*, const char*, TemporaryOutput&) {
  throw CIDConversionError{false, -1, std::string(), std::string(), 0};
}

}  // namespace tessel
