/* A server XDR plug-in for the tests: the body of its own controls is one
 * int, both ways. */
#include <rpc/rpc.h>
#include <stdlib.h>

#include "cs/records.h"

static bool_t xdr_own_int(XDR* xdrs, void** data) {
  if (xdrs->x_op == XDR_DECODE && *data == NULL) {
    *data = calloc(1, sizeof(int));
    if (*data == NULL) return FALSE;
  }
  if (*data == NULL) return FALSE;
  return xdr_int(xdrs, (int*)*data);
}

bool_t xdr_csown_ctl_in(XDR* xdrs, cs_ctlin* in) { return xdr_own_int(xdrs, &in->data); }

#ifndef WITHOUT_CTL_OUT
bool_t xdr_csown_ctl_out(XDR* xdrs, cs_ctlout* out) { return xdr_own_int(xdrs, &out->data); }
#endif
