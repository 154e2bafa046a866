// Drives a conversion method with long random event streams through its
// entry points and checks every result chain the way the engine reads it:
// the chain ends, texts are terminated, lists hold their count.  Meant to
// run under the sanitizers, where a stray read or write fails the test.
#ifndef MRV_TESTS_RANDOM_EVENTS_H
#define MRV_TESTS_RANDOM_EVENTS_H

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/mrv/mrv_interface.h"

namespace mrv_test {

struct Entries {
  cm_open_fn open;
  cm_put_fn put;
  cm_close_fn close;
};

inline void check_chain(const cm_env* head) {
  size_t n = 0;
  for (const cm_env* r = head; r; r = r->next) {
    ASSERT_LT(++n, 1000u) << "result chain does not end";
    switch (r->ce_op) {
      case CE_COMMIT:
      case CE_SIMPLE_MODE:
      case CE_RETURN_KEY:
        ASSERT_NE(r->ce_string, nullptr);
        ASSERT_LT(std::strlen(r->ce_string), 4096u);
        break;
      case CE_INTERM:
        ASSERT_NE(r->ce_text, nullptr);
        ASSERT_LT(std::strlen(r->ce_text), 4096u);
        break;
      case CE_SELECT:
        ASSERT_GT(r->ce_value, 0);
        for (intptr_t i = 0; i < r->ce_value; ++i) ASSERT_LT(std::strlen(r->ce_list[i]), 256u);
        break;
      default:
        break;
    }
  }
}

// `keys` are the key codes to draw from; some events are other operations.
inline void run_random_events(const Entries& m, const std::vector<uint32_t>& keys, unsigned seed,
                              int events) {
  std::mt19937 rng(seed);
  int status = 5;
  cm_env* results = nullptr;
  std::vector<int> sessions;
  for (int i = 0; i < 3; ++i) {
    int s = m.open(nullptr, &status, &results);
    ASSERT_GE(s, 0);
    check_chain(results);
    sessions.push_back(s);
  }
  std::uniform_int_distribution<size_t> pick_key(0, keys.size() - 1);
  std::uniform_int_distribution<int> pick(0, 99);
  for (int i = 0; i < events; ++i) {
    ec_event e{};
    ec_event second{};
    ec_luc_param param{0, 0, pick(rng) % 3, pick(rng) - 20};
    ec_luc_negotiation negotiation{0, &param};
    int what = pick(rng);
    if (what < 85) {
      e.ec_operation = EC_SIMPLE_EVENT;
      e.ec_value = keys[pick_key(rng)];
    } else if (what < 92) {
      e.ec_operation = EC_SELECT;
      e.ec_value = static_cast<uint32_t>(pick(rng) < 90 ? pick(rng) % 12 : pick(rng) * 1000);
    } else if (what < 94) {
      e.ec_operation = EC_RESET;
    } else if (what < 96) {
      e.ec_operation = EC_CMON;
    } else if (what < 98) {
      e.ec_operation = EC_LUC_NEGOTIATION;
      e.ec_negotiation = &negotiation;
    } else {
      e.ec_operation = EC_SIMPLE_EVENT;
      e.ec_value = keys[pick_key(rng)];
      second.ec_operation = EC_SIMPLE_EVENT;
      second.ec_value = keys[pick_key(rng)];
      e.next = &second;
    }
    int s = sessions[static_cast<size_t>(pick(rng)) % sessions.size()];
    cm_env* head = m.put(nullptr, s, &e);
    if (head != reinterpret_cast<cm_env*>(intptr_t{-1})) check_chain(head);
    if (::testing::Test::HasFatalFailure()) return;
  }
  for (int s : sessions) EXPECT_EQ(m.close(nullptr, s), 0);
}

}  // namespace mrv_test

#endif
