/* The loadable-module linkage of the STREAMS stand-in: a module's
   modlinkage names its modlstrmod, which names its fmodsw; mod_install
   enters the module into the registry by name, where a push finds it. */
#ifndef PLATFORM_STREAMS_MODCTL_H
#define PLATFORM_STREAMS_MODCTL_H

#include "platform/streams/stream.h"

#ifdef __cplusplus
extern "C" {
#endif

#define FMNAMESZ 8
enum { MODREV_1 = 1 };
enum { D_NEW = 0x0, D_MP = 0x20, D_MTQPAIR = 0x4000, D_MTPERMOD = 0x2000 };

struct fmodsw {
  char f_name[FMNAMESZ + 1];
  struct streamtab* f_str;
  int f_flag;
};

struct mod_ops {
  int (*modm_install)(void*);
  int (*modm_remove)(void*);
};
extern struct mod_ops mod_strmodops;

struct modlstrmod {
  struct mod_ops* strmod_modops;
  const char* strmod_linkinfo;
  struct fmodsw* strmod_fmodsw;
};

struct modlinkage {
  int ml_rev;
  void* ml_linkage[4];
};

struct modinfo {
  char mi_name[32];
  int mi_id;
};

int mod_install(struct modlinkage* ml);
int mod_remove(struct modlinkage* ml);
int mod_info(struct modlinkage* ml, struct modinfo* info);

#ifdef __cplusplus
}
#endif

#endif
