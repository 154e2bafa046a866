/* Records and method positions of the X input-method server as an engine
 * library sees them: the interface record, the 264-byte session record,
 * the server's method table, its execution results and the auxiliary-window
 * records.  The server fixes the i386 offsets; on other machines the fields
 * keep the same order and are checked against those offsets in a 32-bit
 * build. */
#ifndef PLATFORM_XIM_IMV_SERVER_H
#define PLATFORM_XIM_IMV_SERVER_H

#include <X11/Xlib.h>
#include <stddef.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One slot of the server's method table; callers cast it to the signature
 * of its position (see the imv_method_* typedefs below). */
typedef void (*imv_method)(void);

/* Positions in the server's method table. */
enum imv_method_position {
  IMV_MAKE_PREEDIT_START = 0,
  IMV_MAKE_PREEDIT_DRAW = 1,
  IMV_MAKE_PREEDIT_DONE = 2,
  IMV_MAKE_CONV_OFF_EXTRA = 4,
  IMV_MAKE_STATUS_DRAW = 6,
  IMV_MAKE_LOOKUP_START = 8,
  IMV_MAKE_LOOKUP_DRAW = 9,
  IMV_MAKE_LOOKUP_PROCESS = 10,
  IMV_MAKE_LOOKUP_DONE = 11,
  IMV_MAKE_STATUS_START = 12,
  IMV_MAKE_RESET_EXTRA = 13,
  IMV_MAKE_COMMIT = 14,
  IMV_MAKE_FORWARD_KEY = 15,
  IMV_MAKE_RESET = 16,
  IMV_EXECUTE = 17,
  IMV_TRANSLATE_KEY = 18,
  IMV_DESTROY_PRIVATE = 20,
  IMV_CREATE_SESSION = 21,
  IMV_MAKE_AUX_START = 33,
  IMV_MAKE_AUX_DRAW = 34,
  IMV_MAKE_AUX_DONE = 35,
  IMV_METHOD_COUNT = 36
};

/* Feedback word of preedit and status texts (XIMReverse 1, XIMUnderline 2). */
typedef XIMFeedback imv_feedback;

struct imv_interface {
  int server_words[7];         /* 0x00 */
  imv_method *methods;         /* 0x1C */
};

struct imv_session {
  int server_head[5];          /* 0x00 */
  int id;                      /* 0x14 engine session number */
  int conv_flags;              /* 0x18 bit 0: conversion on */
  int server_words1[2];        /* 0x1C */
  void *pending;               /* 0x24 instruction list left by the server */
  int server_words2[5];        /* 0x28 */
  int draw_flags;              /* 0x3C bit 0 preedit started, bit 2 lookup */
  XKeyEvent *event;            /* 0x40 */
  int keysym;                  /* 0x44 */
  char *key_text;              /* 0x48 */
  int key_text_size;           /* 0x4C */
  int server_words3[2];        /* 0x50 */
  struct imv_interface *server_if; /* 0x58 */
  int server_words4[6];        /* 0x5C */
  int answer;                  /* 0x74 value of a kind-4 result */
  wchar_t *status_wtext;       /* 0x78 */
  imv_feedback *status_feedback;  /* 0x7C */
  imv_feedback *status_feedback2; /* 0x80 */
  int status_len;              /* 0x84 */
  int lookup_owner;            /* 0x88 */
  int lookup_layout[11];       /* 0x8C */
  int lookup_layout_saved[11]; /* 0xB8 */
  void *lookup_choices;        /* 0xE4 */
  int status_bytes;            /* 0xE8 */
  int status_wlen;             /* 0xEC */
  int key_scratch;             /* 0xF0 cleared before each key */
  unsigned char *private_buf;  /* 0xF4 adapter-owned from here on */
  int private_size;            /* 0xF8 */
  int conv_on;                 /* 0xFC */
  int punct;                   /* 0x100 */
  int aux_value2;              /* 0x104 */
};

enum { IMV_SESSION_RECORD_SIZE = 264, IMV_STATUS_CAPACITY = 100 };

/* What execute hands back: the adapter reads kind and two values. */
struct imv_result {
  int server_words[2];         /* 0x00 */
  int kind;                    /* 0x08 */
  int value1;                  /* 0x0C */
  int value2;                  /* 0x10 */
};

enum { IMV_RESULT_FLAG = 0x10000000, IMV_RESULT_ANSWER = 4, IMV_RESULT_LOOKUP_OWNER = 8 };

/* Auxiliary-window record: two integer values and two text values. */
struct imv_aux_record {
  long unset[2];
  int int_count;
  int *int_values;
  int text_count;
  XIMText *text_values;
};

/* The record handed to the aux makers: kind 0 start, 1 draw, 2 done. */
struct imv_aux_object {
  int kind;
  struct imv_aux_record rec;
};

/* Candidate choice for labelled lookup lists. */
struct imv_choice {
  XIMText *label;
  void *value;
};

struct imv_choice_record {
  struct imv_choice *choices;
  int count;
  int max_len;
  int first;
  int last;
  int current;
};

typedef void *(*imv_method_make)(struct imv_session *);
typedef void *(*imv_method_make_text)(struct imv_session *, wchar_t *, imv_feedback *);
typedef void *(*imv_method_make_lookup_draw)(struct imv_session *, char **, int);
typedef void *(*imv_method_make_lookup_process)(struct imv_session *, int, int);
typedef void *(*imv_method_make_commit)(struct imv_session *, int, char *);
typedef void *(*imv_method_make_forward)(struct imv_session *, char *);
typedef void *(*imv_method_make_reset)(struct imv_session *, int, int *);
typedef struct imv_result *(*imv_method_execute)(struct imv_session *, void **);
typedef int (*imv_method_translate)(XKeyEvent *, char *, int, KeySym *);
typedef int (*imv_session_destructor)(struct imv_session *);
typedef void (*imv_method_destroy_private)(struct imv_session *, imv_session_destructor);
typedef int (*imv_session_constructor)(void *, struct imv_session *, int);
typedef struct imv_session *(*imv_method_create_session)(struct imv_interface *, void *, int, int,
                                                         imv_session_constructor);
typedef void *(*imv_method_make_aux)(struct imv_session *, struct imv_aux_object *);

/* The engine's entry table, fourteen entries, exported as `cm_methods`. */
enum { IMV_CM_METHOD_COUNT = 14 };
typedef void *imv_cm_entry;

/* The server's allocator for blocks it owns afterwards (zero-filled). */
void *_imv_new(struct imv_session *session, size_t size);

#ifdef __cplusplus
}
#endif

#if defined(__i386__)
#ifdef __cplusplus
#define IMV_STATIC_ASSERT static_assert
#else
#define IMV_STATIC_ASSERT _Static_assert
#endif
IMV_STATIC_ASSERT(offsetof(struct imv_interface, methods) == 0x1C, "methods");
IMV_STATIC_ASSERT(offsetof(struct imv_session, id) == 0x14, "id");
IMV_STATIC_ASSERT(offsetof(struct imv_session, conv_flags) == 0x18, "conv_flags");
IMV_STATIC_ASSERT(offsetof(struct imv_session, pending) == 0x24, "pending");
IMV_STATIC_ASSERT(offsetof(struct imv_session, draw_flags) == 0x3C, "draw_flags");
IMV_STATIC_ASSERT(offsetof(struct imv_session, event) == 0x40, "event");
IMV_STATIC_ASSERT(offsetof(struct imv_session, keysym) == 0x44, "keysym");
IMV_STATIC_ASSERT(offsetof(struct imv_session, key_text) == 0x48, "key_text");
IMV_STATIC_ASSERT(offsetof(struct imv_session, key_text_size) == 0x4C, "key_text_size");
IMV_STATIC_ASSERT(offsetof(struct imv_session, server_if) == 0x58, "server_if");
IMV_STATIC_ASSERT(offsetof(struct imv_session, answer) == 0x74, "answer");
IMV_STATIC_ASSERT(offsetof(struct imv_session, status_wtext) == 0x78, "status_wtext");
IMV_STATIC_ASSERT(offsetof(struct imv_session, status_feedback) == 0x7C, "status_feedback");
IMV_STATIC_ASSERT(offsetof(struct imv_session, status_feedback2) == 0x80, "status_feedback2");
IMV_STATIC_ASSERT(offsetof(struct imv_session, status_len) == 0x84, "status_len");
IMV_STATIC_ASSERT(offsetof(struct imv_session, lookup_owner) == 0x88, "lookup_owner");
IMV_STATIC_ASSERT(offsetof(struct imv_session, lookup_layout) == 0x8C, "lookup_layout");
IMV_STATIC_ASSERT(offsetof(struct imv_session, lookup_layout_saved) == 0xB8, "saved");
IMV_STATIC_ASSERT(offsetof(struct imv_session, lookup_choices) == 0xE4, "lookup_choices");
IMV_STATIC_ASSERT(offsetof(struct imv_session, status_bytes) == 0xE8, "status_bytes");
IMV_STATIC_ASSERT(offsetof(struct imv_session, status_wlen) == 0xEC, "status_wlen");
IMV_STATIC_ASSERT(offsetof(struct imv_session, key_scratch) == 0xF0, "key_scratch");
IMV_STATIC_ASSERT(offsetof(struct imv_session, private_buf) == 0xF4, "private_buf");
IMV_STATIC_ASSERT(offsetof(struct imv_session, private_size) == 0xF8, "private_size");
IMV_STATIC_ASSERT(offsetof(struct imv_session, conv_on) == 0xFC, "conv_on");
IMV_STATIC_ASSERT(offsetof(struct imv_session, punct) == 0x100, "punct");
IMV_STATIC_ASSERT(offsetof(struct imv_session, aux_value2) == 0x104, "aux_value2");
IMV_STATIC_ASSERT(sizeof(struct imv_session) == IMV_SESSION_RECORD_SIZE, "session size");
IMV_STATIC_ASSERT(offsetof(struct imv_result, kind) == 8, "result kind");
IMV_STATIC_ASSERT(offsetof(struct imv_result, value1) == 12, "result value1");
IMV_STATIC_ASSERT(offsetof(struct imv_result, value2) == 16, "result value2");
IMV_STATIC_ASSERT(sizeof(struct imv_aux_record) == 24, "aux record six words");
#endif

#endif
