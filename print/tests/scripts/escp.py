"""A decoder of the ESC/P subset the Epson filters send, for the tests:
a token list for assertions and a PBM page for a person to look at."""

COMMANDS = {
    b"\x1b\x40": "reset",
    b"\x1c\x26": "chinese",
    b"\x1c\x2e": "single",
    b"\x1b\x50": "pica",
    b"\x0e": "plane1",
    b"\x1b\x6e": "plane2",
}


def decode(data):
    """[(kind, value)]: commands, ("define", code, pattern), ("code", code)
    in Chinese mode, ("text", byte) in single-byte mode."""
    tokens, i, chinese = [], 0, False
    while i < len(data):
        for seq, name in COMMANDS.items():
            if data.startswith(seq, i):
                tokens.append((name, None))
                i += len(seq)
                chinese = {"chinese": True, "single": False}.get(name, chinese)
                break
        else:
            if data.startswith(b"\x1c\x32", i):
                tokens.append(("define", data[i + 2:i + 4], data[i + 4:i + 76]))
                i += 76
            elif chinese:
                tokens.append(("code", data[i:i + 2]))
                i += 2
            else:
                tokens.append(("text", data[i:i + 1]))
                i += 1
    return tokens


def pattern_pixels(pattern):
    """The 24 x 24 pixels of a downloaded pattern: columns left to right,
    three bytes each from the top, most significant bit uppermost."""
    return [[(pattern[x * 3 + y // 8] >> (7 - y % 8)) & 1 for x in range(24)] for y in range(24)]


def page_pbm(tokens, resident_glyph, path):
    """Draws the characters in a row of 24-dot cells (text bytes as empty
    half cells) and writes a PBM file."""
    patterns, cells, plane = {}, [], 1
    for token in tokens:
        kind = token[0]
        if kind == "define":
            patterns[token[1]] = pattern_pixels(token[2])
        elif kind in ("plane1", "plane2"):
            plane = 1 if kind == "plane1" else 2
        elif kind == "chinese":
            plane = 1
        elif kind == "code":
            cells.append(patterns.get(token[1]) or resident_glyph(plane, token[1]) or [[0] * 24] * 24)
        elif kind == "text":
            cells.append([[0] * 12] * 24)
    width = max(8, sum(len(c[0]) for c in cells))
    rows = [[0] * width for _ in range(24)]
    x = 0
    for cell in cells:
        for y in range(24):
            for cx, bit in enumerate(cell[y]):
                rows[y][x + cx] = bit
        x += len(cell[0])
    with open(path, "wb") as f:
        f.write(b"P4\n%d 24\n" % width)
        for row in rows:
            packed = bytearray((width + 7) // 8)
            for cx, bit in enumerate(row):
                if bit:
                    packed[cx // 8] |= 0x80 >> (cx % 8)
            f.write(bytes(packed))
