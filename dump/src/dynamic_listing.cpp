// The dumper's dynamic-section listing (-L) with the records of static
// shared libraries (".lib" sections), and the section-contents listing
// (-s), which dumps bytes or, under -v, hands each section to the listing
// of its type.
#include <cstdio>
#include <cstring>

#include "dump/src/dumper.h"
#include "dump/src/words.h"

namespace dumper {
namespace {

using ull = unsigned long long;

// Selects how print_entry prints a tag's value. The switch there has no default, so a new
// enumerator without a case would show only the tag name.
enum class Value { kHex, kString, kIgnored, kDeprecated, kFlags, kFeature, kPosFlag, kFlags1 };

struct Tag {
  uint64_t tag;
  const char* name;
  Value value;
};

const Tag kTags[] = {
    {1, "NEEDED", Value::kString},          {2, "PLTSZ", Value::kHex},
    {3, "PLTGOT", Value::kHex},             {4, "HASH", Value::kHex},
    {5, "STRTAB", Value::kHex},             {6, "SYMTAB", Value::kHex},
    {7, "RELA", Value::kHex},               {8, "RELASZ", Value::kHex},
    {9, "RELAENT", Value::kHex},            {10, "STRSZ", Value::kHex},
    {11, "SYMENT", Value::kHex},            {12, "INIT", Value::kHex},
    {13, "FINI", Value::kHex},              {14, "SONAME", Value::kString},
    {15, "RPATH", Value::kString},          {16, "SYMB", Value::kIgnored},
    {17, "REL", Value::kHex},               {18, "RELSZ", Value::kHex},
    {19, "RELENT", Value::kHex},            {20, "PLTREL", Value::kHex},
    {21, "DEBUG", Value::kHex},             {22, "TEXTREL", Value::kHex},
    {23, "JMPREL", Value::kHex},            {24, "BIND_NOW", Value::kHex},
    {25, "INIT_ARRAY", Value::kHex},        {26, "FINI_ARRAY", Value::kHex},
    {27, "INIT_ARRAYSZ", Value::kHex},      {28, "FINI_ARRAYSZ", Value::kHex},
    {29, "RUNPATH", Value::kString},        {30, "FLAGS", Value::kFlags},
    {32, "PRINIT_ARRAY", Value::kHex},      {33, "PRINIT_ARRAYSZ", Value::kHex},
    {0x7000001, "REGISTER", Value::kDeprecated},
    {0x6ffffdf8, "CHECKSUM", Value::kHex},  {0x6ffffdf9, "PLTPADSZ", Value::kHex},
    {0x6ffffdfa, "MOVEENT", Value::kHex},   {0x6ffffdfb, "MOVESZ", Value::kHex},
    {0x6ffffdfc, "FEATURE_1", Value::kFeature}, {0x6ffffdfd, "POSFLAG_1", Value::kPosFlag},
    {0x6ffffdfe, "SYMINSZ", Value::kHex},   {0x6ffffdff, "SYMINENT", Value::kHex},
    {0x6ffffefa, "CONFIG", Value::kString}, {0x6ffffefb, "DEPAUDIT", Value::kString},
    {0x6ffffefc, "AUDIT", Value::kString},  {0x6ffffefd, "PLTPAD", Value::kHex},
    {0x6ffffefe, "MOVETAB", Value::kHex},   {0x6ffffeff, "SYMINFO", Value::kHex},
    {0x6ffffff9, "RELACOUNT", Value::kHex}, {0x6ffffffa, "RELCOUNT", Value::kHex},
    {0x6ffffffb, "FLAGS_1", Value::kFlags1}, {0x6ffffffc, "VERDEF", Value::kHex},
    {0x6ffffffd, "VERDEFNUM", Value::kHex}, {0x6ffffffe, "VERNEED", Value::kHex},
    {0x6fffffff, "VERNEEDNUM", Value::kHex}, {0x70000001, "REGISTER", Value::kHex},
    {0x7ffffffd, "AUXILIARY", Value::kString}, {0x7ffffffe, "USED", Value::kString},
    {0x7fffffff, "FILTER", Value::kString},
};

// Each word ends in a blank because print_bits writes the set ones side by side: 0x9 comes out as
// ORIGIN BIND_NOW.
const Word kFlags[] = {{0x1, "ORIGIN "}, {0x2, "SYMBOLIC "}, {0x4, "TEXTREL "}, {0x8, "BIND_NOW "}};
const Word kFeature[] = {{0x1, "PARINIT "}, {0x2, "CONFEXP "}};
const Word kPosFlag[] = {{0x1, "LAZYLOAD "}, {0x2, "GROUPPERM "}};
const Word kFlags1[] = {
    {0x1, "NOW "},          {0x2, "GLOBAL "},     {0x4, "GROUP "},        {0x8, "NODELETE "},
    {0x10, "LOADFLTR "},    {0x20, "INITFIRST "}, {0x40, "NOOPEN "},      {0x80, "ORIGIN "},
    {0x100, "DIRECT "},     {0x200, "TRANS "},    {0x400, "INTERPOSE "},  {0x800, "NODEFLIB "},
    {0x1000, "NODUMP "},    {0x2000, "CONFALT "}, {0x4000, "ENDFILTEE "}, {0x8000, "DISPRELDONE "},
    {0x10000, "DISPRELPND "},
};

// Names the set bits of a value under -v. Bits the table lacks are left out once a known bit has
// printed: with kFlags, 0x11 gives just ORIGIN, while 0x10 matches no row and prints as 0x10.
template <size_t N>
void print_bits(const Word (&table)[N], uint64_t value, bool verbose) {
  bool any = false;
  if (verbose) {
    for (const Word& w : table) {
      if (value & w.value) {
        std::fputs(w.word, stdout);
        any = true;
      }
    }
  }
  if (!any) std::printf("%#llx", static_cast<ull>(value));
}

void print_entry(const ElfView& view, const Section& dyn, const GElf_Dyn& d) {
  const bool v = view.run->opt.verbose;
  const Tag* tag = nullptr;
  for (const Tag& t : kTags)
    if (t.tag == static_cast<uint64_t>(d.d_tag)) tag = &t;
  if (!tag) {
    std::printf("%lld", static_cast<long long>(d.d_tag));
    return;
  }
  std::printf("%-15.15s ", tag->name);
  const uint64_t value = d.d_un.d_val;
  switch (tag->value) {
    case Value::kString: {
      // For a string tag the value is an offset into the string table that the section's sh_link
      // names. The lookup is made only under -v; an empty result, from a missing string or without
      // -v, falls back to the offset in hex.
      const char* s = v ? view.string_at(dyn.shdr.sh_link, value) : "";
      if (*s)
        std::printf("%s", s);
      else
        std::printf("%#llx", static_cast<ull>(value));
      break;
    }
    case Value::kIgnored: std::printf("(ignored)"); break;
    case Value::kDeprecated: std::printf("%#llx  (deprecated value)", static_cast<ull>(value)); break;
    case Value::kFlags: print_bits(kFlags, value, v); break;
    case Value::kFeature: print_bits(kFeature, value, v); break;
    case Value::kPosFlag: print_bits(kPosFlag, value, v); break;
    case Value::kFlags1: print_bits(kFlags1, value, v); break;
    case Value::kHex: std::printf("%#llx", static_cast<ull>(value)); break;
  }
}

// Tells whether a program header of type PT_SHLIB exists, which dump_dynamic requires before it
// looks for .lib sections. Unreadable program headers count as none.
bool has_shlib_segment(Elf* elf) {
  size_t n = 0;
  if (elf_getphdrnum(elf, &n) != 0) return false;
  for (size_t i = 0; i < n; ++i) {
    GElf_Phdr p;
    if (gelf_getphdr(elf, static_cast<int>(i), &p) && p.p_type == PT_SHLIB) return true;
  }
  return false;
}

// A 4-byte word of a .lib record in the file's byte order.
uint32_t word_at(const unsigned char* p, bool msb) {
  // Each byte is widened to uint32_t before the shift, since a plain unsigned char would become
  // int and a first byte of 0x80 or more would not fit after << 24. Bytes 00 00 00 05 give 5 when
  // msb is set and 0x05000000 otherwise.
  return msb ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
             : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
}

// Records: word 0 the length in words, word 1 the word offset of the path;
// the path runs to the end of the record.  Every length and offset is
// checked against the record and the section; paths longer than the
// 1024-byte buffer are cut there.
void print_lib_records(const ElfView& view, const Section& s) {
  Elf_Data* data = elf_rawdata(s.scn, nullptr);
  if (!data || !data->d_buf) return;
  const unsigned char* bytes = static_cast<const unsigned char*>(data->d_buf);
  const size_t size = data->d_size;
  const bool msb = view.ehdr.e_ident[EI_DATA] == ELFDATA2MSB;
  size_t pos = 0;
  // A record needs at least its two header words. pos never passes size, because the check below
  // limits words to what is left, so the subtraction cannot wrap.
  while (size - pos >= 8) {
    const uint64_t words = word_at(bytes + pos, msb);
    const uint64_t path_word = word_at(bytes + pos + 4, msb);
    // A zero length would keep pos in place forever, and a path offset below 2 would point into
    // the two header words. With words 5 and path_word 2 the path is the 12 bytes from byte 8, and
    // the next record starts at byte 20.
    if (words == 0 || words > (size - pos) / 4 || path_word >= words || path_word < 2) break;
    const unsigned char* path = bytes + pos + path_word * 4;
    size_t len = static_cast<size_t>((words - path_word) * 4);
    char buffer[1024];
    if (len > sizeof buffer - 1) len = sizeof buffer - 1;
    std::memcpy(buffer, path, len);
    // The path may fill its record with no NUL, so one is added; where the record is padded with
    // NULs, %s stops at the first.
    buffer[len] = '\0';
    std::printf("%s\n", buffer);
    pos += static_cast<size_t>(words * 4);
  }
}

// Prints 12 pairs, that is 24 bytes, to a row. A section of 26 bytes gives one full row and a
// second with 2 bytes; missing or empty data gives just a tab and a newline.
void byte_dump(const Elf_Data* data) {
  std::printf("\t");
  if (data && data->d_buf) {
    const unsigned char* b = static_cast<const unsigned char*>(data->d_buf);
    size_t i = 0, pairs = 0;
    for (; i + 1 < data->d_size; i += 2) {
      std::printf("%.2x %.2x ", b[i], b[i + 1]);
      if (++pairs % 12 == 0) std::printf("\n\t");
    }
    if (i < data->d_size) std::printf("%.2x", b[i]);
  }
  std::printf("\n");
}

void print_contents(ElfView& view, const Section& s) {
  const bool v = view.run->opt.verbose;
  if (s.shdr.sh_type == SHT_NOBITS) return;
  const Section* one[] = {&s};
  if (v) {
    switch (s.shdr.sh_type) {
      case SHT_SYMTAB:
      case SHT_DYNSYM: dump_symbols(view, &s); return;
      case SHT_STRTAB: dump_strings(view, one, 1); return;
      case SHT_RELA:
      case SHT_REL: dump_relocations(view, one, 1); return;
      case SHT_DYNAMIC: dump_dynamic(view, one, 1); return;
      default: break;
    }
  }
  // Under -v libelf's converted data is dumped, otherwise the bytes as stored, so the two dumps
  // can differ for a file of the other byte order.
  Elf_Data* data = v ? elf_getdata(s.scn, nullptr) : elf_rawdata(s.scn, nullptr);
  std::printf("\n%s:\n", s.name);
  byte_dump(data);
}

}  // namespace

// Makes two passes over the list: the SHT_DYNAMIC sections first, then the .lib sections if the
// file has a PT_SHLIB segment.
void dump_dynamic(ElfView& view, const Section* const* sections, size_t count) {
  const Run& run = *view.run;
  const Options& o = run.opt;
  if (!o.no_headings) std::printf("\n  **** DYNAMIC SECTION INFORMATION ****\n");
  // Not reset per section: after a section of 3 entries the next one starts at [4].
  int counter = 1;
  const size_t entry = gelf_fsize(view.elf, ELF_T_DYN, 1, EV_CURRENT);
  for (size_t k = 0; k < count; ++k) {
    const Section& s = *sections[k];
    if (s.shdr.sh_type != SHT_DYNAMIC) continue;
    if (!o.no_headings) {
      std::printf("%s:\n", s.name);
      std::printf("[INDEX]\tTag         Value\n");
    }
    Elf_Data* data = elf_getdata(s.scn, nullptr);
    // A zero entry size means gelf_fsize failed and would divide by zero below. The return also
    // gives up the remaining sections and the .lib pass.
    if (!data || !data->d_buf || entry == 0) {
      message(run, "%s: no data in %s section\n", view.file, s.name);
      return;
    }
    const size_t n = data->d_size / entry;
    for (size_t i = 0; i < n; ++i) {
      GElf_Dyn d;
      // DT_NULL ends the dynamic array, so spare entries after it are not listed.
      if (!gelf_getdyn(data, static_cast<int>(i), &d) || d.d_tag == DT_NULL) break;
      std::printf("[%d]\t", counter++);
      print_entry(view, s, d);
      std::printf("\n");
    }
  }
  if (!has_shlib_segment(view.elf)) return;
  for (size_t k = 0; k < count; ++k) {
    const Section& s = *sections[k];
    if (std::strcmp(s.name, ".lib") != 0) continue;
    std::printf("\n  **** STATIC SHARED LIBRARY INFORMATION ****\n");
    std::printf("\n%s:\n", view.file);
    std::printf("\t");
    print_lib_records(view, s);
  }
}

// -n and -d select independently, so a section that both name is handed to print_contents twice;
// with neither, all sections are.
void dump_contents(ElfView& view) {
  Run& run = *view.run;
  const Options& o = run.opt;
  if (o.n_name) {
    bool found = false;
    for (const Section& s : view.sections) {
      if (std::strcmp(s.name, o.n_name) != 0) continue;
      found = true;
      print_contents(view, s);
    }
    if (!found) message(run, "%s: %s not found\n", view.file, o.n_name);
    std::printf("\n");
  }
  if (o.sections.given) {
    // Numbers in -d count from 1, as by_index does: 3,5 gives k = 3 and prints sections 3, 4 and
    // 5. A rejected range gives -1 and the loop does not run.
    long k = check_range(run, view.file, run.opt.sections, static_cast<long>(view.sections.size()));
    for (long i = 0; i < k; ++i)
      if (const Section* s = view.by_index(static_cast<size_t>(o.sections.low + i))) print_contents(view, *s);
    std::printf("\n");
  }
  if (!o.n_name && !o.sections.given) {
    for (const Section& s : view.sections) print_contents(view, s);
    std::printf("\n");
  }
}

}  // namespace dumper
