/* Records exchanged between the multilingual engine and a conversion method
   through cm_open, cm_put and cm_close.  The engine passes chains of
   ec_event records; a method answers with chains of cm_env records that stay
   its property until its next call.  Fields that carry addresses are
   pointer-wide on this machine; fields that carry numbers keep their width. */
#ifndef PLATFORM_MRV_MRV_INTERFACE_H
#define PLATFORM_MRV_MRV_INTERFACE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ec_operation codes. */
enum {
  EC_RESET = 1,
  EC_SIMPLE_EVENT = 2,
  EC_CMON = 10,
  EC_SELECT = 32,
  EC_NOOP = 34,
  EC_LUC_NEGOTIATION = 35
};

/* ce_op codes (letters, as the engine reads them). */
enum {
  CE_COMMIT = 'A',
  CE_NOOP = 'D',
  CE_CMOFF = 'F',
  CE_OPEN = 'G',
  CE_INTERM_DONE = 'Q',
  CE_INTERM = 'R',
  CE_SELECT = 'f',
  CE_SELECT_DONE = 'g',
  CE_SELECT_NEXT = 'h',
  CE_SELECT_PREV = 'i',
  CE_RETURN_KEY = 'k',
  CE_SIMPLE_MODE = 'u'
};

/* Key codes: a character key is its byte; function key n is MRV_FKEY(n). */
#define MRV_FKEY_BASE 0x8000F000u
#define MRV_FKEY(n) (MRV_FKEY_BASE + (uint32_t)(n))
#define MRV_KEY_CONVERSION_OFF 0x8000F303u
#define MRV_KEY_HANJA_LIST 0x8000F304u

/* Lookup-choice negotiation: the parameters the engine proposes. */
typedef struct ec_luc_param {
  int32_t root_window;
  int32_t reserved; /* set to 0 by the method */
  int32_t label_type;
  int32_t max_choices;
} ec_luc_param;

typedef struct ec_luc_negotiation {
  int32_t flags;
  ec_luc_param* param;
} ec_luc_negotiation;

typedef struct ec_event {
  struct ec_event* next;
  uint16_t ec_operation;
  uint32_t ec_value;                  /* key code, or candidate index */
  ec_luc_negotiation* ec_negotiation; /* EC_LUC_NEGOTIATION only */
} ec_event;

typedef struct cm_env {
  struct cm_env* next;
  uint16_t ce_op;
  union {
    char* ce_string;  /* CE_COMMIT, CE_SIMPLE_MODE, CE_RETURN_KEY */
    intptr_t ce_value; /* CE_OPEN key, CE_SELECT count, CE_INTERM caret */
  };
  char** ce_list;           /* CE_SELECT: the candidates */
  char* ce_text;            /* CE_INTERM: the preedit */
  unsigned char* ce_attr;   /* CE_INTERM: one attribute byte per text byte */
  int32_t ce_interm_a;      /* CE_INTERM: 1 */
  int32_t ce_interm_b;      /* CE_INTERM: 1 */
} cm_env;

/* The three entry points, as the engine looks them up by name. */
typedef int (*cm_open_fn)(void* engine, int* status, cm_env** results);
typedef cm_env* (*cm_put_fn)(void* engine, int session, ec_event* events);
typedef int (*cm_close_fn)(void* engine, int session);

#ifdef __cplusplus
}
#endif

#endif
