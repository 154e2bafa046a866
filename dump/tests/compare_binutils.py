#!/usr/bin/env python3
"""dump against binutils, value by value.

Builds its fixtures (64-bit and -m32 objects, a shared object with SONAME,
RUNPATH, NEEDED and flags, an executable, archives with and without an
index, assembler sources for odd sections, a C++ object) and compares what
dump lists with readelf, objcopy, ar and nm, and -C with c++filt.  Layout is
not compared, only values.  Real inputs: the system's libc.a and a large
shared library.
"""
import os
import re
import shutil
import subprocess
import sys
import unittest

DUMP = os.environ["KIT_TARGET_dump"]
CXA_DIR = os.environ["DUMP_CXA_DEMANGLER_DIR"]
WORK = os.path.join(os.environ["KIT_BINARY_DIR"], "dump", "compare-fixtures")
ENV = dict(os.environ, LC_ALL="C", TZ="UTC")
ENV.pop("LD_LIBRARY_PATH", None)

C_SOURCE = r"""
int counter = 3;
static int hidden;
const char *greeting = "hello";
extern int helper(int);
__attribute__((weak)) int weak_one(void) { return 1; }
int compute(int x) { return helper(x) + counter + hidden++; }
"""
B_SOURCE = "int other_function(void) { return 42; }\n"
LIB_SOURCE = r"""
#include <math.h>
double lib_root(double x) { return sqrt(x) + 1; }
int lib_value = 7;
"""
MAIN_SOURCE = r"""
#include <stdio.h>
int main(void) { puts("hi"); return 0; }
"""
CXX_SOURCE = r"""
#include <string>
#include <vector>
namespace space { struct Widget { int f(int) const; static Widget* make(); ~Widget(); };
int Widget::f(int x) const { return x; } Widget* Widget::make() { return nullptr; } Widget::~Widget() {} }
template <typename T> T twice(T v) { return v + v; }
std::vector<std::string> names(const std::string& s) { return {s, std::to_string(twice(3)), std::to_string(twice(2.5))}; }
int operator+(space::Widget, int) { return 0; }
"""
ASM_SOURCE = r"""
  .section .odd26,"a",@progbits
  .ascii "abcdefghijklmnopqrstuvwxyz"
  .section .even24,"a",@progbits
  .ascii "ABCDEFGHIJKLMNOPQRSTUVWX"
  .section .mystrings,"aMS",@progbits,1
  .asciz "first"
  .asciz "second string"
  .section .notes_here,"a",@note
  .long 4, 4, 1
  .ascii "XYZ\0"
  .long 0x11223344
  .text
  .globl asm_symbol
asm_symbol:
  ret
"""


def run(cmd, env=ENV, check=True, cwd=None):
    p = subprocess.run(cmd, env=env, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if check and p.returncode != 0:
        raise AssertionError("%s failed: %s" % (cmd, p.stderr.decode(errors="replace")))
    return p


def out(cmd, env=ENV):
    return run(cmd, env=env).stdout.decode(errors="replace")


def dump(*args, env=ENV):
    return out([DUMP] + list(args), env=env)


def write(name, text):
    path = os.path.join(WORK, name)
    with open(path, "w") as f:
        f.write(text)
    return path


def fixture(name):
    return os.path.join(WORK, name)


def build_fixtures():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    a, b = write("a.c", C_SOURCE), write("b.c", B_SOURCE)
    run(["gcc", "-O1", "-c", a, "-o", fixture("a.o")])
    run(["gcc", "-O1", "-m32", "-fno-pic", "-c", a, "-o", fixture("a32.o")])
    run(["gcc", "-O1", "-m32", "-fpic", "-c", a, "-o", fixture("a32pic.o")])
    run(["gcc", "-O1", "-c", b, "-o", fixture("b.o")])
    long_name = fixture("a_member_with_a_long_name.o")
    shutil.copy(fixture("b.o"), long_name)
    run(["gcc", "-shared", "-fPIC", "-O1", write("lib.c", LIB_SOURCE), "-o", fixture("libfix.so"),
         "-Wl,-soname,libfix.so.1", "-Wl,-rpath,/opt/fix/lib", "-Wl,--enable-new-dtags", "-Wl,-z,now",
         "-Wl,-z,nodelete", "-lm"])
    run(["gcc", "-m32", "-shared", "-fPIC", "-O1", fixture("lib.c"), "-o", fixture("libfix32.so"),
         "-Wl,-soname,libfix32.so.1", "-Wl,-rpath,/opt/fix/lib32", "-Wl,-z,now", "-lm"])
    run(["gcc", "-O1", write("main.c", MAIN_SOURCE), "-o", fixture("prog")])
    run(["gcc", "-m32", "-O1", fixture("main.c"), "-o", fixture("prog32")])
    run(["g++", "-O1", "-c", write("c.cc", CXX_SOURCE), "-o", fixture("c.o")])
    run(["as", write("odd.s", ASM_SOURCE), "-o", fixture("odd.o")])
    run(["ar", "rcU", fixture("dated.a"), fixture("a.o"), fixture("b.o"), long_name])
    run(["ar", "rcS", fixture("noindex.a"), fixture("a.o"), fixture("b.o")])
    os.utime(fixture("a.o"), (1000000000, 1000000000))


# --- readelf parsers -------------------------------------------------------

SECTION_TYPES = {
    "NULL": 0, "PROGBITS": 1, "SYMTAB": 2, "STRTAB": 3, "RELA": 4, "HASH": 5, "DYNAMIC": 6, "NOTE": 7,
    "NOBITS": 8, "REL": 9, "DYNSYM": 11, "INIT_ARRAY": 14, "FINI_ARRAY": 15, "GROUP": 17,
    "GNU_HASH": 0x6FFFFFF6, "VERSYM": 0x6FFFFFFF, "VERNEED": 0x6FFFFFFE, "VERDEF": 0x6FFFFFFD,
    "X86_64_UNWIND": 0x70000001, "GNU_ATTRIBUTES": 0x6FFFFFF5, "LLVM_ADDRSIG": 0x6FFF4C03,
}
SECTION_FLAGS = {"W": 0x1, "A": 0x2, "X": 0x4, "M": 0x10, "S": 0x20, "I": 0x40, "L": 0x80, "O": 0x100,
                 "G": 0x200, "T": 0x400, "C": 0x800, "E": 0x80000000}
SEGMENT_TYPES = {"NULL": 0, "LOAD": 1, "DYNAMIC": 2, "INTERP": 3, "NOTE": 4, "SHLIB": 5, "PHDR": 6, "TLS": 7,
                 "GNU_EH_FRAME": 0x6474E550, "GNU_STACK": 0x6474E551, "GNU_RELRO": 0x6474E552,
                 "GNU_PROPERTY": 0x6474E553}
SYMBOL_TYPES = {"NOTYPE": 0, "OBJECT": 1, "FUNC": 2, "SECTION": 3, "FILE": 4, "COMMON": 5, "TLS": 6,
                "IFUNC": 10}
BINDINGS = {"LOCAL": 0, "GLOBAL": 1, "WEAK": 2, "UNIQUE": 10}
VISIBILITY = {"DEFAULT": 0, "INTERNAL": 1, "HIDDEN": 2, "PROTECTED": 3}


def readelf_header(path):
    fields = {}
    for line in out(["readelf", "-hW", path]).splitlines():
        if ":" in line:
            k, v = line.split(":", 1)
            fields[k.strip()] = v.strip()
    first = lambda k: fields[k].split()[0]
    return {
        "class": 2 if fields["Class"] == "ELF64" else 1,
        "data": 1 if "little" in fields["Data"] else 2,
        "type": {"REL": 1, "EXEC": 2, "DYN": 3, "CORE": 4}[first("Type")],
        "version": int(fields["Version"], 16),
        "entry": int(fields["Entry point address"], 16),
        "phoff": int(first("Start of program headers")),
        "shoff": int(first("Start of section headers")),
        "flags": int(first("Flags"), 16),
        "ehsize": int(first("Size of this header")),
        "phentsize": int(first("Size of program headers")),
        "phnum": int(first("Number of program headers")),
        "shentsize": int(first("Size of section headers")),
        "shnum": int(first("Number of section headers")),
        "shstrndx": int(first("Section header string table index")),
    }


def readelf_sections(path):
    rows = []
    pat = re.compile(r"^\s*\[\s*(\d+)\]\s+(\S*)\s+(\S+)\s+([0-9a-f]+)\s+([0-9a-f]+)\s+([0-9a-f]+)\s+([0-9a-f]+)"
                     r"\s+([A-Za-z]*)\s+(\d+)\s+(\d+)\s+(\d+)$")
    for line in out(["readelf", "-SW", path]).splitlines():
        m = pat.match(line)
        if not m or m.group(1) == "0":
            continue
        flags = 0
        for letter in m.group(8):
            flags |= SECTION_FLAGS.get(letter, 0)
        rows.append({"index": int(m.group(1)), "name": m.group(2), "type": SECTION_TYPES.get(m.group(3)),
                     "addr": int(m.group(4), 16), "offset": int(m.group(5), 16), "size": int(m.group(6), 16),
                     "entsize": int(m.group(7), 16), "flags": flags, "link": int(m.group(9)),
                     "info": int(m.group(10)), "align": int(m.group(11))})
    return rows


def readelf_segments(path):
    rows = []
    for line in out(["readelf", "-lW", path]).splitlines():
        t = line.split()
        if len(t) >= 8 and t[0] in SEGMENT_TYPES and t[1].startswith("0x"):
            flag_text = " ".join(t[6:-1])
            flags = (4 if "R" in flag_text else 0) | (2 if "W" in flag_text else 0) | (1 if "E" in flag_text else 0)
            rows.append([SEGMENT_TYPES[t[0]]] + [int(x, 16) for x in t[1:6]] + [flags, int(t[-1], 16)])
    return rows


def readelf_symbols(path, table=".symtab"):
    """{file-or-member: [(index, value, size, type, bind, vis, shndx, name)]} for one table."""
    result, current, member, active = {}, None, path, False
    for line in out(["readelf", "-sW", path]).splitlines():
        if line.startswith("File: "):
            member = line[6:].strip()
            continue
        m = re.match(r"^Symbol table '([^']+)'", line)
        if m:
            active = m.group(1) == table
            current = result.setdefault(member, []) if active else None
            continue
        if not active:
            continue
        m = re.match(r"^\s*(\d+):\s+([0-9a-f]+)\s+(\d+|0x[0-9a-f]+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s?(.*)$", line)
        if m and m.group(1) != "0":
            ndx = {"UND": 0, "ABS": 0xFFF1, "COM": 0xFFF2}.get(m.group(7))
            current.append((int(m.group(1)), int(m.group(2), 16), int(m.group(3), 0),
                            SYMBOL_TYPES.get(m.group(4)), BINDINGS.get(m.group(5)),
                            VISIBILITY.get(m.group(6)), ndx if ndx is not None else int(m.group(7)), m.group(8)))
    return result


# --- dump parsers ----------------------------------------------------------

DUMP_SYMBOL = re.compile(r"^\[(\d+)\]\t 0x([0-9a-f]+)\s+(-?\d+)\s*(\d+)\t\t(\d+)\t(\d+)\t(0x[0-9a-f]+|0)\t(.*)$")


def dump_symbols(text):
    """{file or archive[member]: [rows]} from dump -t -p output."""
    result, current, last_file = {}, None, None
    for line in text.splitlines():
        m = DUMP_SYMBOL.match(line)
        if m:
            current.append((int(m.group(1)), int(m.group(2), 16), int(m.group(3)), int(m.group(4)),
                            int(m.group(5)), int(m.group(6)) & 3, int(m.group(7), 16), m.group(8)))
        elif line == ".symtab:":
            current = result.setdefault(last_file, [])
        elif line.endswith(":"):
            last_file = line[:-1]
    return result


def same_symbol(test, ours, theirs, where):
    test.assertEqual(ours[:7], theirs[:7], "%s: symbol %d" % (where, ours[0]))
    name, other = ours[7], theirs[7]
    if ours[3] == 3 and name == "":
        return  # readelf shows a section symbol by its section's name
    test.assertEqual(name, other.split("@")[0] if "@" not in name else other, where)


def dump_relocations(text):
    """{section: [(offset, sym, type, addend or None)]} from dump -r -p."""
    result, current = {}, None
    for line in text.splitlines():
        if line.startswith(".rel"):
            current = result.setdefault(line.rstrip(":"), [])
            continue
        t = line.split()
        if current is not None and len(t) >= 3 and (t[0].startswith("0x") or t[0] == "0"):
            current.append((int(t[0], 16), int(t[1]), int(t[2]), int(t[3]) if len(t) > 3 else None))
    return result


def readelf_relocations(path, is64):
    result, current = {}, None
    for line in out(["readelf", "-rW", path]).splitlines():
        m = re.match(r"^Relocation section '([^']+)'", line)
        if m:
            current = result.setdefault(m.group(1), [])
            continue
        t = line.split()
        if current is None or len(t) < 3 or not re.match(r"^[0-9a-f]{8,}$", t[0]):
            continue
        info = int(t[1], 16)
        sym, rtype = (info >> 32, info & 0xFFFFFFFF) if is64 else (info >> 8, info & 0xFF)
        addend = None
        if is64:
            if t[-2] in "+-":
                addend = int(t[-1], 16) * (-1 if t[-2] == "-" else 1)
            else:
                addend = int(t[-1], 16)
        current.append((int(t[0], 16), sym, rtype, addend))
    return result


DYNAMIC_FLAG_BITS = {"ORIGIN": 0x1, "SYMBOLIC": 0x2, "TEXTREL": 0x4, "BIND_NOW": 0x8, "NOW": 0x1, "GLOBAL": 0x2,
                     "GROUP": 0x4, "NODELETE": 0x8, "PIE": 0x8000000}


def flag_bits(text):
    """The bits of a FLAGS or FLAGS_1 value shown as words or as a number."""
    words = text.split()
    if len(words) == 1 and words[0].startswith("0x"):
        return int(words[0], 16)
    return sum(DYNAMIC_FLAG_BITS[w] for w in words)


class Fixtures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        build_fixtures()

    def test_elf_header(self):
        for name in ("a.o", "a32.o", "libfix.so", "prog", "odd.o", "libfix32.so", "prog32"):
            path = fixture(name)
            rows = [l for l in dump("-f", "-p", path).splitlines() if l.strip()][1:]
            r1, r2, r3 = rows[0].split(), rows[1].split(), rows[2].split()
            ours = {"class": int(r1[0]), "data": int(r1[1]), "type": int(r1[2]), "version": int(r1[4]),
                    "entry": int(r2[0], 16), "phoff": int(r2[1], 16), "shoff": int(r2[2], 16),
                    "flags": int(r2[3], 16), "ehsize": int(r2[4], 16), "phentsize": int(r3[0], 16),
                    "phnum": int(r3[1]), "shentsize": int(r3[2], 16), "shnum": int(r3[3]), "shstrndx": int(r3[4])}
            self.assertEqual(ours, readelf_header(path), name)
            machine = {"a.o": 62, "a32.o": 3}.get(name)
            if machine:
                self.assertEqual(int(r1[3]), machine)

    def test_elf_header_words(self):
        text = dump("-f", "-v", fixture("a32.o"))
        self.assertIn("32-bit       2LSB       Reloc        80386       Current", text)
        self.assertIn("64-bit           2LSB       Dyn              62          Current",
                      dump("-f", "-v", fixture("libfix.so")))

    def test_program_headers(self):
        for name in ("prog", "libfix.so", "a.o", "prog32", "libfix32.so"):
            path = fixture(name)
            lines = [l for l in dump("-o", "-p", path).splitlines() if l.strip()][1:]
            ours = []
            for first, second in zip(lines[0::2], lines[1::2]):
                a, b = first.split(), second.split()
                ours.append([int(a[0])] + [int(x, 16) for x in a[1:4]] + [int(b[0], 16), int(b[1], 16), int(b[2]),
                                                                          int(b[3], 16)])
            self.assertEqual(ours, readelf_segments(path), name)
        self.assertIn("LOAD", dump("-o", "-v", fixture("prog")))

    def test_section_headers(self):
        for name in ("a.o", "a32.o", "libfix.so", "prog", "odd.o", "libfix32.so", "prog32"):
            path = fixture(name)
            lines = [l for l in dump("-h", "-p", path).splitlines() if l.strip()][1:]
            ours = []
            for first, second in zip(lines[0::2], lines[1::2]):
                a, b = first.split(), second.split()
                ours.append({"index": int(a[0].strip("[]")), "type": int(a[1]), "flags": int(a[2]),
                             "addr": int(a[3], 16), "offset": int(a[4], 16), "size": int(a[5], 16),
                             "name": a[6], "link": int(b[0]), "info": int(b[1]), "align": int(b[2], 16),
                             "entsize": int(b[3], 16)})
            theirs = readelf_sections(path)
            self.assertEqual(len(ours), len(theirs), name)
            for o, t in zip(ours, theirs):
                if t["type"] is None:
                    t["type"] = o["type"]
                self.assertEqual(o, t, name)

    def test_section_header_words(self):
        text = dump("-h", "-v", fixture("prog"))
        self.assertRegex(text, r"\[\d+\]\tVERN    -A-\t")
        self.assertRegex(text, r"\[\d+\]\tNOBI    WA-\t")
        self.assertIn("1879048190", dump("-h", fixture("prog")))

    def test_symbols(self):
        for name in ("a.o", "a32.o", "prog", "libfix.so", "odd.o", "c.o", "libfix32.so", "prog32"):
            path = fixture(name)
            ours = dump_symbols(dump("-t", "-p", path)).get(path, [])
            theirs = readelf_symbols(path)[path]
            self.assertEqual(len(ours), len(theirs), name)
            for o, t in zip(ours, theirs):
                same_symbol(self, o, t, name)

    def test_symbols_of_archive_members(self):
        path = fixture("dated.a")
        ours = dump_symbols(dump("-t", "-p", path))
        theirs = readelf_symbols(path)
        self.assertEqual(sorted(ours), sorted(k.replace("(", "[").replace(")", "]") for k in theirs))
        self.assertEqual(len(ours), 3)
        for member, rows in theirs.items():
            mine = ours[member.replace("(", "[").replace(")", "]")]
            self.assertEqual(len(mine), len(rows))
            for o, t in zip(mine, rows):
                same_symbol(self, o, t, member)

    def test_string_tables(self):
        for name in ("a.o", "odd.o", "libfix.so"):
            path = fixture(name)
            ours = {}
            current = None
            for line in dump("-c", path).splitlines():
                if line.endswith(":") and line.startswith("."):
                    current = ours.setdefault(line[:-1], [])
                m = re.match(r"^   <(\d+)>  \t(.*)$", line)
                if m and current is not None and m.group(2):
                    current.append((int(m.group(1)), m.group(2)))
            for section, strings in ours.items():
                theirs = []
                for line in out(["readelf", "-p", section, path]).splitlines():
                    m = re.match(r"^\s*\[\s*([0-9a-f]+)\]  (.*)$", line)
                    if m:
                        theirs.append((int(m.group(1), 16), m.group(2)))
                self.assertEqual(strings, theirs, "%s %s" % (name, section))

    def test_relocations(self):
        for name, is64 in (("a.o", True), ("a32.o", False), ("c.o", True), ("libfix.so", True), ("prog", True),
                           ("libfix32.so", False), ("prog32", False), ("a32pic.o", False)):
            path = fixture(name)
            self.assertEqual(dump_relocations(dump("-r", "-p", path)), readelf_relocations(path, is64), name)

    def test_relocation_names(self):
        text = dump("-r", "-v", fixture("a32.o"))
        self.assertIn("R_386_32", text)
        self.assertIn("R_386_PLT32", dump("-r", "-v", fixture("a32pic.o")))
        self.assertRegex(text, r"helper\s+2                   \n")

    def test_dynamic(self):
        for name in ("libfix.so", "prog", "libfix32.so", "prog32"):
            path = fixture(name)
            ours = [l.split(None, 2)[1:] for l in dump("-L", "-v", "-p", path).splitlines() if l.startswith("[")]
            theirs = []
            for line in out(["readelf", "-dW", path]).splitlines():
                m = re.match(r"^\s*0x([0-9a-f]+) \((\S+)\)\s+(.*)$", line)
                if m and m.group(2) != "NULL":
                    theirs.append((int(m.group(1), 16), m.group(2), m.group(3)))
            self.assertEqual(len(ours), len(theirs), name)
            for (tag_text, *value), (tag, rname, rvalue) in zip(ours, theirs):
                value = value[0] if value else ""
                if tag_text.isdigit():
                    self.assertEqual(int(tag_text), tag)
                    continue
                self.assertEqual(tag_text, {"PLTRELSZ": "PLTSZ"}.get(rname, rname))
                brackets = re.search(r"\[(.*)\]", rvalue)
                if rname in ("NEEDED", "SONAME", "RUNPATH", "RPATH"):
                    self.assertEqual(value, brackets.group(1))
                elif rname in ("FLAGS", "FLAGS_1"):
                    self.assertEqual(flag_bits(value), flag_bits(rvalue.replace("Flags:", "")), rname)
                elif rname == "PLTREL":
                    self.assertEqual(int(value, 16), {"RELA": 7, "REL": 17}[rvalue])
                else:
                    number = rvalue.split()[0]
                    self.assertEqual(int(value, 16), int(number, 16 if number.startswith("0x") else 10), rname)
        text = dump("-L", fixture("libfix.so"))
        self.assertNotIn("libm", text)  # without -v every value is hexadecimal

    def test_section_contents_against_objcopy(self):
        for name, section in (("odd.o", ".odd26"), ("odd.o", ".even24"), ("odd.o", ".mystrings"),
                              ("a.o", ".text"), ("a.o", ".data"), ("prog", ".interp")):
            path = fixture(name)
            blob = fixture("section.bin")
            run(["objcopy", "--dump-section", "%s=%s" % (section, blob), path, fixture("scratch.o")])
            with open(blob, "rb") as f:
                expected = f.read()
            text = dump("-s", "-p", "-n", section, path)
            body = text.split("\n%s:\n" % section, 1)[1]
            got = bytes(int(x, 16) for x in body.split())
            self.assertEqual(got, expected, "%s %s" % (name, section))
        text = dump("-s", "-n", ".odd26", fixture("odd.o"))
        # 26 bytes: twelve pairs, a new tab line with one pair; 24 bytes end on an empty tab line.
        self.assertIn("\n\t61 62 63 64 ", text)
        lines = text.split("\n.odd26:\n", 1)[1].split("\n")
        self.assertEqual(lines[1], "\t79 7a ")
        even = dump("-s", "-n", ".even24", fixture("odd.o")).split("\n.even24:\n", 1)[1].split("\n")
        self.assertEqual(even[1], "\t")

    def test_archive_headers_against_ar(self):
        path = fixture("dated.a")
        theirs = []
        for line in out(["ar", "tvO", path]).splitlines():
            t = line.split()
            uid, gid = t[1].split("/")
            theirs.append((t[7], int(uid), int(gid), int(t[2]), " ".join(t[3:7]), int(t[8], 16)))
        verbose, terse = run([DUMP, "-a", "-v", "-p", path]), run([DUMP, "-a", "-p", path])
        self.assertEqual((verbose.stderr, terse.stderr), (b"", b""))
        rows = [l for l in verbose.stdout.decode().splitlines() if l.startswith("\t")]
        plain = [l for l in terse.stdout.decode().splitlines() if l.startswith("\t")]
        ours = []
        import datetime
        for verbose, terse in zip(rows, plain):
            v, t = verbose.split(), terse.split()
            when = datetime.datetime.fromtimestamp(int(t[0], 16), datetime.timezone.utc)
            self.assertEqual(" ".join(v[0:4]), when.strftime("%b %d %H:%M:%S %Y"))
            ours.append((v[8], int(v[4]), int(v[5]), int(v[7], 16), when.strftime("%b %e %H:%M %Y").replace("  ", " ")))
        self.assertEqual(ours, [(n, u, g, s, d.replace("  ", " ")) for n, u, g, s, d, _ in theirs])
        self.assertIn("a_member_with_a_long_name.o", " ".join(r[0] for r in ours))

    def test_archive_index_against_nm(self):
        path = fixture("dated.a")
        offsets = {}
        for line in out(["ar", "tvO", path]).splitlines():
            t = line.split()
            offsets[int(t[8], 16) - 60] = t[7]
        ours = []
        listing = run([DUMP, "-g", "-p", path])
        self.assertEqual(listing.stderr, b"")
        for line in listing.stdout.decode().splitlines():
            t = line.split()
            if len(t) == 2 and re.match(r"^[0-9a-f]{8}$", t[0]):
                ours.append("%s in %s" % (t[1], offsets[int(t[0], 16)]))
        theirs = [l for l in out(["nm", "--print-armap", path]).splitlines() if " in " in l]
        self.assertEqual(ours, theirs)
        p = run([DUMP, "-g", fixture("noindex.a")], check=False)
        self.assertIn("no archive symbol table", p.stderr.decode())

    def test_demangled_names_agree_with_cxxfilt(self):
        env = dict(ENV, LD_LIBRARY_PATH=CXA_DIR)
        checked = 0
        for line in dump("-C", "-p", fixture("c.o"), env=env).splitlines():
            m = DUMP_SYMBOL.match(line)
            if not m:
                continue
            name = m.group(8)
            if "\t[" in name:
                text, mangled = name.split("\t[", 1)
                mangled = mangled[:-1]
                checked += 1
            else:
                text = mangled = name
            self.assertEqual(text, out(["c++filt", mangled]).strip(), mangled)
        self.assertGreater(checked, 10)


class RealInputs(unittest.TestCase):
    def test_libc_archive_symbols(self):
        path = "/usr/lib/x86_64-linux-gnu/libc.a"
        ours = dump_symbols(dump("-t", "-p", path))
        theirs = readelf_symbols(path)
        self.assertGreater(len(theirs), 1000)
        for member, rows in theirs.items():
            mine = ours.get(path + "[" + member[len(path) + 1:-1] + "]", [])
            self.assertEqual(len(mine), len(rows), member)
            for o, t in zip(mine, rows):
                same_symbol(self, o, t, member)

    def test_large_shared_library(self):
        path = os.environ.get("DUMP_LARGE_LIBRARY", "")
        if not os.path.exists(path):
            self.skipTest("no large shared library on this machine")
        ours = dump_symbols(dump("-t", "-p", path))[path]
        theirs = readelf_symbols(path)[path]
        self.assertEqual(len(ours), len(theirs))
        for o, t in zip(ours, theirs):
            same_symbol(self, o, t, path)
        self.assertEqual(len(dump_relocations(dump("-r", "-p", path))[".rela.dyn"]),
                         len(readelf_relocations(path, True)[".rela.dyn"]))


if __name__ == "__main__":
    unittest.main(verbosity=2)
