// The test stream: head, pushed modules and driver stub on the stand-in.
#include "platform/streams/harness.h"

#include <cstring>
#include <stdexcept>

#include "platform/streams/termio.h"

namespace streams {

bool set_harness_allocation(bool on);  // kernel.cpp: harness messages skip fault injection

namespace {

// Scope guard that puts the earlier setting back even when make_message throws.
struct HarnessAllocation {
  HarnessAllocation() : was_(set_harness_allocation(true)) {}
  ~HarnessAllocation() { set_harness_allocation(was_); }
  bool was_;
};

// Element 0 is the read side and element 1 the write side. Zeroing leaves q_next null, so the
// caller has to link the pair.
void init_pair(queue_t* pair, struct qinit* r, struct qinit* w, void* ptr) {
  std::memset(pair, 0, 2 * sizeof(queue_t));
  pair[0].q_qinfo = r;
  pair[0].q_flag = QREADR;
  pair[1].q_qinfo = w;
  pair[0].q_ptr = pair[1].q_ptr = ptr;
}

// Offsets count from the start of data and must not decrease: abcdef with 2, 2, 5 gives ab, an
// empty chunk, cde and f. Empty data without offsets still gives one empty chunk, and so one
// message.
std::vector<std::string> split(const std::string& data, const std::vector<std::size_t>& splits) {
  std::vector<std::string> chunks;
  std::size_t from = 0;
  for (std::size_t at : splits) {
    if (at < from || at > data.size()) throw std::invalid_argument("bad split offset");
    chunks.push_back(data.substr(from, at - from));
    from = at;
  }
  chunks.push_back(data.substr(from));
  return chunks;
}

// The data bytes of a message, which is then freed.
std::size_t count_and_free(mblk_t* mp) {
  std::size_t n = 0;
  for (const mblk_t* bp = mp; bp; bp = bp->b_cont) n += MBLKL(bp);
  freemsg(mp);
  return n;
}

}  // namespace

mblk_t* make_message(int type, const std::string& data) {
  HarnessAllocation harness;
  mblk_t* mp = allocb(data.size(), BPRI_MED);
  if (!mp) throw std::bad_alloc();
  mp->b_datap->db_type = static_cast<unsigned char>(type);
  std::memcpy(mp->b_wptr, data.data(), data.size());
  mp->b_wptr += data.size();
  return mp;
}

// Links the write sides downward and the read sides upward; the far end of each direction keeps a
// null q_next. q_ptr holds the Stream, through which the static put routines reach it.
Stream::Stream() {
  headR_.qi_putp = head_rput;
  headW_.qi_putp = head_wput;
  driverR_.qi_putp = driver_rput;
  driverW_.qi_putp = driver_wput;
  headInfo_.mi_idname = "strhead";
  headR_.qi_minfo = headW_.qi_minfo = driverR_.qi_minfo = driverW_.qi_minfo = &headInfo_;
  init_pair(head_, &headR_, &headW_, this);
  init_pair(driver_, &driverR_, &driverW_, this);
  head_[1].q_next = &driver_[1];
  driver_[0].q_next = &head_[0];
}

Stream::~Stream() {
  while (!modules_.empty()) pop();
}

queue_t* Stream::below_top_read() { return modules_.empty() ? &driver_[0] : modules_.front(); }

int Stream::push(const std::string& name) {
  const fmodsw* f = find_module(name);
  if (!f) throw std::runtime_error("no module " + name);
  auto* pair = new queue_t[2];
  init_pair(pair, f->f_str->st_rdinit, f->f_str->st_wrinit, nullptr);
  // Link in under the head.
  pair[1].q_next = head_[1].q_next;
  head_[1].q_next = &pair[1];
  // Taken before the insertion, while it still names the old top; afterwards it would return the
  // new pair and link it to itself.
  queue_t* belowRead = below_top_read();
  belowRead->q_next = &pair[0];
  pair[0].q_next = &head_[0];
  modules_.insert(modules_.begin(), pair);
  kdev_t dev = 0;
  // Open runs with the module already linked, so it can send messages both ways. A nonzero result
  // restores the earlier links and frees the pair.
  const int rc = f->f_str->st_rdinit->qi_qopen(&pair[0], &dev, 0, MODOPEN, nullptr);
  if (rc != 0) {
    modules_.erase(modules_.begin());
    head_[1].q_next = pair[1].q_next;
    below_top_read()->q_next = &head_[0];
    delete[] pair;
  }
  return rc;
}

int Stream::reopen_top() {
  queue_t* rq = modules_.at(0);
  kdev_t dev = 0;
  return rq->q_qinfo->qi_qopen(rq, &dev, 0, MODOPEN, nullptr);
}

void Stream::pop() {
  queue_t* pair = modules_.at(0);
  // Close runs while the pair is still linked, so the module can pass on what it holds. The erase
  // must then precede below_top_read, which has to name the queue beneath.
  pair[0].q_qinfo->qi_qclose(&pair[0], 0, nullptr);
  modules_.erase(modules_.begin());
  head_[1].q_next = pair[1].q_next;
  below_top_read()->q_next = &head_[0];
  delete[] pair;
}

void Stream::write(const std::string& data, const std::vector<std::size_t>& splits) {
  for (const std::string& chunk : split(data, splits)) send_down(make_message(M_DATA, chunk));
}

unsigned Stream::ioctl(int cmd, const std::string& data) {
  mblk_t* mp;
  {
    HarnessAllocation harness;
    mp = mkiocb(static_cast<uint_t>(cmd));
  }
  if (!mp) throw std::bad_alloc();
  auto* ioc = reinterpret_cast<iocblk*>(mp->b_rptr);
  if (!data.empty()) {
    mp->b_cont = make_message(M_DATA, data);
    ioc->ioc_count = static_cast<uint_t>(data.size());
  }
  // Read before sending, because the message may be freed by the time send_down returns.
  const unsigned id = ioc->ioc_id;
  send_down(mp);
  return id;
}

// putnext starts at the queue after the one given, so the head's own put routine is skipped.
void Stream::send_down(mblk_t* mp) { putnext(&head_[1], mp); }
void Stream::send_up(mblk_t* mp) { putnext(&driver_[0], mp); }

void Stream::inject(const std::string& data, const std::vector<std::size_t>& splits) {
  for (const std::string& chunk : split(data, splits)) send_up(make_message(M_DATA, chunk));
}

// An ioctl's first block is its iocblk and goes to ioc, leaving the payload in data. Both count as
// blocks: one 4-byte payload block gives 2 blocks and 4 data bytes.
Message Stream::record(mblk_t* mp) {
  Message m;
  m.type = DB_TYPE(mp);
  const mblk_t* bp = mp;
  if (m.isIoctl() && MBLKL(mp) >= sizeof(iocblk)) {
    std::memcpy(&m.ioc, mp->b_rptr, sizeof(iocblk));
    bp = mp->b_cont;
    ++m.blocks;
  }
  for (; bp; bp = bp->b_cont) {
    m.data.append(reinterpret_cast<const char*>(bp->b_rptr), MBLKL(bp));
    ++m.blocks;
  }
  return m;
}

int Stream::head_rput(queue_t* q, mblk_t* mp) {
  auto* self = static_cast<Stream*>(q->q_ptr);
  // With recording off, data is counted and dropped, while other messages are still stored.
  if (!self->recording && DB_TYPE(mp) == M_DATA) {
    self->up_bytes += count_and_free(mp);
    return 0;
  }
  self->up.push_back(record(mp));
  freemsg(mp);
  return 0;
}

int Stream::head_wput(queue_t*, mblk_t* mp) {
  freemsg(mp);  // nothing is above the head
  return 0;
}

int Stream::driver_rput(queue_t* q, mblk_t* mp) { return putnext(q, mp); }

int Stream::driver_wput(queue_t* q, mblk_t* mp) {
  auto* self = static_cast<Stream*>(q->q_ptr);
  if (!self->recording && DB_TYPE(mp) == M_DATA) {
    self->down_bytes += count_and_free(mp);
    return 0;
  }
  // Recorded first, because the reply below overwrites the type and ioctl fields in this same
  // message.
  self->down.push_back(record(mp));
  switch (DB_TYPE(mp)) {
    case M_IOCTL: {
      auto* ioc = reinterpret_cast<iocblk*>(mp->b_rptr);
      if (ioc->ioc_cmd == TIOCSTI && mp->b_cont && MBLKL(mp->b_cont) >= 1)
        self->send_up(make_message(M_DATA, std::string(1, static_cast<char>(*mp->b_cont->b_rptr))));
      const bool refused = self->refuse.count(ioc->ioc_cmd) > 0;
      // The request itself becomes the reply, so its ioc_id is kept and matches the one ioctl
      // returned.
      mp->b_datap->db_type = refused ? M_IOCNAK : M_IOCACK;
      ioc->ioc_count = 0;
      ioc->ioc_error = refused ? 22 : 0;
      ioc->ioc_rval = refused ? -1 : 0;
      freemsg(mp->b_cont);
      mp->b_cont = nullptr;
      qreply(q, mp);
      return 0;
    }
    case M_FLUSH:
      // A flush of both sides goes back up with the write bit cleared; a flush of the write side
      // alone ends here.
      if (*mp->b_rptr & FLUSHR) {
        *mp->b_rptr &= static_cast<unsigned char>(~FLUSHW);
        qreply(q, mp);
        return 0;
      }
      freemsg(mp);
      return 0;
    default:
      freemsg(mp);
      return 0;
  }
}

// Joins the data messages in arrival order, dropping their boundaries. Data that came while
// recording was off isn't included.
std::string Stream::up_data() const {
  std::string s;
  for (const Message& m : up)
    if (m.type == M_DATA) s += m.data;
  return s;
}

std::string Stream::down_data() const {
  std::string s;
  for (const Message& m : down)
    if (m.type == M_DATA) s += m.data;
  return s;
}

std::vector<Message> Stream::up_of(int type) const {
  std::vector<Message> v;
  for (const Message& m : up)
    if (m.type == type) v.push_back(m);
  return v;
}

std::vector<Message> Stream::down_of(int type) const {
  std::vector<Message> v;
  for (const Message& m : down)
    if (m.type == type) v.push_back(m);
  return v;
}

}  // namespace streams
