"""Reader for ICU's .ucm mapping files: lines "<UXXXX> \\xAA\\xBB |f" between
CHARMAP and END CHARMAP, where f is 0 (round trip), 1 (Unicode to bytes
only), 3 (bytes to Unicode only) or 2 (substitution)."""

import re

_LINE = re.compile(r"^<U([0-9A-Fa-f]+)>\s+((?:\\x[0-9A-Fa-f]{2})+)\s*\|([0-3])")


def read(path):
    """List of (code point, bytes, flag) in file order."""
    entries = []
    in_map = False
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("CHARMAP"):
                in_map = True
                continue
            if line.startswith("END CHARMAP"):
                break
            if not in_map:
                continue
            m = _LINE.match(line)
            if not m:
                continue
            code = bytes(int(h, 16) for h in m.group(2).split("\\x")[1:])
            entries.append((int(m.group(1), 16), code, int(m.group(3))))
    return entries


def decoder(path):
    """bytes -> code point, from the round-trip and bytes-to-Unicode lines."""
    table = {}
    for point, code, flag in read(path):
        if flag in (0, 3) and code not in table:
            table[code] = point
    return table


def encoder(path):
    """code point -> bytes, from the round-trip and Unicode-to-bytes lines."""
    table = {}
    for point, code, flag in read(path):
        if flag in (0, 1) and point not in table:
            table[point] = code
    return table
