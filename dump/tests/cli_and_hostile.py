#!/usr/bin/env python3
"""dump's command line, its messages and exit statuses, and a corpus of
hostile files made by patching real objects (offsets, sizes, names, links,
counts the assembler cannot make).  Every hostile file must give messages
and a normal exit, never a crash or a sanitizer report."""
import os
import shutil
import struct
import subprocess
import unittest

DUMP = os.environ["KIT_TARGET_dump"]
WORK = os.path.join(os.environ["KIT_BINARY_DIR"], "dump", "hostile-fixtures")
ENV = dict(os.environ, LC_ALL="C", TZ="UTC")
EXPORTS = {"vorg_demangle", "crema_demangle", "demangle", "cfront_demangle", "DemangleAndFormat", "dem", "dem_print",
           "dem_printcl", "dem_printarglist", "dem_printarg", "dem_printfunc", "dem_explain", "yyparse", "yylex"}

C_SOURCE = r"""
int counter = 3;
static int hidden;
extern int helper(int);
int compute(int x) { return helper(x) + counter + hidden++; }
int main(void) { return 0; }
"""
LIB_SECTION = r"""
__asm__(".section .lib,\"a\"\n"
        ".long 6, 2\n.ascii \"/shlib/libfoo_s\\0\"\n"
        ".long 3, 5\n.long 0\n");
int main(void) { return 0; }
"""


def run(*args, env=ENV, timeout=None):
    p = subprocess.run([DUMP] + list(args), env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       timeout=timeout)
    return p.returncode, p.stdout.decode(errors="replace"), p.stderr.decode(errors="replace")


def path(name):
    return os.path.join(WORK, name)


def build(cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)


class Elf:
    """Just enough of an ELF file to patch its headers in place."""

    def __init__(self, data):
        self.data = bytearray(data)
        self.is64 = self.data[4] == 2
        self.end = "<" if self.data[5] == 1 else ">"
        if self.is64:
            self.phoff, self.shoff = self.u(32, 8), self.u(40, 8)
            self.phentsize, self.phnum = self.u(54, 2), self.u(56, 2)
            self.shentsize, self.shnum, self.shstrndx = self.u(58, 2), self.u(60, 2), self.u(62, 2)
        else:
            self.phoff, self.shoff = self.u(28, 4), self.u(32, 4)
            self.phentsize, self.phnum = self.u(42, 2), self.u(44, 2)
            self.shentsize, self.shnum, self.shstrndx = self.u(46, 2), self.u(48, 2), self.u(50, 2)

    FMT = {1: "B", 2: "H", 4: "I", 8: "Q"}
    # Section header fields: (offset, size) for 64-bit and 32-bit files.
    SH = {"name": ((0, 4), (0, 4)), "type": ((4, 4), (4, 4)), "offset": ((24, 8), (16, 4)),
          "size": ((32, 8), (20, 4)), "link": ((40, 4), (24, 4)), "info": ((44, 4), (28, 4)),
          "entsize": ((56, 8), (36, 4))}

    def u(self, off, size):
        return struct.unpack_from(self.end + self.FMT[size], self.data, off)[0]

    def put(self, off, size, value):
        struct.pack_into(self.end + self.FMT[size], self.data, off, value)

    def field(self, index, name):
        off, size = self.SH[name][0 if self.is64 else 1]
        return self.shoff + index * self.shentsize + off, size

    def get(self, index, name):
        return self.u(*self.field(index, name))

    def set(self, index, name, value):
        off, size = self.field(index, name)
        self.put(off, size, value)
        return self

    def sections_of_type(self, sh_type):
        return [i for i in range(1, self.shnum) if self.get(i, "type") == sh_type]

    def section_named(self, name):
        strtab = self.get(self.shstrndx, "offset")
        for i in range(1, self.shnum):
            start = strtab + self.get(i, "name")
            if bytes(self.data[start:start + len(name) + 1]) == name.encode() + b"\0":
                return i
        raise KeyError(name)


def variant(base, name, patch):
    with open(path(base), "rb") as f:
        elf = Elf(f.read())
    patch(elf)
    with open(path(name), "wb") as f:
        f.write(elf.data)
    return name


def hostile_corpus():
    files = []

    def add(base, name, patch):
        files.append(variant(base, name, patch))

    for base in ("a.o", "a32.o"):
        tag = base[:-2]
        add(base, tag + "-entsize0", lambda e: [e.set(i, "entsize", 0) for i in range(1, e.shnum)])
        add(base, tag + "-badstrlink", lambda e: e.set(e.sections_of_type(2)[0], "link", 999))
        add(base, tag + "-badnames", lambda e: [e.set(i, "name", 0x7FFFFFF0) for i in range(1, e.shnum)])
        add(base, tag + "-hugesym", lambda e: e.set(e.sections_of_type(2)[0], "size", 0x7FFFFFF0))
        add(base, tag + "-offsetpastend", lambda e: [e.set(i, "offset", 0x7FFFFFF0) for i in range(1, e.shnum)])
        add(base, tag + "-relnolink", lambda e: [e.set(i, "link", 0) for i in e.sections_of_type(4 if e.is64 else 9)])
        add(base, tag + "-reltotext", lambda e: [e.set(i, "link", 1) for i in e.sections_of_type(4 if e.is64 else 9)])
        add(base, tag + "-shstrndx", lambda e: e.put(62 if e.is64 else 50, 2, 500))
        add(base, tag + "-shnum", lambda e: e.put(60 if e.is64 else 48, 2, 0xFFFF))
        add(base, tag + "-shoff", lambda e: e.put(40 if e.is64 else 32, 8 if e.is64 else 4, 0x7FFFFFF0))

        def bad_symbols(e):
            rel = e.sections_of_type(4 if e.is64 else 9)[0]
            off, size = e.get(rel, "offset"), e.get(rel, "size")
            entry = 24 if e.is64 else 8
            for k in range(off, off + size, entry):
                if e.is64:
                    e.put(k + 8, 8, (0x7FFFFFFF << 32) | 2)
                else:
                    e.put(k + 4, 4, (0xFFFFFF << 8) | 1)
            sym = e.sections_of_type(2)[0]
            soff, ssize = e.get(sym, "offset"), e.get(sym, "size")
            for k in range(soff, soff + ssize, 24 if e.is64 else 16):
                e.put(k, 4, 0x7FFFFFF0)  # st_name far past the string table

        add(base, tag + "-badsymidx", bad_symbols)
    add("lib.so", "lib-dynlink", lambda e: [e.set(i, "link", 0x7FFF) for i in e.sections_of_type(6)])
    add("lib.so", "lib-dynentsize", lambda e: [e.set(i, "entsize", 0) for i in e.sections_of_type(6)])
    add("lib.so", "lib-dynsize", lambda e: [e.set(i, "size", 3) for i in e.sections_of_type(6)])
    add("lib.so", "lib-phnum", lambda e: e.put(56, 2, 0xFFFF))
    add("lib.so", "lib-phoff", lambda e: e.put(32, 8, 0x7FFFFFF0))

    def shlib(e, hostile):
        for k in range(e.phnum):
            at = e.phoff + k * e.phentsize
            if e.u(at, 4) == 4:  # PT_NOTE becomes PT_SHLIB
                e.put(at, 4, 5)
        if hostile:
            lib = e.section_named(".lib")
            off = e.get(lib, "offset")
            e.put(off, 4, 0x40000000)

    add("shlib", "shlib-ok", lambda e: shlib(e, False))
    add("shlib", "shlib-bad", lambda e: shlib(e, True))
    with open(path("a.o"), "rb") as f:
        whole = f.read()
    with open(path("truncated"), "wb") as f:
        f.write(whole[: len(whole) // 2])
    files.append("truncated")
    with open(path("archive.a"), "rb") as f:
        archive = bytearray(f.read())
    archive[8 + 48:8 + 58] = b"9999999999"  # first member's size runs past the end
    with open(path("bad.a"), "wb") as f:
        f.write(archive)
    files.append("bad.a")
    with open(path("indexed.a"), "rb") as f:
        indexed = bytearray(f.read())
    count = struct.unpack_from(">I", indexed, 68)[0]
    struct.pack_into(">I", indexed, 68, count + 1)  # one entry more than names
    with open(path("badindex.a"), "wb") as f:
        f.write(indexed)
    files.append("badindex.a")
    # An index of two entries whose name table holds one name.
    with open(path("a.o"), "rb") as f:
        member = f.read()
    index = struct.pack(">III", 2, 84, 84) + b"abc\0"
    def header(name, size):
        return ("%-16s%-12d%-6d%-6d%-8o%-10d`\n" % (name, 0, 0, 0, 0o644, size)).encode()
    with open(path("damaged.a"), "wb") as f:
        f.write(b"!<arch>\n" + header("/", len(index)) + index + header("a.o/", len(member)) + member)
    files.append("damaged.a")
    return files


class Setup(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        os.makedirs(WORK)
        src = path("a.c")
        with open(src, "w") as f:
            f.write(C_SOURCE)
        build(["gcc", "-O1", "-c", src, "-o", path("a.o")])
        build(["gcc", "-O1", "-m32", "-c", src, "-o", path("a32.o")])
        build(["gcc", "-O1", "-shared", "-fPIC", src, "-o", path("lib.so"), "-Wl,-z,now"])
        lib = path("shlib.c")
        with open(lib, "w") as f:
            f.write(LIB_SECTION)
        build(["gcc", lib, "-o", path("shlib")])
        build(["ar", "rcS", path("archive.a"), path("a.o"), path("a32.o")])
        build(["ar", "rc", path("indexed.a"), path("a.o")])
        hostile_corpus()


class CommandLine(Setup):
    def test_exports_the_demangler_entry_points(self):
        names = subprocess.run(["nm", "-D", "--defined-only", DUMP], stdout=subprocess.PIPE, check=True).stdout.decode()
        exported = {l.split()[-1] for l in names.splitlines() if l.split()[-2] in ("T", "t")}
        self.assertEqual(exported & EXPORTS, EXPORTS)

    def test_version_alone(self):
        self.assertEqual(run("-V"), (0, "", "dump: Tobrel (TBU) Quorvin-ELF (4.0)\n"))

    def test_version_with_a_file_shows_the_usage(self):
        code, _, err = run("-V", path("a.o"))
        # 269 is the usage status; a parent sees it modulo 256.
        self.assertEqual(code, 269 % 256)
        self.assertTrue(err.startswith("dump: Tobrel (TBU) Quorvin-ELF (4.0)\nUsage: "))

    def test_usage_and_help(self):
        code, _, err = run("-x", path("a.o"))
        self.assertEqual(code, 13)
        lines = [l for l in err.splitlines() if not l.endswith("'x'")]
        self.assertEqual(lines[0], "Usage: %s [-agcd:fhn:oprstvCLT:V?] file(s) ..." % DUMP)
        self.assertEqual(len(lines), 18)
        self.assertEqual(lines[1], "\t\t[-a dump archive header of each member of archive]")
        self.assertEqual(lines[17], "\t\t[-V dump version information]")
        code, _, err = run(path("a.o"))
        self.assertEqual((code, err.count("\n")), (13, 1))
        self.assertEqual(run()[0], 13)

    def test_missing_operand_then_the_next(self):
        code, out, err = run("-f", path("missing"), path("a.o"))
        self.assertEqual(code, 0)
        self.assertEqual(err, "%s: %s: No such file or directory\n" % (DUMP, path("missing")))
        self.assertIn("**** ELF HEADER ****", out)

    def test_fifo_operand_cannot_be_read(self):
        fifo = path("fifo")
        if not os.path.exists(fifo):
            os.mkfifo(fifo)
        code, out, err = run("-f", fifo, path("a.o"), timeout=10)
        self.assertEqual(code, 0)
        self.assertEqual(err, "%s: %s: cannot read\n" % (DUMP, fifo))
        self.assertIn("**** ELF HEADER ****", out)

    def test_invalid_file_type(self):
        code, _, err = run("-f", path("a.c"))
        self.assertEqual(code, 0)
        self.assertEqual(err, "%s: %s: invalid file type\n" % (DUMP, path("a.c")))

    def test_archive_members(self):
        _, out, err = run("-f", path("archive.a"))
        self.assertIn("\n%s[a.o]:\n" % path("archive.a"), out)
        self.assertIn("\n%s[a32.o]:\n" % path("archive.a"), out)
        self.assertEqual(out.count("**** ELF HEADER ****"), 2)
        self.assertEqual(err, "")
        _, out, err = run("-a", path("archive.a"))
        self.assertNotIn("ELF HEADER", out)
        self.assertEqual(out.count("***ARCHIVE HEADER***"), 1)
        self.assertEqual(err, "")

    def test_archive_passes_end_without_a_message(self):
        # The end of the member list is no error, whatever the last member's
        # size (an odd size ends in a padding byte) and with or without index.
        with open(path("odd.txt"), "w") as f:
            f.write("x")
        build(["ar", "rc", path("odd.a"), path("a.o"), path("odd.txt")])
        with open(path("empty.a"), "wb") as f:
            f.write(b"!<arch>\n")
        odd_member = "%s: %s[odd.txt]: invalid file type\n" % (DUMP, path("odd.a"))
        cases = [(["-a", "-p"], "indexed.a", ""), (["-g", "-p"], "indexed.a", ""), (["-a", "-g"], "indexed.a", ""),
                 (["-a", "-p"], "archive.a", ""), (["-a", "-v"], "odd.a", ""), (["-a", "-g"], "odd.a", ""),
                 (["-a", "-f"], "odd.a", odd_member), (["-a"], "empty.a", "")]
        for options, name, message in cases:
            code, out, err = run(*(options + [path(name)]))
            where = "%s %s" % (" ".join(options), name)
            self.assertEqual((code, err), (0, message), where)
            if name != "empty.a" and "-a" in options:
                self.assertIn("%s[a.o]:\n" % path(name), out, where)

    def test_section_header_selection(self):
        _, out, err = run("-h", "-n", ".nothing", path("a.o"))
        self.assertIn("SECTION HEADER TABLE", out)
        self.assertEqual(err, "%s: %s: .nothing not found\n" % (DUMP, path("a.o")))
        _, out, _ = run("-h", "-p", "-d", "2,3", path("a.o"))
        self.assertEqual([l.split("\t")[0] for l in out.splitlines() if l.startswith("[")], ["[2]", "[3]"])
        _, out, _ = run("-o", path("a.o"))
        self.assertTrue(out.rstrip().endswith("Align"))

    def test_symbol_selection(self):
        _, out, err = run("-t", "-T", "3,2", path("a.o"))
        self.assertEqual(err, "%s: %s: invalid range, 3,2\n" % (DUMP, path("a.o")))
        _, out, _ = run("-t", "-p", "-T", "5", path("a.o"))
        self.assertEqual(len([l for l in out.splitlines() if l.startswith("[") and "Index" not in l]), 1)
        _, out, err = run("-t", "-n", "compute", path("a.o"))
        rows = [l for l in out.splitlines() if l.startswith("[") and not l.startswith("[Index]")]
        self.assertTrue(len(rows) == 1 and rows[0].endswith("\tcompute"), out)
        _, out, err = run("-t", "-n", "absent", path("a.o"))
        self.assertIn("absent not found", err)
        # Only .dynsym: -t lists nothing, -s -v lists it as symbols.
        stripped = path("stripped.so")
        subprocess.run(["strip", "-o", stripped, path("lib.so")], check=True)
        _, out, _ = run("-t", stripped)
        self.assertNotIn("SYMBOL TABLE", out)
        _, out, _ = run("-s", "-v", "-n", ".dynsym", stripped)
        self.assertIn("\n.dynsym:\n", out)
        self.assertIn("compute", out)

    def test_relocation_filters(self):
        _, out, _ = run("-r", "-p", "-d", "3", path("a.o"))
        rows = [l.split() for l in out.splitlines() if l.startswith("0x")]
        self.assertTrue(rows and all(r[1] == "3" for r in rows), out)
        _, out, err = run("-r", path("a32-relnolink"))
        self.assertRegex(err, r"invalid sh_link field: section #: \d+ sh_link: 0\n")

    def test_contents(self):
        _, out, err = run("-s", "-n", ".bss", path("a.o"))
        self.assertEqual(err, "")
        self.assertNotIn(".bss:", out)
        _, out, _ = run("-s", "-v", path("a.o"))
        self.assertIn("SYMBOL TABLE INFORMATION", out)
        self.assertIn("STRING TABLE INFORMATION", out)
        self.assertIn("RELOCATION INFORMATION", out)
        self.assertIn("\n.text:\n", out)

    def test_string_listing(self):
        _, out, _ = run("-c", path("a.o"))
        self.assertIn("   <0>  \t\n   <1>  \t", out)

    def test_static_shared_libraries(self):
        _, out, err = run("-L", path("shlib-ok"))
        self.assertIn("**** STATIC SHARED LIBRARY INFORMATION ****", out)
        self.assertIn("\t/shlib/libfoo_s\n", out)
        _, out, err = run("-L", "-p", path("shlib"))
        self.assertNotIn("STATIC SHARED", out)

    def test_dynamic_flags(self):
        _, out, _ = run("-L", "-v", path("lib.so"))
        self.assertIn("FLAGS           BIND_NOW", out)
        self.assertIn("FLAGS_1         NOW", out)


class HostileFiles(Setup):
    OPTION_SETS = (["-a", "-g"], ["-f", "-o", "-h"], ["-t", "-C"], ["-c"], ["-r"], ["-r", "-v"], ["-L", "-v"],
                   ["-s"], ["-s", "-v"], ["-t", "-T", "1,3"], ["-r", "-n", ".rela.text", "-d", "1,2"])

    def test_corpus_gives_messages_and_no_crash(self):
        for name in hostile_corpus():
            for options in self.OPTION_SETS:
                code, out, err = run(*(options + [path(name)]))
                where = "%s %s" % (name, " ".join(options))
                self.assertEqual(code, 0, where + "\n" + err)
                self.assertNotIn("Sanitizer", err, where)
                self.assertNotIn("runtime error", err, where)

    def test_expected_messages(self):
        hostile_corpus()
        self.assertIn("could not get symbol table", run("-r", path("a-reltotext"))[2])
        self.assertIn("invalid symbol table offset", run("-r", path("a-badsymidx"))[2])
        code, out, err = run("-t", "-p", path("a-badnames"))
        self.assertEqual(code, 0)
        # An index with more entries than names (found by the fuzz target).
        damaged = path("damaged.a")
        code, out, err = run("-g", damaged)
        self.assertEqual(code, 0)
        self.assertTrue(err.startswith("%s: %s: damaged archive symbol table\n" % (DUMP, damaged)), err)
        self.assertIn("compute", run("-g", path("indexed.a"))[1])
        _, out, err = run("-L", path("shlib-bad"))
        self.assertNotIn("libfoo", out)
        # libelf counts no program headers that do not fit the file.
        self.assertEqual(run("-o", "-p", path("lib-phnum"))[:2], (0, "\n%s:\n" % path("lib-phnum")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
