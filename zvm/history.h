// The collection history of a garbage-collected area, attached to the area
// record when its GCArea object is made and written by the collection hooks.
#ifndef ZVM_HISTORY_H
#define ZVM_HISTORY_H

#include <jni.h>

#include <cstdint>

#include "platform/zvm/zvm.h"

namespace zvm {

struct History {
  int64_t gcCount = 0;
  int64_t gcTime = 0;
  int64_t wordsCollected = 0;
  int64_t wordsExpanded = 0;
};

inline History* historyOf(const zvm_word* area) { return reinterpret_cast<History*>(area[ZVM_AREA_HISTORY]); }

void gcPreHook(JNIEnv* env, zvm_word* area, int vmHoldsLock);
void gcPostHook(JNIEnv* env, zvm_word* area, int vmHoldsLock, int completed);

}  // namespace zvm

#endif
