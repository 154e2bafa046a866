/* libmorvane: the conversion-server client library an input front end
 * links.  ci_open, ci_put and ci_close; the records it returns stay its own
 * until the next call on the same session. */
#ifndef CS_MORVANE_H
#define CS_MORVANE_H

#include "cs/records.h"

#ifdef __cplusplus
extern "C" {
#endif

int ci_open(int server_id, ci_clientinfo* info, ci_open_result** result);
ci_result* ci_put(int unused, int session, ci_request* requests);
int ci_close(int unused, int session);

void ci_free_cs_keyinfo(keyinfo* k, int self);
void ci_free_cs_control(cs_control* c, int self);
void ci_free_cs_text(cs_text* t, int self);
void ci_free_cs_misc_label(cs_mlabel* l, int self);
void ci_free_cs_interm(cs_interm* i, int self);
void ci_free_cs_select(cs_select* s, int self);
void ci_free_cs_display(cs_display* d, int self);
void ci_free_cs_field(cs_field* f, int self);
void ci_free_cs_misc(cs_misc* m, int self);
void ci_free_cs_request(cs_request* r, int self);
void ci_free_cs_callme(cs_callme* c, int self);
void ci_free_cs_result(cs_result* r, int self);
void _ci_free_request(cs_request* first);
void ci_free_ci_result(ci_result* first, int self);
void ci_free_cio_control(cs_control* c, int self);

/* A server-information record of the front end: two counted string arrays
 * and four further pointers. */
typedef struct ci_csinfo {
  int count1;
  char** strings1;
  int count2;
  char** strings2;
  void* extra[4];
} ci_csinfo;
void ci_free_ci_csinfo(ci_csinfo* info, int self);

void _ci_strlower(char* s);
int _ci_mbstrlen(const char* s, int characters);

/* The body of control command 256: the server table.  A name is
 * NUL-padded; one of eight characters fills the field without a
 * terminator. */
typedef struct ci_cstab_entry {
  char name[8];
  int id;
} ci_cstab_entry;

typedef struct ci_cstab {
  int default_id;
  int count;
  ci_cstab_entry* entries;
} ci_cstab;

#ifdef __cplusplus
}
#endif

#endif
