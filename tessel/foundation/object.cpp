// Out-of-line destructors: they anchor the roots' virtual tables in libtessel.
#include "tessel/foundation/object.h"

namespace tessel {

TObject::~TObject() = default;
hashable::~hashable() = default;
collection::~collection() = default;

}  // namespace tessel
