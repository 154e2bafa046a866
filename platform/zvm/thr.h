/* The threads library's concurrency calls. */
#ifndef PLATFORM_ZVM_THR_H
#define PLATFORM_ZVM_THR_H

#ifdef __cplusplus
extern "C" {
#endif

/* 0, or an errno value when the level is refused (the level stays). */
int thr_setconcurrency(int level);
int thr_getconcurrency(void);

#ifdef __cplusplus
}
#endif

#endif
