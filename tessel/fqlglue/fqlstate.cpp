/*
 * Stores the last reported download percentage under a mutex and creates the shared resource lock
 * on its first use.
 */
#include "tessel/fqlglue/fqlstate.h"

namespace tessel {

int currentstatus = 0;
std::mutex mut_lock;

void getDownloadProgress(int percent) {
  std::lock_guard<std::mutex> lock(mut_lock);
  currentstatus = percent;
}

std::mutex& resourceLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace tessel
