// The charmap record the benchmarks pass to the dense methods: its code
// callbacks are the library's own.
#ifndef BENCH_LOCALE_DENSE_CMAP_H
#define BENCH_LOCALE_DENSE_CMAP_H

#include "locale/methods/methods.h"

inline lc_cmap &dense_cmap() {
  static lc_cmap c = [] {
    lc_cmap m{};
    m.to_native = __u32_to_dense_u32_utf8;
    m.to_user = __dense_u32_to_u32_utf8;
    return m;
  }();
  return c;
}

#endif
