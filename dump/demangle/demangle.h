/* The C++ demangler library: the exported entry points.
 *
 * Two manglings are understood: the newer "__0" grammar scheme
 * (crema_demangle, demangle) and the older cfront scheme (dem and its
 * printers).  vorg_demangle is the front that the object-file dumper uses;
 * it prefers an outside "libdemangle.so.1" when one is installed.
 *
 * The entry points without a size take a caller buffer of at least
 * DEMANGLE_BUFFER_SIZE bytes and never write past it: a text that would not
 * fit is refused (the name comes back unchanged).
 */
#ifndef DUMP_DEMANGLE_DEMANGLE_H
#define DUMP_DEMANGLE_DEMANGLE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { DEMANGLE_BUFFER_SIZE = 8192 };

/* An argument (or a type) of the cfront scheme. */
typedef struct dem_arg {
  char* mods;              /* modifier letters A C M P R S U V in reading order, or NULL */
  long* dims;              /* one array bound per A in mods */
  char base;               /* c d e f i l r s v G, 'F' function, 'C' class */
  struct dem_arg* fargs;   /* arguments of a function type */
  struct dem_arg* fret;    /* return type of a function type */
  struct dem_class* cl;    /* class of a class type */
  struct dem_class** mcl;  /* NULL-terminated member classes, one per M */
  char* lit;               /* text of a template value argument, or NULL */
  struct dem_arg* next;
} dem_arg;

/* One component of a (qualified) class name. */
typedef struct dem_class {
  char* name;              /* without template arguments */
  struct dem_arg* targs;   /* template arguments, or NULL */
  char* raw;               /* the component as it stood */
  struct dem_class* next;
} dem_class;

/* What dem() learnt about one cfront name. */
typedef struct dem_record {
  int type;                /* kind, 1 .. 16, see dem_explain() */
  char* f;                 /* function or data name, still encoded (__ct, __pl) */
  char* vtname;            /* text after "__vtbl__" of a virtual table */
  struct dem_arg* conv;    /* target type of a conversion operator */
  struct dem_class* cl;    /* class the name belongs to */
  struct dem_arg* args;    /* argument list */
  short slev;              /* scope of a local variable, -1 for none */
  char sc;                 /* 'i' 'd' 'b' 'C' 'S' or 0 */
} dem_record;

/* The cfront decoder's arena: a full list of 400 arguments, and 8192 bytes
   more for their texts and classes.  A fixed 8192 bytes, with the records
   of a 64-bit build, ran out after about a hundred arguments. */
enum { DEMANGLE_ARENA_SIZE = 400 * sizeof(struct dem_arg) + 8192 };

/* Front: the listing text for one symbol name, or name itself. */
const char* vorg_demangle(const char* name);

/* Grammar ("__0") demangler: out when demangled, otherwise name. */
const char* crema_demangle(const char* name, char* out);

/* Either scheme into out: 0 demangled, -1 otherwise. */
int demangle(const char* mangled, char* out);
/* The cfront scheme alone: 0 demangled, -1 otherwise. */
int cfront_demangle(const char* mangled, char* out);
/* A new text (caller frees) of format filled with the demangled text and the
   mangled name, or mangled itself when nothing demangles. */
const char* DemangleAndFormat(const char* mangled, const char* format);

/* Cfront decoder: 0 on success, -1 otherwise.  arena holds
   DEMANGLE_ARENA_SIZE bytes and owns every record hung off rec. */
int dem(const char* name, dem_record* rec, char* arena);
int dem_print(dem_record* rec, char* out);
int dem_printcl(dem_class* cl, char* out);
int dem_printarglist(dem_arg* args, char* out, int at);
int dem_printarg(dem_arg* arg, char* out, int at);
int dem_printfunc(dem_record* rec, char* out);
const char* dem_explain(int type);

/* The grammar demangler's parser and lexer (yacc style). */
int yyparse(void);
int yylex(void);

#ifdef __cplusplus
}
#endif

#endif
