"""The C library's own iconv, reached through ctypes, for the table generators.

Each generator asks glibc for one character at a time, so a code that glibc
cannot convert simply has no entry."""

import ctypes
import ctypes.util
import os
import sys

_libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
_libc.iconv_open.restype = ctypes.c_void_p
_libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
_libc.iconv.restype = ctypes.c_size_t
_libc.iconv.argtypes = [ctypes.c_void_p,
                        ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t),
                        ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)]
_libc.iconv_close.argtypes = [ctypes.c_void_p]

_FAIL = ctypes.c_size_t(-1).value


class Converter:
    """One glibc conversion descriptor, from one code set to another."""

    def __init__(self, to_code, from_code):
        self._cd = _libc.iconv_open(to_code.encode(), from_code.encode())
        if self._cd in (None, _FAIL):
            raise RuntimeError("glibc cannot convert %s to %s" % (from_code, to_code))
        self.name = "%s->%s" % (from_code, to_code)

    def convert(self, data):
        """The whole conversion of data (flushed), or None when glibc refuses
        any of it or would substitute (non-reversible conversions count)."""
        _libc.iconv(self._cd, None, None, None, None)
        src = ctypes.create_string_buffer(bytes(data), len(data))
        dst = ctypes.create_string_buffer(64 + 8 * len(data))
        inp = ctypes.c_char_p(ctypes.addressof(src))
        inleft = ctypes.c_size_t(len(data))
        outp = ctypes.c_char_p(ctypes.addressof(dst))
        outleft = ctypes.c_size_t(len(dst))
        rc = _libc.iconv(self._cd, ctypes.byref(inp), ctypes.byref(inleft),
                         ctypes.byref(outp), ctypes.byref(outleft))
        if rc == _FAIL or rc != 0 or inleft.value != 0:
            return None
        rc = _libc.iconv(self._cd, None, None, ctypes.byref(outp), ctypes.byref(outleft))
        if rc == _FAIL:
            return None
        return dst.raw[:len(dst) - outleft.value]


def to_unicode(code_set):
    """Converter from code_set to a list of code points (UTF-32BE)."""
    conv = Converter("UTF-32BE", code_set)

    def decode(data):
        out = conv.convert(data)
        if out is None:
            return None
        return [int.from_bytes(out[i:i + 4], "big") for i in range(0, len(out), 4)]
    return decode


def from_unicode(code_set):
    """Converter from a string of code points to bytes of code_set."""
    conv = Converter(code_set, "UTF-32BE")

    def encode(points):
        return conv.convert(b"".join(p.to_bytes(4, "big") for p in points))
    return encode


def write_header(path, text):
    """Write a generated header only when it changed, so rebuilds stay quiet."""
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def c_rows(values, per_line=12, indent="    "):
    """Format u16 values as lines of a C initializer."""
    lines = []
    for i in range(0, len(values), per_line):
        lines.append(indent + ", ".join("0x%04X" % v for v in values[i:i + per_line]) + ",")
    return "\n".join(lines)


def generator_name():
    """The file name of the generator that is running, for the header's note."""
    return os.path.basename(sys.argv[0])
