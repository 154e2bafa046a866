// Random event streams through the Traditional Chinese method, in every
// input method.
#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>

#include "mrv/tests/random_events.h"

extern "C" {
int _cm_open(void*, int*, cm_env**);
cm_env* _cm_put(void*, int, ec_event*);
int _cm_close(void*, int);
}

TEST(ZhRandomEvents, ChainsStayWellFormed) {
  std::setlocale(LC_ALL, "");
  std::vector<uint32_t> keys;
  for (int c = 0x21; c <= 0x7E; ++c) keys.push_back(static_cast<uint32_t>(c));
  for (uint32_t k : {0x20u, 0x08u, 0x7Fu, 0x0Eu, 0x10u, 0x06u, 0x02u})
    for (int i = 0; i < 8; ++i) keys.push_back(k);
  for (unsigned f = 0; f <= 12; ++f) keys.push_back(MRV_FKEY(f));
  keys.push_back(0x8000F303u);
  keys.push_back(0x1B);
  keys.push_back(0x1F);
  std::freopen("/dev/null", "w", stderr);
  // Chains of two events print a notice on standard output: keep it out
  // of the test's report.
  std::fflush(stdout);
  int saved = dup(1);
  int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  mrv_test::run_random_events({_cm_open, _cm_put, _cm_close}, keys, 20240603, 60000);
  std::fflush(stdout);
  dup2(saved, 1);
  close(null);
  close(saved);
}
