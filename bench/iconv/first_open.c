/* One first open and first conversion, in a fresh plain C process as a C
 * program that converts one short string is: the module loaded from its
 * file and opened, or glibc's iconv_open, then one call converting the text
 * and a reset. Prints "open_ns conversion_ns cxx_runtime_loaded".
 *
 *   first_open module MODULE.so HEXTEXT
 *   first_open glibc FROM TO HEXTEXT
 */
#include <dlfcn.h>
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef void* (*open_fn)(void);
typedef size_t (*iconv_fn)(void*, char**, size_t*, char**, size_t*);

static long long now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static size_t unhex(const char* hex, char* out, size_t room) {
  size_t n = 0;
  for (; hex[0] && hex[1] && n < room; hex += 2) {
    unsigned b;
    if (sscanf(hex, "%2x", &b) != 1) break;
    out[n++] = (char)b;
  }
  return n;
}

static char in[4096], out[16384];

int main(int argc, char** argv) {
  const int module = argc == 4 && strcmp(argv[1], "module") == 0;
  if (!module && !(argc == 5 && strcmp(argv[1], "glibc") == 0)) {
    fprintf(stderr, "usage: first_open module MODULE.so HEX | glibc FROM TO HEX\n");
    return 2;
  }
  size_t inLeft = unhex(argv[argc - 1], in, sizeof in);
  char* ip = in;
  char* op = out;
  size_t outLeft = sizeof out;
  long long t0, t1, t2;
  if (module) {
    t0 = now_ns();
    void* so = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
    open_fn open = so ? (open_fn)dlsym(so, "_icv_open") : NULL;
    iconv_fn conv = so ? (iconv_fn)dlsym(so, "_icv_iconv") : NULL;
    void* cd = open ? open() : NULL;
    t1 = now_ns();
    if (!conv || !cd || cd == (void*)-1) {
      fprintf(stderr, "first_open: cannot open %s: %s\n", argv[2], so ? "no state" : dlerror());
      return 1;
    }
    conv(cd, &ip, &inLeft, &op, &outLeft);
    conv(cd, NULL, NULL, &op, &outLeft);
    t2 = now_ns();
  } else {
    t0 = now_ns();
    iconv_t cd = iconv_open(argv[3], argv[2]);
    t1 = now_ns();
    if (cd == (iconv_t)-1) {
      fprintf(stderr, "first_open: glibc cannot convert %s to %s\n", argv[2], argv[3]);
      return 1;
    }
    iconv(cd, &ip, &inLeft, &op, &outLeft);
    iconv(cd, NULL, NULL, &op, &outLeft);
    t2 = now_ns();
  }
  if (inLeft != 0) {
    fprintf(stderr, "first_open: %zu bytes left unconverted\n", inLeft);
    return 1;
  }
  printf("%lld %lld %d\n", t1 - t0, t2 - t1, dlopen("libstdc++.so.6", RTLD_NOW | RTLD_NOLOAD) != NULL);
  return 0;
}
