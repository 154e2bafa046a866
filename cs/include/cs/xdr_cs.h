/* XDR (RFC 4506) routines for the conversion-server records.  Each routine
 * encodes or decodes according to the stream's operation; decoding allocates
 * with malloc what the record points to, and the release routines of libtivra
 * free it again (the XDR free operation is not used). */
#ifndef CS_XDR_CS_H
#define CS_XDR_CS_H

#include <rpc/rpc.h>

#include "cs/records.h"

#ifdef __cplusplus
extern "C" {
#endif

bool_t xdr_cs_def(XDR* xdrs, cs_def* def);
bool_t xdr_clnt_csinfo(XDR* xdrs, clnt_csinfo* info);
bool_t xdr_cs_csinfo(XDR* xdrs, cs_csinfo* info);
bool_t xdr_cs_session(XDR* xdrs, cs_session* session);
bool_t xdr_cs_keycode(XDR* xdrs, cs_keycode* key);
bool_t xdr_keyinfo(XDR* xdrs, keyinfo* key);
bool_t xdr_cs_selinfo(XDR* xdrs, cs_selinfo* sel);
/* A request chain whose first element is the given record. */
bool_t xdr_cs_request(XDR* xdrs, cs_request* first);
bool_t xdr_cs_control(XDR* xdrs, cs_control* control);
bool_t xdr_cs_text(XDR* xdrs, cs_text* text);
bool_t xdr_cs_mlabel(XDR* xdrs, cs_mlabel* label);
bool_t xdr_cs_interm(XDR* xdrs, cs_interm* interm);
bool_t xdr_cs_select(XDR* xdrs, cs_select* select);
bool_t xdr_cs_display(XDR* xdrs, cs_display* display);
bool_t xdr_cs_field(XDR* xdrs, cs_field* field);
bool_t xdr_cs_misc(XDR* xdrs, cs_misc* misc);
bool_t xdr_cs_mode(XDR* xdrs, cs_mode* mode);
bool_t xdr_cs_callme(XDR* xdrs, cs_callme* callme);
/* A result chain whose first element is the given record. */
bool_t xdr_cs_result(XDR* xdrs, cs_result* first);
bool_t xdr_cs_modeinfo(XDR* xdrs, cs_modeinfo* info);
bool_t xdr_cs_modelist(XDR* xdrs, cs_modelist* list);
bool_t xdr_cs_cioinfo(XDR* xdrs, cs_cioinfo* info);

bool_t xdr_cs_openin(XDR* xdrs, cs_openin* in);
bool_t xdr_cs_openout(XDR* xdrs, cs_openout* out);
bool_t xdr_cs_ctlin(XDR* xdrs, cs_ctlin* in);
bool_t xdr_cs_ctlout(XDR* xdrs, cs_ctlout* out);
bool_t xdr_cs_cmdin(XDR* xdrs, cs_cmdin* in);
bool_t xdr_cs_cmdout(XDR* xdrs, cs_cmdout* out);
/* Procedure 2's result. */
bool_t xdr_cs_status(XDR* xdrs, int* status);

/* Entry points a server's "xdr.so" plug-in exports for its own controls. */
typedef bool_t (*xdr_csown_ctl_in_fn)(XDR* xdrs, cs_ctlin* in);
typedef bool_t (*xdr_csown_ctl_out_fn)(XDR* xdrs, cs_ctlout* out);

#ifdef __cplusplus
}
#endif

#endif
