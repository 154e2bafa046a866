/* Records of the conversion-server interface: what travels between an input
 * front end, libmorvane, libtivra and a conversion server.  Plain C layouts,
 * shared by both libraries, the servers and their XDR plug-ins; their wire
 * form is XDR (RFC 4506) as libtivra's xdr_cs_* routines write it. */
#ifndef CS_RECORDS_H
#define CS_RECORDS_H

#ifdef __cplusplus
extern "C" {
#endif

/* The RPC program a conversion server registers. */
#define CS_RPC_PROGRAM 160002
#define CS_RPC_VERSION 1

/* Procedures of the program. */
#define CS_PROC_OPEN 1
#define CS_PROC_CLOSE 2
#define CS_PROC_CONTROL 3
#define CS_PROC_COMMAND 4

/* Connection types of cs_def. */
#define CS_CONN_RPC 1
#define CS_CONN_IPC 2

/* Control commands with this bit are the server's own; their bodies are
 * encoded by the server's XDR plug-in. */
#define CS_CTL_SERVER_OWN 0x8000

/* Status codes of the transport and the client library. */
#define CS_OK 0
#define CS_NO_SERVER_ENTRY 1
#define CS_NO_CONNECTION 2
#define CS_CALL_FAILED 3
#define CS_TOO_MANY_SESSIONS 4
#define CS_NO_MEMORY 5
#define CS_BAD_REQUEST 18
#define CS_FILE_MISSING 0x7FFF

typedef struct cs_def {
  int type;       /* CS_CONN_RPC or CS_CONN_IPC */
  char host[32];  /* empty: not given */
  int number1;    /* RPC program, or the IPC protocol (1 TCP, 2 UDP) */
  int number2;    /* RPC version, or the IPC port */
} cs_def;

typedef struct clnt_csinfo {
  int value1, value2, value3;
  int pid;
  char name[8];
  char string[32];
} clnt_csinfo;

typedef struct cs_csinfo {
  int value1;
  char name[8];
  int value2;
  int value3;
} cs_csinfo;

typedef struct cs_session {
  int id;
  int status;
  cs_def def;
  int cs_conn; /* connection number, set by the transport */
  cs_csinfo info;
} cs_session;

typedef struct ci_clientinfo {
  int unused1;
  int value1;
  const char* name; /* up to 8 bytes are used */
  int value2;
  int unused2;
  int value3;
  const char* string; /* up to 32 bytes are used */
} ci_clientinfo;

/* Modifier bits of cs_keycode.mask. */
#define CS_MOD_SHIFT 0x01
#define CS_MOD_LOCK 0x02
#define CS_MOD_CONTROL 0x04
#define CS_MOD_MOD1 0x08
#define CS_MOD_MOD2 0x10
#define CS_MOD_MOD3 0x20
#define CS_MOD_MOD4 0x40
#define CS_MOD_MOD5 0x80

typedef struct cs_keycode {
  unsigned short code;
  unsigned short mask;
} cs_keycode;

typedef struct keyinfo {
  int function;     /* 0: the keys are plain key events */
  int count;        /* number of keys */
  cs_keycode* keys;
  int wide;         /* 1: the key string is wide */
  char* string;     /* may be null */
} keyinfo;

typedef struct cs_selinfo {
  int flags;
  int total;        /* items, numbered from 1 */
  int per_page;
  int per_line;
  int fifth;        /* carried, not interpreted */
  int first_shown;
  int last_shown;
  int current;
} cs_selinfo;

/* Region types of cs_request. */
#define CS_REGION_NONE 0
#define CS_REGION_INTERM 1
#define CS_REGION_DISPLAY 2
#define CS_REGION_SELECT 3
#define CS_REGION_MISC 4

typedef struct cs_request {
  struct cs_request* next;
  int region_type;
  int region_id;
  int sub_type;
  int sub_key;
  keyinfo key;
  cs_selinfo sel;
  int data_size;
  void* data;
  int last; /* carried unchanged */
} cs_request;

typedef struct cs_control {
  int command;
  void* data;
  int size;
} cs_control;

#define CI_REQ_CONTROL 0x200
#define CI_REQ_KEY 0x201

typedef struct ci_request {
  struct ci_request* next;
  unsigned short type;
  union {
    cs_control control;
    cs_request request;
  } body;
} ci_request;

typedef struct cs_text {
  int length;   /* in characters */
  int wide;
  void* data;   /* narrow bytes or wide 32-bit units; lists lie back to back */
  unsigned short* attributes; /* length values, may be null */
} cs_text;

typedef struct cs_mlabel {
  cs_text text;
  int value;
} cs_mlabel;

typedef struct cs_interm {
  int region_id;
  int state; /* 0-4: B, I, E, C, K */
  cs_text text;
  int value1, value2, value3;
  cs_mlabel label;
} cs_interm;

typedef struct cs_select {
  int region_id;
  int state;
  int keep_flags; /* the client's copy marks kept selection flags here */
  int value4;
  unsigned short attribute;
  cs_text title;
  cs_selinfo sel;
  int item_count;
  cs_text items;
} cs_select;

typedef struct cs_display {
  int region_id;
  int value1, value2, value3, value4;
  cs_text text;
} cs_display;

/* Kinds of cs_field. */
#define CS_FIELD_NONE 0
#define CS_FIELD_INTERM 1
#define CS_FIELD_DISPLAY 2
#define CS_FIELD_SELECT 3

typedef struct cs_field {
  int key;
  int kind;
  union {
    cs_interm interm;
    cs_display display;
    cs_select select;
  } body;
} cs_field;

typedef struct cs_misc {
  int region_id;
  int value1, value2;
  int field_count;
  cs_field* fields;
} cs_misc;

typedef struct cs_mode {
  int value1, value2;
  char string[128];
  unsigned short attributes[16];
} cs_mode;

#define CS_CALLME_REQUEST 0x01
#define CS_CALLME_FIRST 0x80

typedef struct cs_callme {
  int flags;
  union {
    cs_request request;
    cs_control control;
  } body;
} cs_callme;

/* Types of cs_result. */
#define CS_RES_CALLME 0
#define CS_RES_INTERM 1
#define CS_RES_MODE 2
#define CS_RES_SELECT 3
#define CS_RES_MISC 4
#define CS_RES_TEXT (-1)
#define CS_RES_KEYINFO (-2)

typedef struct cs_result {
  struct cs_result* next;
  int type;
  int data_size;
  void* data;
  union {
    cs_callme callme;
    cs_interm interm;
    cs_mode mode;
    cs_select select;
    cs_misc misc;
    cs_text text;
    keyinfo key;
  } body;
} cs_result;

#define CS_MODEINFO_NUMBER 1
#define CS_MODEINFO_STRING 2

typedef struct cs_modeinfo {
  char name[8];
  int kind;
  union {
    int number;
    char string[128];
  } value;
  char string2[128];
} cs_modeinfo;

#define CS_MODELIST_MAX 64

typedef struct cs_modelist {
  int count;
  char names[CS_MODELIST_MAX][8];
} cs_modelist;

typedef struct cs_cioinfo {
  int value;
} cs_cioinfo;

#define CI_RES_CONTROL 0x1200
#define CI_RES_KEY 0x1201

typedef struct ci_result {
  struct ci_result* next;
  unsigned short kind;
  unsigned short status;
  union {
    struct {
      void* data;
      int size;
    } control;
    cs_result result;
  } body;
} ci_result;

#define CI_OPEN_OK 0x101
#define CI_OPEN_FAILED 0x100

typedef struct ci_open_result {
  struct ci_open_result* next;
  unsigned short kind;
  unsigned short status;
  int server_id;
  cs_csinfo info;
  int onoff_count;
  cs_keycode** onoff_keys;
  int on_count;
  cs_keycode** on_keys;
  cs_keycode* first_field_keys;
  cs_keycode* last_field_keys;
  cs_keycode* next_field_keys;
  cs_keycode* prev_field_keys;
} ci_open_result;

/* Arguments and results of the four procedures. */
typedef struct cs_openin {
  cs_def def;
  clnt_csinfo info;
} cs_openin;

typedef struct cs_openout {
  int present;
  cs_session* session;
} cs_openout;

typedef struct cs_ctlin {
  cs_session session;
  int command;
  int size;
  void* data; /* 17 cs_modeinfo, 18 a string, 19 cs_cioinfo */
} cs_ctlin;

typedef struct cs_ctlout {
  int status;
  int size;
  int command; /* not on the wire: set before decoding */
  void* data;  /* 16 cs_modelist, 18 cs_modeinfo, 32 cs_mode */
} cs_ctlout;

typedef struct cs_cmdin {
  cs_session session;
  cs_request* requests;
} cs_cmdin;

typedef struct cs_cmdout {
  int status;
  cs_result* results;
} cs_cmdout;

#ifdef __cplusplus
}
#endif

#endif
