#!/usr/bin/env python3
"""Generate the data of one compiled locale object from a glibc locale.

The locale is compiled with localedef from Debian's `locales` sources
(/usr/share/i18n/locales) into the build tree beforehand; this tool loads it
through LOCPATH and asks glibc for every value, so the object carries exactly
what glibc's own locale source says:
  langinfo strings and lconv        nl_langinfo, localeconv
  class masks                        iswctype for each class name
  case tables                        towupper, towlower
  collation weights, substitutions   wcsxfrm (levels separated by 1)
Tables are indexed by the dense process code 0 to 0x1B37F.

Outputs, in --output-dir:
  object_data.inc  strings, small tables and the case-range chains (C++)
  qidx.bin         one byte per code 256..0x1B37F: index into qmask
  case.bin         int32 LE: EOF entry and direct upper table, then ranges
  wgts0.bin        uint32 LE primary weight per code (bit 31: substituted)
  wgts1.bin        uint32 LE: secondary rank << 16 | tertiary rank
"""
import argparse
import ctypes
import locale
import os
import struct
import sys

MAX_CODE = 0x1B37F
# Packed supplementary ranges of the dense code: (first ucs, last ucs, first dense).
PACKED = [(0x10300, 0x104FF, 0x10000), (0x1D000, 0x1D1FF, 0x10200), (0x1D400, 0x1D7FF, 0x10400),
          (0x20000, 0x2A7FF, 0x10800), (0x2F800, 0x2FAFF, 0x1B000), (0xE0000, 0xE00FF, 0x1B300)]

CLASSES = [('upper', 0x1), ('lower', 0x2), ('digit', 0x4), ('space', 0x8), ('punct', 0x10),
           ('cntrl', 0x20), ('blank', 0x40), ('xdigit', 0x80), ('graph', 0x2000),
           ('alpha', 0x4000), ('print', 0x8000)]
FLAG_SUBSTITUTED = 0x80000000
CASE_GAP = 256  # mapped codes further apart than this start a new range table


def ucs_of(dense):
    if dense <= 0xFFFF:
        return dense
    for lo, hi, d in PACKED:
        if d <= dense <= d + (hi - lo):
            return lo + dense - d
    return -1


def dense_of(ucs):
    if 0 <= ucs <= 0xFFFF:
        return ucs
    for lo, hi, d in PACKED:
        if lo <= ucs <= hi:
            return d + ucs - lo
    return -1


def c_string(s):
    out = []
    for b in s.encode('utf-8'):
        if b in (0x22, 0x5C):
            out.append('\\' + chr(b))
        elif 0x20 <= b < 0x7F:
            out.append(chr(b))
        else:
            out.append('\\%03o' % b)
    return '"' + ''.join(out) + '"'


def langinfo_strings():
    L = locale
    li = L.nl_langinfo
    conv = L.localeconv()
    days = [li(getattr(L, 'DAY_%d' % i)) for i in range(1, 8)]
    abdays = [li(getattr(L, 'ABDAY_%d' % i)) for i in range(1, 8)]
    mons = [li(getattr(L, 'MON_%d' % i)) for i in range(1, 13)]
    abmons = [li(getattr(L, 'ABMON_%d' % i)) for i in range(1, 13)]
    yesstr = locale_k('LC_MESSAGES', 'yesstr')
    nostr = locale_k('LC_MESSAGES', 'nostr')
    date_fmt = locale_k('LC_TIME', 'date_fmt')
    strings = ([''] + days + abdays + mons + abmons +
               [li(L.RADIXCHAR), li(L.THOUSEP), yesstr, nostr, conv['currency_symbol'],
                li(L.D_T_FMT), li(L.D_FMT), li(L.T_FMT), li(L.AM_STR), li(L.PM_STR), li(L.CODESET),
                li(L.T_FMT_AMPM), '', '', '', '', '', li(L.YESEXPR), li(L.NOEXPR), date_fmt])
    assert len(strings) == 59
    return strings, conv


_KEYWORDS = {}


def locale_k(category, keyword):
    """Keywords Python's locale module does not reach, read from glibc's
    own `locale -k` for the same compiled locale."""
    if category not in _KEYWORDS:
        import subprocess
        out = subprocess.run(['locale', '-k', category], capture_output=True, check=True,
                             env=dict(os.environ)).stdout.decode('utf-8', 'surrogateescape')
        values = {}
        for line in out.splitlines():
            k, _, v = line.partition('=')
            values[k] = v[1:-1] if v.startswith('"') else v
        _KEYWORDS[category] = values
    return _KEYWORDS[category][keyword]


def grouping(g):
    out = bytearray()
    for v in g:
        if v in (0, locale.CHAR_MAX):
            if v == locale.CHAR_MAX:
                out.append(0x7F)
            break
        out.append(v)
    return ''.join(chr(b) for b in out)


def c_bytes(s):
    return '"' + ''.join('\\%03o' % ord(c) for c in s) + '"'


def class_masks(libc):
    wctype = libc.wctype
    wctype.restype = ctypes.c_ulong
    wctype.argtypes = [ctypes.c_char_p]
    isw = libc.iswctype
    isw.argtypes = [ctypes.c_uint, ctypes.c_ulong]
    descs = [(wctype(name.encode()), bit) for name, bit in CLASSES]
    masks = []
    for d in range(MAX_CODE + 1):
        u = ucs_of(d)
        m = 0
        for desc, bit in descs:
            if isw(u, desc):
                m |= bit
        masks.append(m)
    return masks


def case_table(libc, fn):
    f = getattr(libc, fn)
    f.argtypes = [ctypes.c_uint]
    f.restype = ctypes.c_uint
    table = []
    for d in range(MAX_CODE + 1):
        m = dense_of(f(ucs_of(d)))
        table.append(d if m < 0 else m)
    return table


def case_ranges(table):
    """Split the mapped codes into a direct table from 0 and range tables."""
    mapped = [d for d, m in enumerate(table) if m != d]
    ranges = []
    for d in mapped:
        if ranges and d - ranges[-1][1] <= CASE_GAP:
            ranges[-1][1] = d
        else:
            ranges.append([d, d])
    if ranges:
        ranges[0][0] = 0
    return [tuple(r) for r in ranges]


def collation():
    levels = []
    for d in range(MAX_CODE + 1):
        u = ucs_of(d)
        try:
            x = locale.strxfrm(chr(u)) if u > 0 else ''
        except (ValueError, OSError):
            x = ''
        parts = [tuple(ord(c) for c in p) for p in x.split('\x01')]
        while len(parts) < 3:
            parts.append(())
        levels.append(parts[:3])

    def ranks(level):
        keys = sorted({lv[level] for lv in levels if lv[level]})
        return {k: i + 1 for i, k in enumerate(keys)}
    r0, r1, r2 = ranks(0), ranks(1), ranks(2)
    assert len(r1) < 0x10000 and len(r2) < 0x10000
    # Characters with one primary weight stand for that weight in
    # substitutions; the lowest code of each weight is its representative.
    single = {}
    for d, lv in enumerate(levels):
        if len(lv[0]) == 1 and lv[0] not in single and ucs_of(d) < 0x10000:
            single[lv[0]] = d
    w0, w1, subs = [], [], []
    for d, lv in enumerate(levels):
        p = r0.get(lv[0], 0)
        s = r1.get(lv[1], 0) << 16 | r2.get(lv[2], 0)
        if len(lv[0]) > 1 and all((w,) in single for w in lv[0]):
            repl = ''.join(chr(ucs_of(single[(w,)])) for w in lv[0])
            subs.append((chr(ucs_of(d)), repl, p, s))
            p |= FLAG_SUBSTITUTED
        w0.append(p)
        w1.append(s)
    return w0, w1, subs


def compat_table(masks, upper, lower):
    """The traditional byte table: 257 class bytes, 257 case bytes, 7 more."""
    bits = [(0x1, 0o1), (0x2, 0o2), (0x4, 0o4), (0x8, 0o10), (0x10, 0o20), (0x20, 0o40),
            (0x40, 0o100), (0x80, 0o200)]
    out = [0]
    for c in range(256):
        m = masks[c] if c < 0x80 else 0
        out.append(sum(v for b, v in bits if m & b))
    out.append(0)
    for c in range(256):
        if c >= 0x80:
            out.append(c)
        elif upper[c] != c:
            out.append(upper[c])
        else:
            out.append(lower[c])
    out += [0, 0, 0, 0, 0, 0, 4]  # code-set widths unused for UTF-8; largest character 4 bytes
    assert len(out) == 521
    return out


def write_blob(path, fmt, values):
    with open(path, 'wb') as f:
        f.write(struct.pack('<%d%s' % (len(values), fmt), *values))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--locale', required=True, help='e.g. fr_BE.UTF-8, compiled under LOCPATH')
    ap.add_argument('--output-dir', required=True)
    args = ap.parse_args()
    os.environ['LC_ALL'] = args.locale
    locale.setlocale(locale.LC_ALL, args.locale)
    libc = ctypes.CDLL('libc.so.6')
    os.makedirs(args.output_dir, exist_ok=True)

    strings, conv = langinfo_strings()
    masks = class_masks(libc)
    upper = case_table(libc, 'towupper')
    lower = case_table(libc, 'towlower')
    w0, w1, subs = collation()

    qmask = sorted({m for m in masks[256:]})
    assert len(qmask) <= 256
    qindex = {m: i for i, m in enumerate(qmask)}
    with open(os.path.join(args.output_dir, 'qidx.bin'), 'wb') as f:
        f.write(bytes(qindex[m] for m in masks[256:]))
    write_blob(os.path.join(args.output_dir, 'wgts0.bin'), 'I', w0)
    write_blob(os.path.join(args.output_dir, 'wgts1.bin'), 'I', w1)

    case_values = []
    chains = {}
    for name, table in (('upper', upper), ('lower', lower)):
        chain = []
        for i, (first, last) in enumerate(case_ranges(table)):
            if i == 0:
                case_values.append(-1)  # EOF maps to EOF
            chain.append((first, last, len(case_values)))
            case_values.extend(table[first:last + 1])
        chains[name] = chain
    write_blob(os.path.join(args.output_dir, 'case.bin'), 'i', case_values)

    def limit(table):
        return max((d for d, m in enumerate(table) if m != d), default=0)

    out = []
    w = out.append
    w('// Generated by tools/locale/gen_locale_data.py from the glibc locale %s.' % args.locale)
    w('// Do not edit.')
    w('#define KIT_LOCALE_NAME %s' % c_string(args.locale))
    w('constexpr const char *kLanginfo[59] = {')
    for s in strings:
        w('    %s,' % c_string(s))
    w('};')
    w('constexpr lc_lconv kLconv = {')
    for key in ('decimal_point', 'thousands_sep'):
        w('    %s,' % c_string(conv[key]))
    w('    %s,' % c_bytes(grouping(conv['grouping'])))
    for key in ('int_curr_symbol', 'currency_symbol', 'mon_decimal_point', 'mon_thousands_sep'):
        w('    %s,' % c_string(conv[key]))
    w('    %s,' % c_bytes(grouping(conv['mon_grouping'])))
    for key in ('positive_sign', 'negative_sign'):
        w('    %s,' % c_string(conv[key]))
    w('    ' + ', '.join('%d' % (conv[k] if conv[k] != locale.CHAR_MAX else 127) for k in
                        ('int_frac_digits', 'frac_digits', 'p_cs_precedes', 'p_sep_by_space',
                         'n_cs_precedes', 'n_sep_by_space', 'p_sign_posn', 'n_sign_posn')) + '};')
    w('static const uint32_t kMasks[257] = {0,')
    for i in range(0, 256, 8):
        w('    ' + ' '.join('0x%x,' % m for m in masks[i:i + 8]))
    w('};')
    w('static const uint32_t kQmask[%d] = {%s};' % (len(qmask), ', '.join('0x%x' % m for m in qmask)))
    w('static const unsigned char kCompat[521] = {%s};' % ', '.join(
        str(b) for b in compat_table(masks, upper, lower)))
    w('constexpr lc_word kUpperLimit = 0x%x;' % limit(upper))
    w('constexpr lc_word kLowerLimit = 0x%x;' % limit(lower))
    # The head of each chain (the direct table from code 0) stands in
    # kTranstabs; the further range tables follow in k<Name>Chain.
    heads = []
    for name in ('upper', 'lower'):
        chain = chains[name] or [(0, 0, 1)]
        label = 'k%sChain' % name.capitalize()
        tail = chain[1:]
        w('static const lc_transtab %s[%d] = {' % (label, max(len(tail), 1)))
        if not tail:
            w('    {nullptr, 0, -1, nullptr},')
        for i, (first, last, off) in enumerate(tail):
            nxt = '&%s[%d]' % (label, i + 1) if i + 1 < len(tail) else 'nullptr'
            w('    {kit_case + %d, 0x%x, 0x%x, %s},' % (off, first, last, nxt))
        w('};')
        first, last, off = chain[0]
        heads.append('{kit_case + %d, 0x%x, 0x%x, %s}' % (off, first, last, '&%s[0]' % label if tail else 'nullptr'))
        w('constexpr lc_word k%sDirectOffset = %d;' % (name.capitalize(), off))
    w('static const lc_transtab kTranstabs[3] = {{nullptr, 0, -1, nullptr}, %s, %s};' % tuple(heads))
    w('static const uint32_t kSubsWeights[%d][2] = {' % max(len(subs), 1))
    for _, _, p, s in subs or [('', '', 0, 0)]:
        w('    {0x%x, 0x%x},' % (p, s))
    w('};')
    w('constexpr lc_word kSubstitutionCount = %d;' % len(subs))
    w('static const lc_substr kSubstitutions[%d] = {' % max(len(subs), 1))
    for i, (src, repl, _, _) in enumerate(subs or [('', '', 0, 0)]):
        w('    {kSubsWeights[%d], %s, %s},' % (i, c_string(src), c_string(repl)))
    w('};')
    with open(os.path.join(args.output_dir, 'object_data.inc'), 'w') as f:
        f.write('\n'.join(out) + '\n')
    return 0


if __name__ == '__main__':
    sys.exit(main())
