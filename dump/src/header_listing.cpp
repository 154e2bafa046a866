// The dumper's header listings: the ELF header (-f), the program headers
// (-o) and the section headers (-h), read through libelf's class-independent
// records, so 64-bit values print with 64-bit conversions in both classes.
#include <cstdio>
#include <cstring>

#include "dump/src/dumper.h"
#include "dump/src/words.h"

namespace dumper {
namespace {

using ull = unsigned long long;

const Word kClass[] = {{0, "None"}, {1, "32-bit"}, {2, "64-bit"}};
const Word kData[] = {{0, "None   "}, {1, "2LSB   "}, {2, "2MSB   "}};
const Word kType[] = {{0, "None"}, {1, "Reloc"}, {2, "Exec"}, {3, "Dyn"}, {4, "Core"}};
const Word kMachine[] = {
    {0, "No mach"},  {1, "WE32100"},   {2, "SPARC"},  {3, "80386"},         {4, "68000"},   {5, "88000"},
    {6, "80486"},    {7, "i860"},      {8, "RS3000_BE"}, {10, "RS3000_LE"}, {11, "RS6000"}, {15, "PA_RISC"},
    {16, "nCUBE"},   {17, "VPP500"},   {18, "SPARC32PLUS"}, {20, "PowerPC"}, {43, "SPARCV9"}, {50, "IA64"},
};
// These words carry their own newline because Version is the last column of its row; the numeric
// fallback in read_elf_header adds one itself.
const Word kVersion[] = {{0, "Invalid\n"}, {1, "Current\n"}};
const Word kSegmentType[] = {{0, "NULL"}, {1, "LOAD"}, {2, "DYN"},   {3, "INTERP"},
                             {4, "NOTE"}, {5, "SHLIB"}, {6, "PHDR"}};
// One row for each combination of the three permission bits, not one per bit: 5 is 4 + 1 and
// prints r-x.
const Word kSegmentFlags[] = {{0, "---"}, {1, "--x"}, {2, "-w-"}, {3, "-wx"},
                              {4, "r--"}, {5, "r-x"}, {6, "rw-"}, {7, "rwx"}};
// Words are four characters wide, with a blank filling up REL, because print_section_row prints
// them without a field width.
const Word kSectionType[] = {
    {0, "NULL"},          {1, "PBIT"},          {2, "SYMT"},          {3, "STRT"},         {4, "RELA"},
    {5, "HASH"},          {6, "DYNM"},          {7, "NOTE"},          {8, "NOBI"},         {9, "REL "},
    {10, "SHLB"},         {11, "DYNS"},         {0x6ffffffb, "COMD"}, {0x6ffffffc, "SYMI"}, {0x6ffffffd, "VERD"},
    {0x6ffffffe, "VERN"}, {0x6fffffff, "VERS"}, {0x80000000, "LUSR"}, {0xffffffff, "HUSR"},
};

// Writes one left-aligned column: the word, or the number itself when the lookup found none, so
// that unknown values still show. The width is a minimum; longer text is not cut.
void print_word(const char* word, int width, long long number) {
  if (word)
    std::printf("%-*s", width, word);
  else
    std::printf("%-*lld", width, number);
}

// Prints a section as two lines that match the two heading lines of dump_section_headers. -v
// changes only the type and flags columns.
void print_section_row(const ElfView& view, const Section& s, size_t index) {
  const bool v = view.run->opt.verbose;
  const int w = view.is64 ? 15 : 13;
  const GElf_Shdr& h = s.shdr;
  std::printf("[%zu]\t", index);
  if (v) {
    const char* type = word_for(kSectionType, h.sh_type);
    if (type)
      std::printf("%s", type);
    else
      std::printf("%u", static_cast<unsigned>(h.sh_type));
    std::printf("    %s%s%s%s%s\t", (h.sh_flags & 0x1) ? "W" : "-", (h.sh_flags & 0x2) ? "A" : "-",
                (h.sh_flags & 0x4) ? "I" : "-", (h.sh_flags & 0x40000000) ? "O" : "",
                (h.sh_flags & 0x80000000) ? "E" : "");
  } else {
    std::printf("%u\t%llu\t", static_cast<unsigned>(h.sh_type), static_cast<ull>(h.sh_flags));
  }
  // Each * takes its width from the argument before the value, so w is repeated for each padded
  // column. The # adds 0x except for zero, which prints as 0.
  std::printf("%-#*llx%-#*llx%-#*llx%s%s\n", w, static_cast<ull>(h.sh_addr), w, static_cast<ull>(h.sh_offset), w,
              static_cast<ull>(h.sh_size), view.is64 ? " " : "\t", s.name);
  std::printf("\t%u\t%u\t%-#*llx%-#*llx\n\n", static_cast<unsigned>(h.sh_link), static_cast<unsigned>(h.sh_info), w,
              static_cast<ull>(h.sh_addralign), w, static_cast<ull>(h.sh_entsize));
}

}  // namespace

// Fills view.ehdr and view.is64 even without -f, because the other header listings take column
// widths from is64 and print_lib_records takes the byte order from ehdr. It must therefore run
// before them; false means the message is already printed.
bool read_elf_header(ElfView& view) {
  const Run& run = *view.run;
  if (!gelf_getehdr(view.elf, &view.ehdr)) {
    libelf_message(run, view.file);
    return false;
  }
  view.is64 = view.ehdr.e_ident[EI_CLASS] == ELFCLASS64;
  if (!run.opt.elf_header) return true;
  const GElf_Ehdr& e = view.ehdr;
  const int w = view.is64 ? 17 : 13;
  if (!run.opt.no_headings) {
    std::printf("\n                    **** ELF HEADER ****\n");
    std::printf("%-*s%-11s%-*sMachine     Version\n", w, "Class", "Data", w, "Type");
    std::printf("%-*s%-11s%-*sFlags       Ehsize\n", w, "Entry", "Phoff", w, "Shoff");
    std::printf("%-*s%-11s%-*sShnum       Shstrndx\n\n", w, "Phentsize", "Phnum", w, "Shentsz");
  }
  // Only this row has words under -v; the two rows below are numeric in both modes.
  if (run.opt.verbose) {
    print_word(word_for(kClass, e.e_ident[EI_CLASS]), w, e.e_ident[EI_CLASS]);
    print_word(word_for(kData, e.e_ident[EI_DATA]), 11, e.e_ident[EI_DATA]);
    print_word(word_for(kType, e.e_type), w, e.e_type);
    print_word(word_for(kMachine, e.e_machine), 12, e.e_machine);
    if (const char* version = word_for(kVersion, e.e_version))
      std::printf("%s", version);
    else
      std::printf("%d\n", static_cast<int>(e.e_version));
  } else {
    std::printf("%-*d%-11d%-*d%-12d%d\n", w, e.e_ident[EI_CLASS], e.e_ident[EI_DATA], w, e.e_type, e.e_machine,
                static_cast<int>(e.e_version));
  }
  std::printf("%-#*llx%-#11llx%-#*llx%-#12x%#x\n", w, static_cast<ull>(e.e_entry), static_cast<ull>(e.e_phoff), w,
              static_cast<ull>(e.e_shoff), static_cast<unsigned>(e.e_flags), static_cast<unsigned>(e.e_ehsize));
  // Sizes are hexadecimal and counts decimal here: nine program headers of 56 bytes print as 0x38
  // and 9.
  std::printf("%-#*x%-11u%-#*x%-12u%u\n\n", w, static_cast<unsigned>(e.e_phentsize), static_cast<unsigned>(e.e_phnum),
              w, static_cast<unsigned>(e.e_shentsize), static_cast<unsigned>(e.e_shnum),
              static_cast<unsigned>(e.e_shstrndx));
  return true;
}

// count comes from the caller. The headings print before it is tested, so a file with no program
// headers still shows them unless -p is given.
void dump_exec_header(ElfView& view, size_t count) {
  const Run& run = *view.run;
  const int w = view.is64 ? 16 : 12;
  if (!run.opt.no_headings) {
    std::printf(" ***** PROGRAM EXECUTION HEADER *****\n");
    std::printf("%-*s%-*s%-*s%s\n", w, "Type", w, "Offset", w, "Vaddr", "Paddr");
    std::printf("%-*s%-*s%-*s%s\n\n", w, "Filesz", w, "Memsz", w, "Flags", "Align");
  }
  GElf_Ehdr ehdr;
  if (!gelf_getehdr(view.elf, &ehdr) || count == 0) return;
  for (size_t i = 0; i < count; ++i) {
    GElf_Phdr p;
    // A header that cannot be read ends the listing; rows already printed stay.
    if (!gelf_getphdr(view.elf, static_cast<int>(i), &p)) {
      message(run, "%s: premature EOF on program exec header\n", view.file);
      return;
    }
    if (!run.opt.verbose) {
      std::printf("%-*d%-#*llx%-#*llx%-#*llx\n%-#*llx%-#*llx%-*u%-#*llx\n\n", w, static_cast<int>(p.p_type), w,
                  static_cast<ull>(p.p_offset), w, static_cast<ull>(p.p_vaddr), w, static_cast<ull>(p.p_paddr), w,
                  static_cast<ull>(p.p_filesz), w, static_cast<ull>(p.p_memsz), w, static_cast<unsigned>(p.p_flags),
                  w, static_cast<ull>(p.p_align));
      continue;
    }
    // A type without a word prints in decimal: PT_GNU_STACK, 0x6474e551, comes out as 1685382481.
    print_word(word_for(kSegmentType, p.p_type), w, static_cast<int>(p.p_type));
    std::printf("%-#*llx%-#*llx%-#*llx\n%-#*llx%-#*llx", w, static_cast<ull>(p.p_offset), w,
                static_cast<ull>(p.p_vaddr), w, static_cast<ull>(p.p_paddr), w, static_cast<ull>(p.p_filesz), w,
                static_cast<ull>(p.p_memsz));
    print_word(word_for(kSegmentFlags, p.p_flags), w, static_cast<int>(p.p_flags));
    std::printf("%-#*llx\n\n", w, static_cast<ull>(p.p_align));
  }
}

// Selects sections as dump_contents does: -n prints all sections of that name, -d a range, and
// both may apply; without either, all rows are printed.
void dump_section_headers(ElfView& view) {
  Run& run = *view.run;
  const Options& o = run.opt;
  if (!o.no_headings) {
    // Each padded heading but the last is followed by a blank, so 14 and 12 here match the widths
    // 15 and 13 in print_section_row.
    const int w = view.is64 ? 14 : 12;
    std::printf("\n\t   **** SECTION HEADER TABLE ****\n");
    std::printf("[No]\tType\tFlags\t%-*s %-*s %-*s%sName\n", w, "Addr", w, "Offset", w, "Size",
                view.is64 ? "  " : "\t");
    std::printf("\tLink\tInfo\t%-*s Entsize\n\n", w, "Adralgn");
  }
  const long count = static_cast<long>(view.sections.size());
  if (o.n_name) {
    bool found = false;
    for (const Section& s : view.sections) {
      if (std::strcmp(s.name, o.n_name) != 0) continue;
      found = true;
      print_section_row(view, s, s.index);
    }
    if (!found) message(run, "%s: %s not found\n", view.file, o.n_name);
  }
  if (o.sections.given) {
    // check_range gives -1 after a message, and then no row prints; -d 2 gives 1 and prints
    // section 2 alone.
    long k = check_range(run, view.file, run.opt.sections, count);
    for (long i = 0; i < k; ++i) {
      const Section* s = view.by_index(static_cast<size_t>(o.sections.low + i));
      if (s) print_section_row(view, *s, s->index);
    }
  }
  if (!o.n_name && !o.sections.given)
    for (const Section& s : view.sections) print_section_row(view, s, s.index);
}

}  // namespace dumper
