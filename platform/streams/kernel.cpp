// The STREAMS stand-in's kernel side: message and data blocks with
// reference counts, put and reply along the queues, kernel memory, the
// console message routine, and the module registry behind mod_install.
#include "platform/streams/kernel.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace streams {
namespace {

std::map<std::string, const fmodsw*>& registry() {
  static std::map<std::string, const fmodsw*> r;
  return r;
}

long g_messages = 0;
long g_kmem = 0;
long g_allocations = 0;
long g_failAt = 0;
long g_delay = 0;
unsigned g_nextIocId = 1;
bool g_harness = false;

// One more allocation: false when fault injection says this one fails. The
// harness's own messages are not counted.
bool allocation_allowed() {
  if (g_harness) return true;
  ++g_allocations;
  if (g_failAt > 0 && --g_failAt == 0) return false;
  return true;
}

// Kernels keep caches of message and data blocks rather than asking the
// general allocator for each one, and the modules build their output in
// 16-byte blocks. So a message from allocb is one allocation: its header,
// its data block and the buffer side by side, as kernels lay them out.
// Freed units of the small buffer sizes (one free list per size class) and
// the separate headers of dupb wait for the next allocation. Under
// AddressSanitizer every unit goes back to the C library, so a use after
// free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define KIT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIT_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef KIT_ADDRESS_SANITIZER
constexpr bool kCacheBlocks = false;
#else
constexpr bool kCacheBlocks = true;
#endif

struct Unit {
  mblk_t header;  // the message allocb made the data block for
  dblk_t data;
  // the buffer follows
};

Unit* unit_of(dblk_t* d) {
  return reinterpret_cast<Unit*>(reinterpret_cast<char*>(d) - offsetof(Unit, data));
}

struct FreeBlock {
  FreeBlock* next;
};

// A cache holds at most what was live at once; like a kernel's, it keeps
// its memory for the next burst.
struct FreeList {
  FreeBlock* first = nullptr;
};

// Buffer size classes: 16, 32, ... 1024 bytes.
constexpr std::size_t kSmallestClass = 16;
constexpr int kClasses = 7;

FreeList g_headers;
FreeList g_units[kClasses];

// The size class of a buffer of size bytes, or -1 beyond the largest.
int size_class(std::size_t size) {
  if (size <= kSmallestClass) return 0;
  std::size_t cap = kSmallestClass;
  for (int c = 0; c < kClasses; ++c, cap <<= 1)
    if (size <= cap) return c;
  return -1;
}

void* take(FreeList& list, std::size_t bytes) {
  if (kCacheBlocks && list.first) {
    FreeBlock* b = list.first;
    list.first = b->next;
    return b;
  }
  return std::malloc(bytes);
}

void give_back(FreeList& list, void* p) {
  if (kCacheBlocks) {
    auto* b = static_cast<FreeBlock*>(p);
    b->next = list.first;
    list.first = b;
    return;
  }
  std::free(p);
}

// A header of dupb's, apart from any unit.
mblk_t* new_header() {
  auto* m = static_cast<mblk_t*>(take(g_headers, sizeof(mblk_t)));
  if (m) std::memset(m, 0, sizeof *m);
  return m;
}

// The size class is kept in db_pad, so a free needs no size; kUncached
// marks a unit of its own allocation.
constexpr unsigned char kUncached = 0xFF;

mblk_t* new_message(size_t size) {
  const int c = size_class(size);
  // The buffer has a byte beyond its limit, zeroed like the rest.
  const std::size_t bytes = sizeof(Unit) + (c < 0 ? size : kSmallestClass << c) + 1;
  auto* u = static_cast<Unit*>(c < 0 ? std::malloc(bytes) : take(g_units[c], bytes));
  if (!u) return nullptr;
  unsigned char* base = reinterpret_cast<unsigned char*>(u + 1);
  if (c == 0)
    std::memset(base, 0, kSmallestClass + 1);  // the modules' blocks: a fixed size, inline
  else
    std::memset(base, 0, size + 1);
  u->data = dblk_t{base, base + size, 1, M_DATA, 0, c < 0 ? kUncached : static_cast<unsigned char>(c)};
  u->header = mblk_t{nullptr, nullptr, nullptr, base, base, &u->data, 0, 0};
  ++g_messages;
  return &u->header;
}

// Gives bp back; its unit goes when the last message on the data block does.
void free_message(mblk_t* bp) {
  dblk_t* d = bp->b_datap;
  Unit* u = unit_of(d);
  if (bp != &u->header) give_back(g_headers, bp);
  if (--d->db_ref == 0) {
    if (d->db_pad == kUncached)
      std::free(u);
    else
      give_back(g_units[d->db_pad], u);
  }
}

void log_line(int level, const char* format, va_list ap) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, ap);
  console().push_back({level, text});
}

}  // namespace

std::vector<ConsoleLine>& console() {
  static std::vector<ConsoleLine> lines;
  return lines;
}

const fmodsw* find_module(const std::string& name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second;
}

Live live() { return Live{g_messages, g_kmem}; }
void fail_allocation(long n) { g_failAt = n; }
long allocations() { return g_allocations; }
long delayed_ticks() { return g_delay; }
bool set_harness_allocation(bool on) {
  const bool was = g_harness;
  g_harness = on;
  return was;
}

}  // namespace streams

using streams::allocation_allowed;
using streams::new_message;

extern "C" {

mblk_t* allocb(size_t size, uint_t /*pri*/) {
  if (!allocation_allowed()) return nullptr;
  return new_message(size);
}

void freeb(mblk_t* bp) {
  if (!bp) return;
  streams::free_message(bp);
  --streams::g_messages;
}

void freemsg(mblk_t* mp) {
  while (mp) {
    mblk_t* next = mp->b_cont;
    freeb(mp);
    mp = next;
  }
}

mblk_t* copyb(mblk_t* bp) {
  const size_t size = static_cast<size_t>(bp->b_datap->db_lim - bp->b_datap->db_base);
  mblk_t* nb = allocb(size, BPRI_MED);
  if (!nb) return nullptr;
  nb->b_datap->db_type = bp->b_datap->db_type;
  const size_t offset = static_cast<size_t>(bp->b_rptr - bp->b_datap->db_base);
  nb->b_rptr = nb->b_datap->db_base + offset;
  std::memcpy(nb->b_rptr, bp->b_rptr, MBLKL(bp));
  nb->b_wptr = nb->b_rptr + MBLKL(bp);
  return nb;
}

mblk_t* dupb(mblk_t* bp) {
  if (!allocation_allowed()) return nullptr;
  mblk_t* m = streams::new_header();
  if (!m) return nullptr;
  *m = *bp;
  m->b_next = m->b_prev = m->b_cont = nullptr;
  ++bp->b_datap->db_ref;
  ++streams::g_messages;
  return m;
}

void linkb(mblk_t* mp, mblk_t* bp) {
  while (mp->b_cont) mp = mp->b_cont;
  mp->b_cont = bp;
}

size_t msgdsize(const mblk_t* mp) {
  size_t n = 0;
  for (; mp; mp = mp->b_cont)
    if (DB_TYPE(mp) == M_DATA) n += MBLKL(mp);
  return n;
}

mblk_t* mkiocb(uint_t cmd) {
  mblk_t* mp = allocb(sizeof(iocblk), BPRI_HI);
  if (!mp) return nullptr;
  mp->b_datap->db_type = M_IOCTL;
  auto* ioc = reinterpret_cast<iocblk*>(mp->b_rptr);
  std::memset(ioc, 0, sizeof *ioc);
  ioc->ioc_cmd = static_cast<int>(cmd);
  ioc->ioc_id = streams::g_nextIocId++;
  mp->b_wptr += sizeof(iocblk);
  return mp;
}

int putnext(queue_t* q, mblk_t* mp) {
  queue_t* next = q->q_next;
  return next->q_qinfo->qi_putp(next, mp);
}

void qreply(queue_t* q, mblk_t* mp) { putnext(OTHERQ(q), mp); }

void flushq(queue_t* q, int /*flag*/) {
  mblk_t* mp = q->q_first;
  q->q_first = q->q_last = nullptr;
  q->q_count = 0;
  while (mp) {
    mblk_t* next = mp->b_next;
    freemsg(mp);
    mp = next;
  }
}

void qprocson(queue_t* q) {
  q->q_flag |= QPROCSON;
  OTHERQ(q)->q_flag |= QPROCSON;
}

void qprocsoff(queue_t* q) {
  q->q_flag &= ~static_cast<unsigned>(QPROCSON);
  OTHERQ(q)->q_flag &= ~static_cast<unsigned>(QPROCSON);
}

void* kmem_zalloc(size_t size, int /*flag*/) {
  if (!allocation_allowed()) return nullptr;
  void* p = std::calloc(1, size);
  if (p) streams::g_kmem += static_cast<long>(size);
  return p;
}

void kmem_free(void* p, size_t size) {
  if (!p) return;
  std::free(p);
  streams::g_kmem -= static_cast<long>(size);
}

void delay(long ticks) { streams::g_delay += ticks; }

void cmn_err(int level, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  streams::log_line(level, format, ap);
  va_end(ap);
}

void ks_printf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  streams::log_line(-1, format, ap);
  va_end(ap);
}

void ks_bcopy(const void* from, void* to, size_t count) { std::memmove(to, from, count); }

static int strmod_install(void* linkage) {
  auto* l = static_cast<modlstrmod*>(linkage);
  streams::registry()[l->strmod_fmodsw->f_name] = l->strmod_fmodsw;
  return 0;
}

static int strmod_remove(void* linkage) {
  auto* l = static_cast<modlstrmod*>(linkage);
  streams::registry().erase(l->strmod_fmodsw->f_name);
  return 0;
}

struct mod_ops mod_strmodops = {strmod_install, strmod_remove};

int mod_install(struct modlinkage* ml) {
  if (!ml || ml->ml_rev != MODREV_1 || !ml->ml_linkage[0]) return 22;  // EINVAL
  auto* l = static_cast<modlstrmod*>(ml->ml_linkage[0]);
  return l->strmod_modops->modm_install(l);
}

int mod_remove(struct modlinkage* ml) {
  if (!ml || !ml->ml_linkage[0]) return 22;
  auto* l = static_cast<modlstrmod*>(ml->ml_linkage[0]);
  return l->strmod_modops->modm_remove(l);
}

int mod_info(struct modlinkage* ml, struct modinfo* info) {
  if (!ml || !ml->ml_linkage[0] || !info) return 0;
  auto* l = static_cast<modlstrmod*>(ml->ml_linkage[0]);
  std::snprintf(info->mi_name, sizeof info->mi_name, "%s", l->strmod_fmodsw->f_name);
  info->mi_id = l->strmod_fmodsw->f_str->st_rdinit->qi_minfo->mi_idnum;
  return 1;
}

}  // extern "C"
