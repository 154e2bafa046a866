/* libmorvane against the test conversion server: a locale tree of three
 * servers, key-input requests as a front end builds them, and the result
 * records they bring back. */
#ifndef CS_TESTS_MORVANE_FIXTURE_H
#define CS_TESTS_MORVANE_FIXTURE_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cs/morvane.h"
#include "cs/tests/scratch.h"

namespace cstest {

struct Key {
  unsigned short code;
  unsigned short mask = 0;
};
using Keys = std::vector<Key>;

// A key-input request aimed at a region.
class KeyInput {
 public:
  KeyInput(std::vector<Key> keys, int regionType = CS_REGION_NONE, int regionId = 0) {
    for (Key k : keys) keys_.push_back(cs_keycode{k.code, k.mask});
    request_.type = CI_REQ_KEY;
    cs_request& r = request_.body.request;
    r.region_type = regionType;
    r.region_id = regionId;
    r.key.count = static_cast<int>(keys_.size());
    r.key.keys = keys_.empty() ? nullptr : keys_.data();
  }
  KeyInput(const KeyInput&) = delete;
  KeyInput& operator=(const KeyInput&) = delete;
  KeyInput& function(int code) {
    request_.body.request.key.function = code;
    return *this;
  }
  KeyInput& selection(const cs_selinfo& sel) {
    request_.body.request.sel = sel;
    return *this;
  }
  // Aimed at field `key` of type `type` of a miscellaneous region.
  KeyInput& field(int type, int key) {
    request_.body.request.sub_type = type;
    request_.body.request.sub_key = key;
    return *this;
  }
  KeyInput& data(const std::string& bytes) {
    data_ = bytes;
    request_.body.request.data = data_.data();
    request_.body.request.data_size = static_cast<int>(data_.size());
    return *this;
  }
  ci_request* get() { return &request_; }

 private:
  std::vector<cs_keycode> keys_;
  std::string data_;
  ci_request request_{};
};

inline std::vector<ci_result*> records(ci_result* head) {
  std::vector<ci_result*> out;
  for (ci_result* r = head; r != nullptr; r = r->next) out.push_back(r);
  return out;
}

inline std::string narrow(const cs_text& t) {
  return t.data != nullptr ? static_cast<char*>(t.data) : "";
}

class MorvaneFixture : public ::testing::Test {
 protected:
  // A locale tree with the servers alpha (id 1), beta (id 2) and gamma
  // (id 3), reached at versions 21, 22 and a host that does not exist.
  void SetUp() override {
    tree.put("C/cstab", "alpha 1\nbeta 2\ngamma 3\ndefault alpha\n");
    tree.put("C/alpha/csdef", "# first line leads nowhere\nIPC nowhere no-such-service\nRPC localhost 160002 21\n");
    tree.put("C/alpha/config", "mode = \"roman\"\nlevel 3\n");
    tree.put("C/alpha/keyword", "convert 0x1200\nnextpage 0x1310\nswitch 0x1400\n");
    tree.put("C/alpha/keybind",
             "xy I{*:convert}\n"
             "^s I{*:switch}\n"
             "^n S{*:nextpage}\n");
    tree.put("C/beta/csdef", "rpc,localhost/160002,22\n");
    tree.put("C/beta/keyword", "switch 0x1400\n");
    tree.put("C/beta/keybind", "^s I{*:switch}\n");
    tree.put("C/gamma/csdef", "RPC no-such-host.invalid 160002 23\n");
    setenv("MRVPATH", tree.path().c_str(), 1);
  }
  void TearDown() override {
    for (int s : open_) ci_close(0, s);
    unsetenv("MRVPATH");
  }
  int openSession(int id = 0, ci_open_result** out = nullptr) {
    ci_clientinfo info{0, 1, "front", 2, 0, 3, "front end"};
    ci_open_result* result = nullptr;
    int s = ci_open(id, &info, &result);
    if (out != nullptr) *out = result;
    if (s != 0) open_.push_back(s);
    return s;
  }
  void closeSession(int s) {
    ci_close(0, s);
    open_.erase(std::remove(open_.begin(), open_.end(), s), open_.end());
  }

  Tree tree;
  std::vector<int> open_;
};

}  // namespace cstest

#endif
