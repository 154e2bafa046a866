// A front end that loads libtivra only after its first ci_open: libmorvane
// looks the transport up again at every open until it has found it.  This
// program is not linked with libtivra.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <rpc/rpc.h>

#include "cs/morvane.h"
#include "cs/tests/morvane_fixture.h"
#include "cs/tests/server_fixture.h"

namespace {

// libtirpc itself is loaded at start: the sanitizers' XDR interceptors look
// their real functions up only then.
void* volatile gRpcLibrary = reinterpret_cast<void*>(&xdr_int);

using LateTransport = cstest::MorvaneFixture;

TEST_F(LateTransport, OpenFindsTheTransportLoadedAfterAFailedOpen) {
  ASSERT_EQ(dlsym(RTLD_DEFAULT, "csif_open"), nullptr);
  cstest::TestServer alpha(21, "", "ALPHA");
  ci_open_result* r = nullptr;
  EXPECT_EQ(openSession(0, &r), 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->status, CS_NO_CONNECTION);
  EXPECT_TRUE(alpha.calls("open").empty());

  ASSERT_NE(dlopen(TIVRA_LIBRARY, RTLD_NOW | RTLD_GLOBAL), nullptr) << dlerror();
  int s = openSession(0, &r);
  EXPECT_NE(s, 0);
  EXPECT_EQ(r->status, 0);
  EXPECT_EQ(alpha.calls("open").size(), 1u);
}

}  // namespace
