/* SVR4 terminal records and ioctl numbers as the terminal modules see them
   (i386 layout: 32-bit termios flag words, 19 control characters). */
#ifndef PLATFORM_STREAMS_TERMIO_H
#define PLATFORM_STREAMS_TERMIO_H

#include <stdint.h>

#define SVR4_NCC 8
#define SVR4_NCCS 19

struct termio {
  unsigned short c_iflag;
  unsigned short c_oflag;
  unsigned short c_cflag;
  unsigned short c_lflag;
  char c_line;
  unsigned char c_cc[SVR4_NCC];
};

struct termios {
  uint32_t c_iflag;
  uint32_t c_oflag;
  uint32_t c_cflag;
  uint32_t c_lflag;
  unsigned char c_cc[SVR4_NCCS];
};

enum {
  TCGETA = 0x5401, TCSETA = 0x5402, TCSETAW = 0x5403, TCSETAF = 0x5404,
  TCGETS = 0x540D, TCSETS = 0x540E, TCSETSW = 0x540F, TCSETSF = 0x5410,
  TIOCSTI = 0x7417
};

/* Control-character indexes. */
enum { VINTR = 0, VQUIT = 1, VERASE = 2, VKILL = 3, VEOF = 4, VEOL = 5, VMIN = 4, VTIME = 5 };

/* Flag bits. */
enum { INPCK = 0x10, ISTRIP = 0x20, INLCR = 0x40, IGNCR = 0x80, ICRNL = 0x100 };
enum { OPOST = 0x01 };
enum { CSIZE = 0x30, CS8 = 0x30, PARENB = 0x100 };
enum { ISIG = 0x01, ICANON = 0x02, ECHO = 0x08 };

#endif
