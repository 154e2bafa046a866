// Random event streams through the Korean method.
#include <cstdio>

#include "mrv/tests/random_events.h"

extern "C" {
// Sends 60000 random events from a fixed seed through the Korean entry points; the declarations
// here must match the definitions by hand, since C linkage does not check parameter types.
int _cm_open(void*, int*, cm_env**);
cm_env* _cm_put(void*, int, ec_event*);
int _cm_close(void*, int);
}

TEST(KoRandomEvents, ChainsStayWellFormed) {
  std::vector<uint32_t> keys;
  // Repeats set the odds: 33 letters six times, 24 codes four times and 7 function keys once make
  // 301 entries, so about two draws in three are letters.
  for (const char* k = "rkstfhqwexvgabiuymnjlopEQWRTOPdzc"; *k; ++k)
    for (int i = 0; i < 6; ++i) keys.push_back(static_cast<unsigned char>(*k));
  // Digits, hex letters, controls bound in keybind.dat, and function keys.
  for (uint32_t k : {0x30u, 0x31u, 0x39u, 0x41u, 0x46u, 0x47u, 0x20u, 0x2Eu, 0x08u, 0x7Fu, 0x0Du, 0x0Au, 0x1Bu, 0x02u, 0x06u,
                     0x07u, 0x0Bu, 0x0Eu, 0x10u, 0x13u, 0x18u, 0x19u, 0x1Fu, 0x0Fu})
    for (int i = 0; i < 4; ++i) keys.push_back(k);
  for (uint32_t k : {0x8000F003u, 0x8000F004u, 0x8000F005u, 0x8000F00Cu, 0x8000F303u, 0x8000F304u,
                     0x8000F007u})
    keys.push_back(k);
  std::freopen("/dev/null", "w", stderr);
  mrv_test::run_random_events({_cm_open, _cm_put, _cm_close}, keys, 20240602, 60000);
}
