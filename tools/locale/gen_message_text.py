#!/usr/bin/env python3
"""Write real text of one language for tests and benchmarks.

Source: the message catalogues of Debian packages (GNU gettext .mo files),
such as dpkg's /usr/share/locale/th/LC_MESSAGES/dpkg.mo (package dpkg) and
GLib's glib20.mo (package libglib2.0-data). The translations are sentences
written by the language's translators, with their spaces, punctuation,
format directives and line breaks as they are. Each catalogue's
translations are taken in the catalogue's order (the header entry left
out), one after the other, each ending with a line feed, in the chosen
encoding (TIS-620 for bresk, UTF-8); a translation the encoding cannot
hold is left out.
"""
import argparse
import struct
import sys


def translations(path):
    data = open(path, 'rb').read()
    order = '<' if data[:4] == b'\xde\x12\x04\x95' else '>'
    count, ids, strs = struct.unpack(order + '3I', data[8:20])
    for i in range(count):
        id_len, _ = struct.unpack(order + '2I', data[ids + 8 * i:ids + 8 * i + 8])
        if id_len == 0:
            continue  # the catalogue's header
        length, at = struct.unpack(order + '2I', data[strs + 8 * i:strs + 8 * i + 8])
        for form in data[at:at + length].split(b'\0'):
            yield form.decode('utf-8')


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--output', required=True)
    parser.add_argument('--encoding', default='tis_620')
    parser.add_argument('--min-bytes', type=int, default=100 * 1024)
    parser.add_argument('catalogues', nargs='+')
    args = parser.parse_args()
    out = bytearray()
    for path in args.catalogues:
        for text in translations(path):
            try:
                out += text.encode(args.encoding) + b'\n'
            except UnicodeEncodeError:
                pass
    if len(out) < args.min_bytes:
        sys.exit('%s: only %d bytes of text' % (args.output, len(out)))
    with open(args.output, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main()
