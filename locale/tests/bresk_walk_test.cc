// The word breaker walked as callers walk it, against the boundaries of one
// scan from the text's first byte (the machine run once over the whole
// text): a run of Thai letters of several megabytes without a separator,
// texts walked alternately, more texts than a thread keeps, two threads at
// once, and a long run edited while it is walked. Then the certified
// boundaries the walk starts from, held against scans that begin with
// other bytes before the cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "locale/bresk/bresk.h"
#include "locale/bresk/dict.h"
#include "locale/bresk/wordbreak.h"
#include "locale/tests/thai_messages.h"

using kit::bresk::Dictionary;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes bytes_of(const std::string &s) { return Bytes(s.begin(), s.end()); }

// A long run of Thai letters: the catalogues' text without separators,
// copies of it after one another, each begun a little further in so that
// no stretch repeats at a fixed period.
std::string long_run(size_t size) {
  const std::string run = without_separators(thai_messages());
  std::string out;
  for (size_t shift = 0; out.size() < size; shift += 7919) out += run.substr(shift % run.size());
  out.resize(size);
  return out;
}

// Every boundary of the scan from the first byte.
std::vector<long> every_boundary(const Bytes &t) {
  std::vector<kit::bresk::Stop> stops;
  const unsigned char *last = t.data() + t.size() - 1;
  kit::bresk::break_from(t.data(), last, t.data(), last, 1, &stops);
  std::vector<long> out;
  for (const kit::bresk::Stop &s : stops) out.push_back(s.at - t.data());
  return out;
}

// The answer of the scan from the first byte with these boundaries, for a
// position before the last: forward the first boundary after pos; backward
// the last at or before it, or the text's start.
long answer_of(const std::vector<long> &boundaries, long pos, bool forward) {
  const auto after = std::upper_bound(boundaries.begin(), boundaries.end(), pos);
  if (forward) return *after;
  return after == boundaries.begin() ? 0 : *(after - 1);
}

// A text with the answers of the scan from the first byte, walked one step
// at a time; the count of answers that differ.
class Walk {
 public:
  Walk(Bytes text, bool forward) : t_(std::move(text)), ref_(every_boundary(t_)), forward_(forward) {
    pos_ = forward ? 0 : ref_.back() - 1;
  }
  bool done() const { return forward_ ? pos_ >= ref_.back() : pos_ < 0; }
  // One boundary further.
  void step() {
    const long got = answer(pos_, forward_ ? 1 : -1);
    const long want = expected(pos_, forward_);
    if (got != want && ++differ_ <= 5)
      ADD_FAILURE() << "size " << t_.size() << " pos " << pos_ << (forward_ ? " forward: " : " backward: ") << got
                    << " against " << want;
    pos_ = forward_ ? std::max(got, pos_ + 1) : std::min(got, pos_) - 1;
  }
  // Positions anywhere before the last boundary, both directions.
  void anywhere(int count, unsigned seed) {
    std::mt19937 rng(seed);
    for (int i = 0; i < count; ++i) {
      const long pos = static_cast<long>(rng() % static_cast<unsigned>(ref_.back()));
      for (bool forward : {true, false})
        if (answer(pos, forward ? 1 : -1) != expected(pos, forward) && ++differ_ <= 5)
          ADD_FAILURE() << "size " << t_.size() << " pos " << pos << " forward " << forward;
    }
  }
  int differ() const { return differ_; }

 private:
  long answer(long pos, int dir) const {
    const unsigned char *r = WB(t_.data(), t_.data() + t_.size() - 1, t_.data() + pos, dir);
    return r == nullptr ? -1 : r - t_.data();
  }
  long expected(long pos, bool forward) const { return answer_of(ref_, pos, forward); }

  Bytes t_;
  std::vector<long> ref_;
  bool forward_;
  long pos_ = 0;
  int differ_ = 0;
};

class BreskWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dictionary::acquire(std::string(KIT_STAGE_DIR) + "/usr/lib/locale/th_TH/LC_CTYPE/thaidic.dat"));
  }
  void TearDown() override { Dictionary::release(); }
};

TEST_F(BreskWalk, ARunOfSeveralMegabytes) {
  Walk forward(bytes_of(long_run(3 << 20)), true);
  while (!forward.done()) forward.step();
  forward.anywhere(2000, 40);
  EXPECT_EQ(forward.differ(), 0);
  // Backward from the end, over its last stretch.
  Walk backward(bytes_of(long_run(3 << 20)), false);
  for (int i = 0; i < 40000 && !backward.done(); ++i) backward.step();
  EXPECT_EQ(backward.differ(), 0);
}

// Walks that take turns, one boundary each.
int take_turns(std::vector<Walk> &walks) {
  for (bool any = true; any;) {
    any = false;
    for (Walk &w : walks)
      if (!w.done()) {
        w.step();
        any = true;
      }
  }
  int differ = 0;
  for (const Walk &w : walks) differ += w.differ();
  return differ;
}

TEST_F(BreskWalk, TextsWalkedAlternately) {
  const std::string prose = thai_messages();
  {
    std::vector<Walk> two{Walk(bytes_of(prose), true), Walk(bytes_of(long_run(200 << 10)), true)};
    EXPECT_EQ(take_turns(two), 0);
  }
  {  // one forward, one backward, in the same text and in another
    std::vector<Walk> three{Walk(bytes_of(long_run(120 << 10)), true), Walk(bytes_of(long_run(120 << 10)), false),
                            Walk(bytes_of(prose.substr(0, 60000)), false)};
    EXPECT_EQ(take_turns(three), 0);
  }
  {  // more texts than a thread keeps windows for
    std::vector<Walk> many;
    for (size_t i = 0; i < 34; ++i)
      many.emplace_back(bytes_of(i % 2 ? long_run(1000 + i) : prose.substr(i * 997, 1200)), i % 3 != 0);
    EXPECT_EQ(take_turns(many), 0);
  }
}

TEST_F(BreskWalk, TwoThreadsAtOnce) {
  const std::string prose = thai_messages(), run = long_run(300 << 10);
  int differ[2] = {0, 0};
  auto walk = [&](int i) {
    std::vector<Walk> walks{Walk(bytes_of(prose), i == 0), Walk(bytes_of(run), true)};
    differ[i] = take_turns(walks);
  };
  std::thread a(walk, 0), b(walk, 1);
  a.join();
  b.join();
  EXPECT_EQ(differ[0], 0);
  EXPECT_EQ(differ[1], 0);
}

TEST_F(BreskWalk, ALongRunEditedWhileWalked) {
  Bytes t = bytes_of(long_run(40 << 10));
  const std::string letters = without_separators(thai_messages().substr(0, 5000));
  const unsigned char *last = t.data() + t.size() - 1;
  std::mt19937 rng(41);
  int differ = 0;
  size_t pos = 0, steps = 0;
  while (pos + 256 < t.size()) {
    const unsigned char *b = WB(t.data(), last, t.data() + pos, 1);
    ASSERT_NE(b, nullptr);
    pos = std::max<size_t>(static_cast<size_t>(b - t.data()), pos + 1);
    if (++steps % 40 != 0) continue;
    // One letter changes somewhere in the last few kilobytes or just ahead;
    // every answer around pos must follow it.
    const size_t at = pos - std::min<size_t>(pos, rng() % 6000) + rng() % 40;
    t[std::min(at, t.size() - 1)] = static_cast<unsigned char>(letters[rng() % letters.size()]);
    const std::vector<long> ref = every_boundary(t);
    for (size_t q : {pos, pos + 1, pos + 7})
      for (bool forward : {true, false}) {
        const unsigned char *now = WB(t.data(), last, t.data() + q, forward ? 1 : -1);
        if (now - t.data() != answer_of(ref, static_cast<long>(q), forward) && ++differ <= 5)
          ADD_FAILURE() << "pos " << q << " forward " << forward << " edit at " << at;
      }
  }
  EXPECT_EQ(differ, 0);
}

TEST_F(BreskWalk, CertifiedBoundariesHoldWhateverComesBefore) {
  const std::string run = long_run(300000), letters = without_separators(thai_messages());
  const Bytes t = bytes_of(run);
  std::mt19937 rng(42);
  int tried = 0, certified = 0;
  for (size_t cut = 1000; cut + 4000 < t.size(); cut += 997) {
    ++tried;
    kit::bresk::Certified c{};
    if (!kit::bresk::certify(t.data(), t.data() + t.size() - 1, t.data() + cut, &c)) continue;
    ++certified;
    const size_t y = static_cast<size_t>(c.at - t.data()), read_to = static_cast<size_t>(c.read_to - t.data());
    ASSERT_GT(y, cut);
    ASSERT_LT(read_to, cut + 3000);
    // Before the cut: nothing, the text's own bytes, Thai letters, any bytes.
    for (int kind = 0; kind < 4; ++kind) {
      std::string before;
      const size_t length = rng() % 120;
      if (kind == 1) before = run.substr(cut - length, length);
      for (size_t i = 0; i < length && kind >= 2; ++i)
        before += kind == 2 ? letters[rng() % letters.size()] : static_cast<char>(rng());
      const Bytes u = bytes_of(before + run.substr(cut, 3000));
      const std::vector<long> ref = every_boundary(u);
      EXPECT_TRUE(std::binary_search(ref.begin(), ref.end(), static_cast<long>(before.size() + y - cut)))
          << "cut " << cut << " boundary " << y << " after " << before.size() << " bytes of kind " << kind;
    }
  }
  // On real text nearly every cut proves a boundary.
  EXPECT_GE(certified * 10, tried * 9) << certified << " of " << tried;
  // A cut at a byte that is not Thai, or too near the end, proves nothing.
  kit::bresk::Certified c{};
  const Bytes prose = bytes_of(thai_messages().substr(0, 4000));
  const size_t space = static_cast<size_t>(std::find(prose.begin() + 100, prose.end(), ' ') - prose.begin());
  EXPECT_FALSE(kit::bresk::certify(prose.data(), prose.data() + prose.size() - 1, prose.data() + space, &c));
  EXPECT_FALSE(kit::bresk::certify(t.data(), t.data() + t.size() - 1, t.data() + t.size() - 100, &c));
}

}  // namespace
