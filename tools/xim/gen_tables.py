#!/usr/bin/env python3
"""Writes the text form of the X engines' code tables (read by ctcomp) from
public data:

  pinyin  m17n-db's zh-py.mim: toneless pinyin keys, candidates in the
          table's frequency order.
  zhuyin  m17n-db's zh-tonepy.mim: each toned syllable spelled in zhuyin by
          the standard syllable rules below, typed on the engine's zhuyin
          keyboard, and keyed by the pinyin the engine itself computes from
          those keys (ximkeys pinyin).
  hanja   Unihan kKorean readings, lower-cased.
  kanji   Unihan kJapaneseOn readings, and kJapaneseKun ones that fit a key.

Candidates are single characters in GBK; characters GBK cannot encode as
two bytes are dropped.

Usage: gen_tables.py KIND SOURCE OUTPUT [--ximkeys PATH]
"""
import argparse
import bz2
import re
import subprocess
import sys

KEY_LIMIT = 15


def gbk_char(ch):
    try:
        b = ch.encode("gbk")
    except UnicodeEncodeError:
        return None
    return b if len(b) == 2 else None


# m17n-db writes a rule ("key" ?c) when it has one candidate and
# ("key" ("chars" ...)) otherwise, the strings possibly on several lines.
M17N_RULE = re.compile(r'\("([a-z:]+[0-9]?)"\s+(?:\?(\S)|\(((?:\s*"[^"]*")+)\s*\))\s*\)')
M17N_RULE_LINE = re.compile(r'^\s*\("[^"]+"\s+\S', re.M)


def parse_m17n_map(path):
    """(key, [characters]) of every rule of the map, in file order. Fails
    when fewer rules parse than the source has rule lines, so that a rule
    form this reader does not know cannot vanish quietly."""
    text = open(path, encoding="utf-8").read()
    rules = []
    for m in M17N_RULE.finditer(text):
        chars = m.group(2) or "".join(re.findall(r'"([^"]*)"', m.group(3)))
        rules.append((m.group(1), list(chars)))
    expected = len(M17N_RULE_LINE.findall(text))
    if len(rules) < expected:
        sys.exit("gen_tables.py: %s: %d rules read of %d rule lines" % (path, len(rules), expected))
    return rules


INITIALS = {"b": "ㄅ", "p": "ㄆ", "m": "ㄇ", "f": "ㄈ", "d": "ㄉ", "t": "ㄊ", "n": "ㄋ",
            "l": "ㄌ", "g": "ㄍ", "k": "ㄎ", "h": "ㄏ", "j": "ㄐ", "q": "ㄑ", "x": "ㄒ",
            "zh": "ㄓ", "ch": "ㄔ", "sh": "ㄕ", "r": "ㄖ", "z": "ㄗ", "c": "ㄘ", "s": "ㄙ"}
FINALS = {"a": "ㄚ", "o": "ㄛ", "e": "ㄜ", "ai": "ㄞ", "ei": "ㄟ", "ao": "ㄠ", "ou": "ㄡ",
          "an": "ㄢ", "en": "ㄣ", "ang": "ㄤ", "eng": "ㄥ", "er": "ㄦ", "ong": "ㄨㄥ",
          "i": "ㄧ", "ia": "ㄧㄚ", "io": "ㄧㄛ", "ie": "ㄧㄝ", "iai": "ㄧㄞ", "iao": "ㄧㄠ",
          "iu": "ㄧㄡ", "ian": "ㄧㄢ", "in": "ㄧㄣ", "iang": "ㄧㄤ", "ing": "ㄧㄥ",
          "iong": "ㄩㄥ", "u": "ㄨ", "ua": "ㄨㄚ", "uo": "ㄨㄛ", "uai": "ㄨㄞ", "ui": "ㄨㄟ",
          "uan": "ㄨㄢ", "un": "ㄨㄣ", "uang": "ㄨㄤ", "v": "ㄩ", "ve": "ㄩㄝ", "van": "ㄩㄢ",
          "vn": "ㄩㄣ"}
# Syllables written with y and w, which have no initial.
STANDALONE = {"yi": "ㄧ", "ya": "ㄧㄚ", "yo": "ㄧㄛ", "ye": "ㄧㄝ", "yai": "ㄧㄞ", "yao": "ㄧㄠ",
              "you": "ㄧㄡ", "yan": "ㄧㄢ", "yin": "ㄧㄣ", "yang": "ㄧㄤ", "ying": "ㄧㄥ",
              "yong": "ㄩㄥ", "wu": "ㄨ", "wa": "ㄨㄚ", "wo": "ㄨㄛ", "wai": "ㄨㄞ", "wei": "ㄨㄟ",
              "wan": "ㄨㄢ", "wen": "ㄨㄣ", "wang": "ㄨㄤ", "weng": "ㄨㄥ", "yu": "ㄩ",
              "yue": "ㄩㄝ", "yuan": "ㄩㄢ", "yun": "ㄩㄣ"}
TONE_KEYS = {"1": " ", "2": "6", "3": "3", "4": "4"}


def pinyin_to_zhuyin(syllable):
    """Zhuyin symbols of a toneless pinyin syllable (v for ü), or None."""
    syllable = syllable.replace("u:", "v")
    if syllable in STANDALONE:
        return STANDALONE[syllable]
    for length in (2, 1):
        initial = syllable[:length]
        if initial in INITIALS:
            final = syllable[length:]
            break
    else:
        return FINALS.get(syllable)
    if final == "i" and initial in ("zh", "ch", "sh", "r", "z", "c", "s"):
        return INITIALS[initial]  # the empty rime
    if initial in ("j", "q", "x") and final.startswith("u"):
        final = "v" + final[1:]
    if final not in FINALS:
        return None
    return INITIALS[initial] + FINALS[final]


def zhuyin_layout(ximkeys):
    out = subprocess.run([ximkeys, "layout"], check=True, capture_output=True, text=True).stdout
    layout = {}
    for line in out.splitlines():
        key, gbk, _ = line.split("\t")
        layout[bytes.fromhex(gbk).decode("gbk")] = key
    return layout


def engine_pinyin_keys(ximkeys, typed):
    out = subprocess.run([ximkeys, "pinyin"], input="\n".join(typed) + "\n", check=True,
                         capture_output=True, text=True).stdout
    keys = out.split("\n")[:len(typed)]
    assert len(keys) == len(typed)
    return keys


def add(table, order, key, ch):
    code = gbk_char(ch)
    if code is None or not key:
        return
    entries = table.setdefault(key, [])
    if code not in entries:
        if not entries:
            order.append(key)
        entries.append(code)


def pinyin(source, _):
    table, order = {}, []
    for key, chars in parse_m17n_map(source):
        if key.isalpha():
            for ch in chars:
                add(table, order, key, ch)
    return table, order


def zhuyin(source, ximkeys):
    layout = zhuyin_layout(ximkeys)
    rules = []
    for key, chars in parse_m17n_map(source):
        tone = key[-1]
        if tone not in TONE_KEYS:
            continue  # the zhuyin keyboard has no neutral-tone key
        symbols = pinyin_to_zhuyin(key[:-1])
        if symbols is None or any(s not in layout for s in symbols):
            continue
        rules.append(("".join(layout[s] for s in symbols) + TONE_KEYS[tone], chars))
    keys = engine_pinyin_keys(ximkeys, [typed for typed, _ in rules])
    table, order = {}, []
    for key, (_, chars) in zip(keys, rules):
        for ch in chars:
            add(table, order, key, ch)
    return table, order


def unihan(source, fields):
    table, order = {}, []
    records = []
    with bz2.open(source, "rt", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            cp, field, value = line.rstrip("\n").split("\t")
            if field in fields:
                records.append((int(cp[2:], 16), field, value))
    # Characters of GB 2312 first, the rarer GBK ones after, each by code point.
    def common_first(record):
        try:
            chr(record[0]).encode("gb2312")
            common = 0
        except UnicodeEncodeError:
            common = 1
        return (fields.index(record[1]), common, record[0])
    for cp, _, value in sorted(records, key=common_first):
        for reading in value.split():
            key = reading.lower()
            if key.isascii() and key.isalpha() and len(key) <= KEY_LIMIT:
                add(table, order, key, chr(cp))
    return table, order


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("kind", choices=["pinyin", "zhuyin", "hanja", "kanji"])
    ap.add_argument("source")
    ap.add_argument("output")
    ap.add_argument("--ximkeys")
    args = ap.parse_args()
    if args.kind == "pinyin":
        table, order = pinyin(args.source, None)
    elif args.kind == "zhuyin":
        table, order = zhuyin(args.source, args.ximkeys)
    elif args.kind == "hanja":
        table, order = unihan(args.source, ["kKorean"])
    else:
        table, order = unihan(args.source, ["kJapaneseOn", "kJapaneseKun"])
    with open(args.output, "wb") as out:
        out.write(b"# generated by gen_tables.py " + args.kind.encode() + b"\n")
        for key in order:
            for code in table[key]:
                out.write(key.encode("ascii") + b"\t" + code + b"\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
