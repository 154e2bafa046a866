#!/usr/bin/env python3
"""Compares the Traditional Chinese method, driven through the engine
stand-in, with independent data sets of the same input methods:
  - ibus-table-cangjie3 for Tsang-chieh and ibus-table-quick-classic for
    Chien-I (candidate sets),
  - ibus-table-cns11643 for the CNS code of each character (through Neima),
  - libchewing's dictionary and scim-tables-zh's ZhuYin table for ChuYin:
    the single characters each offers for each syllable, typed on the
    standard keyboard (the ChuYin layout).
Everything is restricted to what CNS 11643 planes 1 to 3 hold, the only
planes the method's tables reach.  The data sets follow other sources, so
a share of variant codes and readings is expected: the shares are printed,
and each comparison must agree above its floor (recall and precision).

The ibus and scim tables are taken out of their Debian packages without
installing them (that would pull in all of ibus and of scim).

Usage: peers.py HOST METHOD_DIR LOCALE_DIR WORK_DIR
"""
import ctypes
import os
import random
import re
import sqlite3
import subprocess
import sys
import tempfile

HOST, METHOD, LOCALES, WORK = sys.argv[1:5]
# The packages and the files each gives, taken out by the build's own fetcher.
FETCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "mrv",
                       "fetch_deb_files.sh")
PACKAGES = [("ibus-table-cangjie3", "cangjie3.db"), ("ibus-table-quick-classic", "quick-classic.db"),
            ("ibus-table-cns11643", "cns11643.db"), ("scim-tables-zh", "ZhuYin.bin")]
TABLES = os.path.join(WORK, "tables")
SCIM_ZHUYIN = os.path.join(TABLES, "ZhuYin.bin")
# The standard zhuyin keyboard: initials, medials, finals, tone keys.
INITIAL_KEYS, MEDIAL_KEYS, FINAL_KEYS = "1qaz2wsxedcrfv5tgbyhn", "ujm", "8ik,9ol.0p;/-"
TONE_KEYS = " 6347"
RECORD = re.compile(r'"((?:[^"\\]|\\.)*)" \[([0-9a-f ]*)\]')


def fetch_tables():
    for package, name in PACKAGES:
        if not os.path.exists(os.path.join(TABLES, name)):
            subprocess.run(["/bin/sh", FETCHER, package, TABLES, name], check=True, timeout=240)


def cns_planes_1_to_3(chars):
    """The characters (of a set) that EUC-TW holds on planes 1 to 3."""
    chars = sorted(set(chars))
    text = "\n".join(chars) + "\n"
    out = subprocess.run(["iconv", "-c", "-f", "UTF-8", "-t", "EUC-TW"],
                         input=text.encode(), stdout=subprocess.PIPE).stdout
    keep = set()
    for c, line in zip(chars, out.split(b"\n")):
        if len(line) == 2 or (len(line) == 4 and line[1] in (0xA2, 0xA3)):
            keep.add(c)
    return keep


def run_host(samples, method_key, finish, pages=0):
    """Types each key sequence (and turns the given number of pages);
    returns the candidates offered for each."""
    lines = ["open", f"put 0 key {method_key}"]
    for i, keys in enumerate(samples):
        lines.append(f"echo sample {i}")
        lines.append(f"type 0 {keys}")
        if finish(keys):
            lines.append("put 0 key SPC")
        lines += ["put 0 key ^F"] * pages
        lines += ["put 0 key ESC", "put 0 cmon", f"put 0 key {method_key}"]
    with tempfile.NamedTemporaryFile("w", suffix=".script", delete=False) as f:
        f.write("\n".join(lines) + "\n")
        script = f.name
    env = dict(os.environ, LOCPATH=LOCALES, LC_ALL="zh_TW.EUC-TW", HOME=WORK)
    env.pop("MRVPATH", None)
    out = subprocess.run([HOST, METHOD, "--encoding", "EUC-TW", script], env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         timeout=600).stdout.decode("utf-8", "replace")
    os.unlink(script)
    found = {}
    current = None
    for line in out.splitlines():
        if line.startswith("# sample "):
            current = int(line.split()[2])
            found[current] = set()
        elif current is not None and (" SELECT " in line or " COMMIT " in line):
            for text, _ in RECORD.findall(line):
                if text and text != "<undecodable>" and not text.startswith("\\x"):
                    found[current].add(text)
    return [found.get(i, set()) for i in range(len(samples))]


def ibus(name):
    db = sqlite3.connect(os.path.join(TABLES, name + ".db"))
    table = {}
    for keys, phrase in db.execute("select tabkeys, phrase from phrases"):
        if len(phrase) == 1 and keys.isalpha():
            table.setdefault(keys.lower(), set()).add(phrase)
    return table


def compare(title, samples, expected, got, floor):
    common = sum(len(e & g) for e, g in zip(expected, got))
    theirs = sum(len(e) for e in expected)
    ours = sum(len(g) for g in got)
    recall = common / theirs if theirs else 0
    precision = common / ours if ours else 0
    print(f"{title}: {len(samples)} key sequences, {theirs} candidates theirs, {ours} ours, "
          f"{common} shared: {recall:.1%} of theirs, {precision:.1%} of ours")
    return recall >= floor and precision >= floor


def chewing_syllables():
    """Syllable keys (tone 1 typed as space) -> the single characters
    libchewing's dictionary offers for that syllable alone."""
    lib = ctypes.CDLL("libchewing.so.3")
    lib.chewing_new2.restype = ctypes.c_void_p
    lib.chewing_new2.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_void_p, ctypes.c_void_p]
    for name in ("chewing_handle_Space", "chewing_cand_open", "chewing_cand_close",
                 "chewing_cand_TotalChoice", "chewing_clean_preedit_buf",
                 "chewing_clean_bopomofo_buf", "chewing_buffer_Len", "chewing_delete"):
        getattr(lib, name).argtypes = [ctypes.c_void_p]
    lib.chewing_handle_Default.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.chewing_cand_string_by_index_static.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.chewing_cand_string_by_index_static.restype = ctypes.c_char_p
    # A phrase database of our own: chewing_new() would create and read the
    # user's ~/.chewing/chewing.sqlite3.
    with tempfile.TemporaryDirectory() as scratch:
        ctx = lib.chewing_new2(None, os.path.join(scratch, "chewing.sqlite3").encode(), None, None)
        try:
            return chewing_candidates(lib, ctx)
        finally:
            lib.chewing_delete(ctx)


def chewing_candidates(lib, ctx):
    """For each syllable's keys, the single characters ctx offers for it."""
    found = {}
    for i in [""] + list(INITIAL_KEYS):
        for m in [""] + list(MEDIAL_KEYS):
            for f in [""] + list(FINAL_KEYS):
                for t in TONE_KEYS if i or m or f else ():
                    lib.chewing_clean_preedit_buf(ctx)
                    lib.chewing_clean_bopomofo_buf(ctx)
                    for k in i + m + f + t:
                        if k == " ":
                            lib.chewing_handle_Space(ctx)
                        else:
                            lib.chewing_handle_Default(ctx, ord(k))
                    if lib.chewing_buffer_Len(ctx) != 1:
                        continue  # not a syllable of the dictionary
                    lib.chewing_cand_open(ctx)
                    chars = {lib.chewing_cand_string_by_index_static(ctx, n).decode()
                             for n in range(lib.chewing_cand_TotalChoice(ctx))}
                    lib.chewing_cand_close(ctx)
                    found[i + m + f + t] = {c for c in chars if len(c) == 1}
    return found


def scim_syllables():
    """Syllable keys (tone 1 as space) -> the single characters of
    scim-tables-zh's ZhuYin table, a binary phrase table: after the line
    BEGIN_TABLE, a 32-bit content size, then records of a flag byte (0x80
    set, key length in the low six bits), the phrase length, a 16-bit
    frequency, the key and the phrase in UTF-8. The table writes no key for
    the first tone."""
    data = open(SCIM_ZHUYIN, "rb").read()
    at = data.index(b"\nBEGIN_TABLE\n") + len(b"\nBEGIN_TABLE\n")
    end = at + 4 + int.from_bytes(data[at:at + 4], "little")
    at += 4
    found = {}
    while at < end:
        flag, phrase_length = data[at], data[at + 1]
        key_end = at + 4 + (flag & 0x3F)
        key = data[at + 4:key_end].decode("ascii")
        phrase = data[key_end:key_end + phrase_length].decode("utf-8")
        at = key_end + phrase_length
        if flag & 0x80 and len(phrase) == 1:
            found.setdefault(key if key[-1] in TONE_KEYS else key + " ", set()).add(phrase)
    return found


def compare_pairs(title, theirs, ours, recall_floor, precision_floor):
    common = len(theirs & ours)
    recall, precision = common / len(theirs), common / len(ours)
    print(f"{title}: {len(theirs)} (character, syllable) pairs theirs, {len(ours)} ours, "
          f"{common} shared: {recall:.1%} of theirs, {precision:.1%} of ours, "
          f"{len({k for _, k in ours})} syllables ours")
    return recall >= recall_floor and precision >= precision_floor


def main():
    fetch_tables()
    rng = random.Random(4711)
    ok = True

    # Tsang-chieh: whole codes of one to five letters.
    cangjie = ibus("cangjie3")
    allowed = cns_planes_1_to_3(set().union(*cangjie.values()))
    keys = sorted(k for k in cangjie if 1 <= len(k) <= 5 and "x" not in k[:1] and "z" not in k)
    samples = rng.sample(keys, 800)
    expected = [cangjie[k] & allowed for k in samples]
    got = run_host(samples, "F8", lambda k: len(k) < 5)
    keep = [i for i, e in enumerate(expected) if e]
    ok &= compare("Tsang-chieh against cangjie3", [samples[i] for i in keep],
                  [expected[i] for i in keep], [got[i] for i in keep], 0.85)

    # Chien-I: two-letter codes (first and last Tsang-chieh letter).
    quick = ibus("quick-classic")
    allowed = cns_planes_1_to_3(set().union(*quick.values()))
    keys = sorted(k for k in quick if len(k) == 2 and "x" not in k[:1] and "z" not in k)
    samples = rng.sample(keys, min(300, len(keys)))
    expected = [quick[k] & allowed for k in samples]
    got = run_host(samples, "F9", lambda k: False)
    keep = [i for i, e in enumerate(expected) if e]
    ok &= compare("Chien-I against quick-classic", [samples[i] for i in keep],
                  [expected[i] for i in keep], [got[i] for i in keep], 0.7)

    # CNS codes: each character typed as its EUC-TW code in Neima.
    db = sqlite3.connect(os.path.join(TABLES, "cns11643.db"))
    rows = [(k, p) for k, p in db.execute("select tabkeys, phrase from phrases")
            if len(k) == 5 and k[0] in "123" and len(p) == 1]
    rows = rng.sample(rows, 600)
    samples = []
    for k, _ in rows:
        code = int(k[1:], 16) | 0x8080
        samples.append(f"{code:04x}" if k[0] == "1" else f"8ea{k[0]}{code:04x}")
    got = run_host(samples, "F11", lambda k: False)
    expected = [{p} for _, p in rows]
    ok &= compare("CNS codes against cns11643", samples, expected, got, 0.95)

    # ChuYin: libchewing's single characters of every syllable, against what
    # the method offers for the same keys over all pages (a tone-1 syllable
    # ends with SPC), over the characters both hold.
    samples = [i + m + f + t for i in [""] + list(INITIAL_KEYS) for m in [""] + list(MEDIAL_KEYS)
               for f in [""] + list(FINAL_KEYS) for t in TONE_KEYS if i or m or f]
    got = run_host([k.rstrip() for k in samples], "F10", lambda k: k[-1] not in TONE_KEYS, pages=30)
    ours = {(c, k) for k, found in zip(samples, got) for c in found}
    for judge, syllables, recall_floor, precision_floor in (
            ("libchewing", chewing_syllables(), 0.76, 0.88),
            ("scim-tables-zh ZhuYin", scim_syllables(), 0.80, 0.85)):
        theirs = {(c, k) for k, chars in syllables.items() for c in chars}
        both = cns_planes_1_to_3({c for c, _ in theirs}) & {c for c, _ in ours}
        ok &= compare_pairs("ChuYin against " + judge, {p for p in theirs if p[0] in both},
                            {p for p in ours if p[0] in both}, recall_floor, precision_floor)
    # Characters with several readings, each under every one of them.
    for pair in (("長", "t;6"), ("場", "t;6"), ("長", "5;3"), ("都", "2. "), ("都", "2j "),
                 ("行", "c;6"), ("行", "vu/6")):
        if pair not in ours:
            print("ChuYin: %s missing under %r" % pair)
            ok = False

    print("1 passed, 0 failed" if ok else "0 passed, 1 failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
