#!/usr/bin/env python3
"""Compares the Traditional Chinese method, driven through the engine
stand-in, with independent data sets of the same input methods:
  - ibus-table-cangjie3 for Tsang-chieh and ibus-table-quick-classic for
    Chien-I (candidate sets),
  - ibus-table-cns11643 for the CNS code of each character (through Neima),
  - m17n-db's zh-zhuyin for ChuYin candidate sets.
Everything is restricted to what CNS 11643 planes 1 to 3 hold, the only
planes the method's tables reach.  The data sets follow other sources, so
a share of variant codes and readings is expected: the shares are printed,
and each comparison must agree above its floor.

The ibus tables are taken from their Debian packages with apt-get download
and dpkg-deb -x (installing them would pull in all of ibus).

Usage: peers.py HOST METHOD_DIR LOCALE_DIR WORK_DIR
"""
import os
import random
import re
import sqlite3
import subprocess
import sys
import tempfile

HOST, METHOD, LOCALES, WORK = sys.argv[1:5]
PACKAGES = ["ibus-table-cangjie3", "ibus-table-quick-classic", "ibus-table-cns11643"]
TABLES = os.path.join(WORK, "root", "usr", "share", "ibus-table", "tables")
M17N_ZHUYIN = "/usr/share/m17n/zh-zhuyin.mim"
RECORD = re.compile(r'"((?:[^"\\]|\\.)*)" \[([0-9a-f ]*)\]')


def fetch_tables():
    if all(os.path.exists(os.path.join(TABLES, n + ".db"))
           for n in ("cangjie3", "quick-classic", "cns11643")):
        return
    os.makedirs(WORK, exist_ok=True)
    subprocess.run(["apt-get", "download", *PACKAGES], cwd=WORK, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=240)
    for name in os.listdir(WORK):
        if name.endswith(".deb"):
            subprocess.run(["dpkg-deb", "-x", name, "root"], cwd=WORK, check=True)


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


def run_host(samples, method_key, finish):
    """Types each key sequence; returns the candidates offered for each."""
    lines = ["open", f"put 0 key {method_key}"]
    for i, keys in enumerate(samples):
        lines.append(f"echo sample {i}")
        lines.append(f"type 0 {keys}")
        if finish(keys):
            lines.append("put 0 key SPC")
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

    # ChuYin: m17n's zhuyin candidates of whole syllables with a tone key.
    text = open(M17N_ZHUYIN, encoding="utf-8").read()
    entries = {}
    for m in re.finditer(r'\("([0-9a-z,./;-]{1,4})"\s+(?:\?(\S)\)|\(((?:"[^"]*"\s*)+)\)\))', text):
        keys, single, group = m.group(1), m.group(2), m.group(3)
        chars = set(single) if single else set("".join(re.findall(r'"([^"]*)"', group)))
        if keys[-1] in "3467":
            entries.setdefault(keys, set()).update(chars)
    allowed = cns_planes_1_to_3(set().union(*entries.values()))
    samples = rng.sample(sorted(entries), min(300, len(entries)))
    expected = [entries[k] & allowed for k in samples]
    got = run_host(samples, "F10", lambda k: False)
    keep = [i for i, e in enumerate(expected) if e]
    ok &= compare("ChuYin against m17n zh-zhuyin", [samples[i] for i in keep],
                  [expected[i] for i in keep], [got[i] for i in keep], 0.5)

    print("1 passed, 0 failed" if ok else "0 passed, 1 failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
