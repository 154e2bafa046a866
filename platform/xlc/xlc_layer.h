// Declarations of the Xlib locale-layer calls our converter modules and
// their tests use. libX11 exports these symbols but installs no header for
// them; only what we call is declared here, the locale record stays opaque.
#ifndef PLATFORM_XLC_XLC_LAYER_H
#define PLATFORM_XLC_XLC_LAYER_H

#include <X11/Xlib.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _XLCd* XLCd;            /* locale record (opaque) */
typedef struct _XlcCharSetRec* XlcCharSet; /* charset record (opaque) */
typedef void* XLCdMethods;             /* method table of a locale (opaque) */

typedef struct _XlcConvRec* XlcConv;

/* A converter's method table: close, convert and reset. */
typedef struct _XlcConvMethodsRec {
  void (*close)(XlcConv);
  int (*convert)(XlcConv, XPointer* from, int* from_left, XPointer* to, int* to_left,
                 XPointer* args, int num_args);
  void (*reset)(XlcConv);
} XlcConvMethodsRec, *XlcConvMethods;

/* A converter: its methods and the state its opener gave it. */
typedef struct _XlcConvRec {
  XlcConvMethods methods;
  XPointer state;
} XlcConvRec;

typedef XlcConv (*XlcOpenConverterProc)(XLCd from_lcd, const char* from_type, XLCd to_lcd,
                                        const char* to_type);
typedef XLCd (*XLCdLoadProc)(const char* name);

typedef enum { XlcHead = 0, XlcTail = -1 } XlcPosition;

extern XLCdMethods _XlcGenericMethods;

XLCd _XlcCreateLC(const char* name, XLCdMethods methods);
void _XlcDestroyLC(XLCd lcd);
Bool _XlcSetConverter(XLCd from_lcd, const char* from_type, XLCd to_lcd, const char* to_type,
                      XlcOpenConverterProc open_converter);
int _XlcNCompareISOLatin1(const char* str1, const char* str2, int len);
void _XlcGetResource(XLCd lcd, const char* category, const char* class_name, char*** value,
                     int* count);
XlcCharSet _XlcGetCharSet(const char* name);
char* _XlcGetCSValues(XlcCharSet charset, ...);
char* _XGetLCValues(XLCd lcd, ...);

/* Used by the tests to drive the converters through Xlib itself. */
Bool _XlcAddLoader(XLCdLoadProc proc, XlcPosition position);
void _XlcRemoveLoader(XLCdLoadProc proc);
XLCd _XOpenLC(const char* name);
void _XCloseLC(XLCd lcd);
XlcConv _XlcOpenConverter(XLCd from_lcd, const char* from_type, XLCd to_lcd,
                          const char* to_type);
int _XlcConvert(XlcConv conv, XPointer* from, int* from_left, XPointer* to, int* to_left,
                XPointer* args, int num_args);
void _XlcCloseConverter(XlcConv conv);
XLCd _XlcGenericLoader(const char* name);

#ifdef __cplusplus
}
#endif

#endif
