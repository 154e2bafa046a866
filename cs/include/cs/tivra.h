/* libtivra: the conversion-server transport.  Carries open, close, control
 * and command to a conversion server as ONC RPC calls over UDP; what it
 * returns stays its own until the next call on the same session. */
#ifndef CS_TIVRA_H
#define CS_TIVRA_H

#include <stddef.h>

#include "cs/records.h"

#ifdef __cplusplus
extern "C" {
#endif

cs_session* csif_open(cs_def* def, clnt_csinfo* info);
int csif_close(cs_session* session);
int csif_ctl(cs_session* session, int command, void* data, int size, void** result,
             int* result_size);
int csif_cmd(cs_session* session, cs_request* requests, cs_result** results);

void* _tivra_malloc(size_t size);
void tivra_free_request(cs_request* first);
void _tivra_free_cs_keyinfo(keyinfo* k, int self);
void _tivra_free_cs_control(cs_control* c, int self);
void _tivra_free_cs_text(cs_text* t, int self);
void _tivra_free_cs_misc_label(cs_mlabel* l, int self);
void _tivra_free_cs_interm(cs_interm* i, int self);
void _tivra_free_cs_select(cs_select* s, int self);
void _tivra_free_cs_display(cs_display* d, int self);
void _tivra_free_cs_field(cs_field* f, int self);
void _tivra_free_cs_misc(cs_misc* m, int self);
void _tivra_free_cs_request(cs_request* r, int self);
void _tivra_free_cs_callme(cs_callme* c, int self);
void _tivra_free_cs_result(cs_result* r, int self);

/* Shallow release of freshly decoded records; data blocks are left alone. */
void xdr_free_cs_session(cs_session* s);
void xdr_free_cs_info(void* block);
void xdr_free_ctlresult(void* block);
void xdr_free_cs_request(cs_request* r);
void xdr_free_keyinfo(keyinfo* k);
void xdr_free_cs_text(cs_text* t);
void xdr_free_interm(cs_interm* i);
void xdr_free_select(cs_select* s);
void xdr_free_display(cs_display* d);
void xdr_free_mode(cs_mode* m);
void xdr_free_misc(cs_misc* m);
void xdr_free_cs_callme(cs_callme* c);
void xdr_free_cmdresult(cs_result* r);

#ifdef __cplusplus
}
#endif

#endif
