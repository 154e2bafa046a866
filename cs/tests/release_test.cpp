// The release routines of libtivra: what each frees and what it keeps.
// Leaks show up in the sanitizer build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "cs/tivra.h"

namespace {

// Memory comes from calloc so that the library can release it with free, and a pointer that a test
// leaves unset reads as null.
template <typename T>
T* zeroed(std::size_t n = 1) {
  return static_cast<T*>(std::calloc(n, sizeof(T)));
}

char* text(const char* s) {
  char* copy = zeroed<char>(std::strlen(s) + 1);
  std::strcpy(copy, s);
  return copy;
}

// Builds the chain back to front by prepending. The key codes, the key string and the data each
// get a heap block of their own, so a release routine that skips one leaks it.
cs_request* requestChain(int length) {
  cs_request* head = nullptr;
  for (int i = 0; i < length; ++i) {
    cs_request* r = zeroed<cs_request>();
    r->key.count = 1;
    r->key.keys = zeroed<cs_keycode>();
    r->key.string = text("k");
    r->data_size = 4;
    r->data = zeroed<char>(4);
    r->next = head;
    head = r;
  }
  return head;
}

TEST(Release, RequestChainKeepsOnlyTheFirstElementWithoutTheFlag) {
  cs_request* head = requestChain(3);
  // With flag 0 the head struct itself survives, which is why its cleared pointers can still be
  // read and the test frees it.
  _tivra_free_cs_request(head, 0);
  EXPECT_EQ(head->next, nullptr);
  EXPECT_EQ(head->key.keys, nullptr);
  EXPECT_EQ(head->data, nullptr);
  std::free(head);

  tivra_free_request(requestChain(3));
  _tivra_free_cs_request(nullptr, 1);
}

TEST(Release, ResultChainByType) {
  cs_result* mode = zeroed<cs_result>();
  mode->type = CS_RES_MODE;
  // The string lies inside the body, not behind a pointer; a release that ignored the type could
  // take these bytes for an address.
  std::strcpy(mode->body.mode.string, "not a pointer");
  mode->data = zeroed<char>(8);

  cs_result* misc = zeroed<cs_result>();
  misc->type = CS_RES_MISC;
  misc->body.misc.field_count = 3;
  misc->body.misc.fields = zeroed<cs_field>(3);
  misc->body.misc.fields[0].kind = CS_FIELD_NONE;
  misc->body.misc.fields[1].kind = CS_FIELD_SELECT;
  misc->body.misc.fields[1].body.select.items.data = text("a\0b");
  misc->body.misc.fields[2].kind = CS_FIELD_INTERM;
  misc->body.misc.fields[2].body.interm.label.text.data = text("label");
  mode->next = misc;

  cs_result* callme = zeroed<cs_result>();
  callme->type = CS_RES_CALLME;
  callme->body.callme.flags = CS_CALLME_FIRST | CS_CALLME_REQUEST;
  callme->body.callme.body.request.next = requestChain(2);
  callme->body.callme.body.request.key.keys = zeroed<cs_keycode>();
  misc->next = callme;

  cs_result* control = zeroed<cs_result>();
  control->type = CS_RES_CALLME;
  // The flags stay zero here, so the body counts as control data, where CS_CALLME_REQUEST above
  // selects the request.
  control->body.callme.body.control.data = zeroed<char>(16);
  callme->next = control;

  _tivra_free_cs_result(mode, 0);
  EXPECT_EQ(mode->next, nullptr);
  EXPECT_EQ(mode->data, nullptr);
  EXPECT_STREQ(mode->body.mode.string, "not a pointer");
  std::free(mode);
}

TEST(Release, ShallowFamilyLeavesDataBlocks) {
  cs_result* r = zeroed<cs_result>();
  r->type = CS_RES_TEXT;
  r->body.text.data = text("t");
  char* block = zeroed<char>(4);
  r->data = block;
  xdr_free_cmdresult(r);
  std::free(block);  // still ours: the shallow release left it alone

  cs_request* chain = requestChain(2);
  // Both data pointers are saved first, because the release frees the elements that hold them.
  void* d1 = chain->data;
  void* d2 = chain->next->data;
  xdr_free_cs_request(chain);
  std::free(d1);
  std::free(d2);
}

}  // namespace
