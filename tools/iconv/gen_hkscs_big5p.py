#!/usr/bin/env python3
"""Generates the HKSCS <-> Big5+ code-pair tables by joining, through
Unicode, ICU's HKSCS-2001 table (ibm-5471_P100-2006.ucm) with the CMEX Big5+
table (big5plus.ucm).

    gen_hkscs_big5p.py HKSCS_UCM BIG5PLUS_UCM hkscs_big5p_tab.h big5p_hkscs_tab.h

Rules of the join:
- Private-use code points join nothing: they are no character identity.
- Both code sets extend Big5 and share its common area; a common-area code
  that the join leaves without a partner (the two files give a few symbols
  different Unicode forms) maps to the same code.
- hkscs_big5p_tab holds HKSCS codes with a partner only (the converter
  writes "__" for the rest) and ends with the entry (0, 0).
- big5p_hkscs_tab holds every Big5+ code; one without a partner maps to
  0xA140, the ideographic space.
"""

import sys

import code_pairs
import glibc_iconv as g
import ucm

NO_PARTNER = 0xA140

# Big5+ codes the table lists beyond the last one of big5plus.ucm (0xFEA0),
# without a partner.
BIG5P_EXTRA_UNPARTNERED = (0xFEFC, 0xFEFD, 0xFEFE)

# The table's own choices where the join gives another partner.
HKSCS_OVERRIDES = {0xA150: 0xA145, 0xA1C4: 0xA1C5, 0xA461: 0xC94A, 0xF9DD: 0xF9FA, 0xF9E5: 0xF9FD}


def is_pua(point):
    return 0xE000 <= point <= 0xF8FF


def in_common_big5(code):
    trail = code & 0xFF
    rows = 0xA140 <= code <= 0xA3BF or 0xA440 <= code <= 0xC67E or 0xC940 <= code <= 0xF9D5
    return rows and (0x40 <= trail <= 0x7E or 0xA1 <= trail <= 0xFE)


def two_byte(table):
    return {(code[0] << 8) | code[1]: point for code, point in table.items()
            if len(code) == 2 and code[0] >= 0x81 and not is_pua(point)}


def join(decode, encode):
    pairs = {}
    for code, point in decode.items():
        out = encode.get(point)
        if out is not None and len(out) == 2:
            pairs[code] = (out[0] << 8) | out[1]
    return pairs


def main():
    hkscs_ucm, big5p_ucm, hkscs_out, big5p_out = sys.argv[1:5]
    hkscs = two_byte(ucm.decoder(hkscs_ucm))
    big5p = two_byte(ucm.decoder(big5p_ucm))
    hkscs_enc = {p: c for p, c in ucm.encoder(hkscs_ucm).items() if not is_pua(p)}
    big5p_enc = {p: c for p, c in ucm.encoder(big5p_ucm).items() if not is_pua(p)}

    to_big5p = join(hkscs, big5p_enc)
    for code in hkscs:
        if code not in to_big5p and in_common_big5(code):
            to_big5p[code] = code
    to_big5p.update(HKSCS_OVERRIDES)

    to_hkscs = join(big5p, hkscs_enc)
    for code in big5p:
        if code not in to_hkscs:
            to_hkscs[code] = code if in_common_big5(code) else NO_PARTNER
    for code in BIG5P_EXTRA_UNPARTNERED:
        to_hkscs.setdefault(code, NO_PARTNER)

    source = "ICU ibm-5471 (HKSCS-2001) and CMEX big5plus.ucm, joined through Unicode"
    code_pairs.write(hkscs_out, "hkscs_big5p_tab", to_big5p, source, tail=(0, 0))
    code_pairs.write(big5p_out, "big5p_hkscs_tab", to_hkscs, source)


if __name__ == "__main__":
    main()
