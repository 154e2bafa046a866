/* Our user-space stand-in for the SVR4 STREAMS kernel interfaces the
   terminal modules use: message and data blocks, queues and their put
   routines, the module tables, ioctl blocks, allocation, the console message
   routine and the kernel printf. Values are the SVR4 ones; the module sources
   include only our headers, so nothing here clashes with Linux's. */
#ifndef PLATFORM_STREAMS_STREAM_H
#define PLATFORM_STREAMS_STREAM_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned char uchar_t;
typedef unsigned int uint_t;
typedef unsigned long ulong_t;
typedef unsigned int dev_t_;
typedef dev_t_ kdev_t;
typedef struct cred cred_t;

/* Message types. */
enum {
  M_DATA = 0x00, M_PROTO = 0x01, M_BREAK = 0x08, M_PASSFP = 0x09, M_EVENT = 0x0a,
  M_SIG = 0x0b, M_DELAY = 0x0c, M_CTL = 0x0d, M_IOCTL = 0x0e, M_SETOPTS = 0x10,
  M_RSE = 0x11,
  /* high priority */
  M_IOCACK = 0x81, M_IOCNAK = 0x82, M_PCPROTO = 0x83, M_PCSIG = 0x84, M_READ = 0x85,
  M_FLUSH = 0x86, M_STOP = 0x87, M_START = 0x88, M_HANGUP = 0x89, M_ERROR = 0x8a,
  M_COPYIN = 0x8b, M_COPYOUT = 0x8c, M_IOCDATA = 0x8d, M_PCRSE = 0x8e, M_STOPI = 0x8f,
  M_STARTI = 0x90
};

enum { FLUSHR = 0x01, FLUSHW = 0x02, FLUSHRW = 0x03 };
enum { FLUSHALL = 1, FLUSHDATA = 0 };
enum { BPRI_LO = 1, BPRI_MED = 2, BPRI_HI = 3 };
enum { KM_SLEEP = 0, KM_NOSLEEP = 1 };
enum { CE_CONT = 0, CE_NOTE = 1, CE_WARN = 2, CE_PANIC = 3 };
enum { MODOPEN = 1, CLONEOPEN = 2 };
#define INFPSZ (-1)

typedef struct datab {
  unsigned char* db_base;
  unsigned char* db_lim;
  unsigned char db_ref;
  unsigned char db_type;
  unsigned char db_class;
  unsigned char db_pad;
} dblk_t;

typedef struct msgb {
  struct msgb* b_next;
  struct msgb* b_prev;
  struct msgb* b_cont;
  unsigned char* b_rptr;
  unsigned char* b_wptr;
  struct datab* b_datap;
  unsigned char b_band;
  unsigned short b_flag;
} mblk_t;

typedef struct iocblk {
  int ioc_cmd;
  cred_t* ioc_cr;
  uint_t ioc_id;
  uint_t ioc_count;
  int ioc_error;
  int ioc_rval;
  long ioc_filler[4];
} iocblk_t;

struct queue;
typedef int (*putp_t)(struct queue*, mblk_t*);
typedef int (*qopen_t)(struct queue*, kdev_t*, int, int, cred_t*);
typedef int (*qclose_t)(struct queue*, int, cred_t*);

struct module_info {
  unsigned short mi_idnum;
  const char* mi_idname;
  long mi_minpsz;
  long mi_maxpsz;
  unsigned long mi_hiwat;
  unsigned long mi_lowat;
};

struct qinit {
  putp_t qi_putp;
  int (*qi_srvp)(struct queue*);
  qopen_t qi_qopen;
  qclose_t qi_qclose;
  int (*qi_qadmin)(void);
  struct module_info* qi_minfo;
  void* qi_mstat;
};

struct streamtab {
  struct qinit* st_rdinit;
  struct qinit* st_wrinit;
  struct qinit* st_muxrinit;
  struct qinit* st_muxwinit;
};

/* A queue; the two queues of a module sit side by side, read queue first. */
typedef struct queue {
  struct qinit* q_qinfo;
  mblk_t* q_first;
  mblk_t* q_last;
  struct queue* q_next;
  void* q_ptr;
  unsigned long q_count;
  unsigned int q_flag;
} queue_t;

enum { QREADR = 0x10, QPROCSON = 0x20 };

/* The other queue of the pair, by pointer arithmetic. */
#define RD(q) ((q) - 1)
#define WR(q) ((q) + 1)
#define OTHERQ(q) (((q)->q_flag & QREADR) ? (q) + 1 : (q) - 1)

#define DB_TYPE(mp) ((mp)->b_datap->db_type)
#define MBLKL(mp) ((size_t)((mp)->b_wptr - (mp)->b_rptr))

mblk_t* allocb(size_t size, uint_t pri);
void freeb(mblk_t* bp);
void freemsg(mblk_t* mp);
mblk_t* copyb(mblk_t* bp);
mblk_t* dupb(mblk_t* bp);
void linkb(mblk_t* mp, mblk_t* bp);
size_t msgdsize(const mblk_t* mp);
mblk_t* mkiocb(uint_t cmd);
int putnext(queue_t* q, mblk_t* mp);
void qreply(queue_t* q, mblk_t* mp);
void flushq(queue_t* q, int flag);
void qprocson(queue_t* q);
void qprocsoff(queue_t* q);
void* kmem_zalloc(size_t size, int flag);
void kmem_free(void* p, size_t size);
void delay(long ticks);
void cmn_err(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ks_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ks_bcopy(const void* from, void* to, size_t count);

/* Inside a module, printf is the kernel printf (captured in the console log)
   and bcopy ours; outside, the C library keeps its own. */
#ifdef KIT_STREAMS_MODULE
#define printf ks_printf
#define bcopy ks_bcopy
#endif

#ifdef __cplusplus
}
#endif

#endif
