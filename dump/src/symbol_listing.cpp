// The dumper's symbol table listing (-t, -T range, -n name, -C demangled)
// and string table listing (-c).  Symbol counts come from libelf's size of
// one symbol record of the file's class, never from the section's own entry
// size, which a damaged file may give as 0.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dump/demangle/demangle.h"
#include "dump/src/dumper.h"
#include "dump/src/words.h"

namespace dumper {
namespace {

using ull = unsigned long long;

// Words for -v. A type missing here is printed as its number. Type 13, the SPARC register symbol,
// also changes how print_row shows the value.
const Word kSymbolType[] = {{0, "NOTY"}, {1, "OBJT"}, {2, "FUNC"}, {3, "SECT"}, {4, "FILE"}, {13, "REGI"}};
const Word kBinding[] = {{0, "LOCL"}, {1, "GLOB"}, {2, "WEAK"}};
// Reserved section indexes. An ordinary index such as 7 finds no word and is printed in decimal.
const Word kSectionIndex[] = {{0, "UNDEF"}, {0xfff1, "ABS"}, {0xfff2, "COMMON"}};
const Word kRegister[] = {{2, "REG_G2"}, {3, "REG_G3"}};

// The Value and Size widths must agree with print_row, where the value takes 14 or 10 columns
// after a two-character 0x, making the 16 or 12 used here.
void heading(const ElfView& view) {
  if (view.run->opt.no_headings) return;
  std::printf("\n              ***** SYMBOL TABLE INFORMATION *****\n");
  std::printf("[Index]  %-*s%-*sType\tBind\tOther\tShndx\tName", view.is64 ? 16 : 12, "Value", view.is64 ? 13 : 9,
              "Size");
}

// A name offset of 0 means the symbol has no name. Other offsets are looked up in the string table
// that the symbol table's sh_link names.
const char* symbol_name(const ElfView& view, const Section& symtab, const GElf_Sym& sym) {
  if (sym.st_name == 0) return "";
  return view.string_at(symtab.shdr.sh_link, sym.st_name);
}

void print_row(const ElfView& view, const Section& symtab, const GElf_Sym& sym, size_t i) {
  const Options& o = view.run->opt;
  const int value_width = view.is64 ? 14 : 10;
  const int size_width = view.is64 ? 13 : 9;
  const unsigned type = GELF_ST_TYPE(sym.st_info);
  const unsigned bind = GELF_ST_BIND(sym.st_info);
  std::printf("[%zu]\t ", i);
  // For a register symbol the value is a register number: 2 prints as REG_G2. A number without a
  // word falls back to hexadecimal.
  const char* reg = o.verbose && type == 13 ? word_for(kRegister, sym.st_value) : nullptr;
  if (reg)
    std::printf("%-*s", view.is64 ? 16 : 12, reg);
  else
    std::printf("0x%-*llx", value_width, static_cast<ull>(sym.st_value));
  std::printf("%-*lld", size_width, static_cast<long long>(sym.st_size));
  if (o.verbose) {
    if (const char* w = word_for(kSymbolType, type))
      std::printf("%s\t", w);
    else
      std::printf("%d\t", type);
    if (const char* w = word_for(kBinding, bind))
      std::printf("%s", w);
    else
      std::printf("%d", bind);
    std::printf("\t  %d\t", sym.st_other);
    if (const char* w = word_for(kSectionIndex, sym.st_shndx))
      std::printf("%s", w);
    else
      std::printf("%d", sym.st_shndx);
    std::printf("\t");
  } else {
    std::printf("%d\t\t%d\t%d\t%#x\t", type, bind, sym.st_other, sym.st_shndx);
  }
  const char* name = symbol_name(view, symtab, sym);
  std::printf("%s\n", o.demangle ? demangled_name(name) : name);
}

}  // namespace

// Returns either the name passed in or text in one static buffer, which the next name that
// demangles replaces. Callers must not free the result or keep it across calls, and two threads
// must not call this at once.
const char* demangled_name(const char* name) {
  static char* text = nullptr;
  const char* d = vorg_demangle(name);
  if (d == name || std::strcmp(d, name) == 0) return name;
  // The 4 covers the tab, the two brackets and the terminator: foo(int) and foo__Fi need 8 + 7 + 4
  // = 19 bytes.
  size_t size = std::strlen(d) + std::strlen(name) + 4;
  char* next = static_cast<char*>(std::malloc(size));
  if (!next) return name;
  std::snprintf(next, size, "%s\t[%s]", d, name);
  // The old text is released only once the new one is written, so a name that is itself an earlier
  // result can still be read while it is formatted.
  std::free(text);
  text = next;
  return text;
}

void dump_symbols(ElfView& view, const Section* symtab) {
  Run& run = *view.run;
  const Options& o = run.opt;
  if (!symtab) {
    message(run, "%s: could not get symbol table\n", view.file);
    return;
  }
  Elf_Data* data = elf_getdata(symtab->scn, nullptr);
  size_t entry = gelf_fsize(view.elf, ELF_T_SYM, 1, EV_CURRENT);
  if (!data || data->d_size == 0 || entry == 0) {
    std::printf("\n%s:\n", symtab->name);
    std::printf("No symbol table data\n");
    return;
  }
  const long n = static_cast<long>(data->d_size / entry);
  GElf_Sym sym;
  // A range takes precedence over a name; the name search runs only without one.
  if (o.n_name && o.symbols && !o.symbol_range.given) {
    bool found = false;
    // Index 0 is the null symbol that ELF reserves, so the search starts at 1. It does not stop at
    // a match, since several symbols may share a name, and each match gets its own heading.
    for (long i = 1; i < n; ++i) {
      if (!gelf_getsym(data, static_cast<int>(i), &sym)) break;
      if (std::strcmp(symbol_name(view, *symtab, sym), o.n_name) != 0) continue;
      found = true;
      heading(view);
      std::printf("\n%s:\n", symtab->name);
      print_row(view, *symtab, sym, static_cast<size_t>(i));
    }
    if (!found) message(run, "%s: %s not found\n", view.file, o.n_name);
    return;
  }
  // By default every symbol but the null one is listed: for n = 10, nine rows from index 1.
  long first = 1, count = n - 1;
  if (o.symbol_range.given) {
    // A negative count means the range was refused and already reported. A low equal to n passes
    // the check although the last index is n - 1, so the loop below also needs its own i < n test.
    count = check_range(run, view.file, run.opt.symbol_range, n);
    if (count < 0) return;
    first = o.symbol_range.low;
  }
  heading(view);
  std::printf("\n%s:\n", symtab->name);
  for (long i = first; i < first + count && i < n; ++i) {
    if (!gelf_getsym(data, static_cast<int>(i), &sym)) break;
    print_row(view, *symtab, sym, static_cast<size_t>(i));
  }
}

void dump_strings(ElfView& view, const Section* const* sections, size_t count) {
  const Options& o = view.run->opt;
  if (!o.no_headings) std::printf("\n     **** STRING TABLE INFORMATION ****\n");
  for (size_t k = 0; k < count; ++k) {
    const Section& s = *sections[k];
    if (s.shdr.sh_type != SHT_STRTAB) continue;
    if (!o.no_headings) {
      std::printf("\n%s:\n", s.name);
      std::printf("   <offset>  \tName\n");
    }
    Elf_Data* data = elf_getdata(s.scn, nullptr);
    if (!data || !data->d_buf || data->d_size == 0) continue;
    const unsigned char* bytes = static_cast<const unsigned char*>(data->d_buf);
    // The loop labels a string when it meets the byte after a terminator, so the string at offset
    // 0 has to be labelled here.
    std::printf("   <%d>  \t", 0);
    for (size_t i = 0; i < data->d_size; ++i) {
      // For the bytes NUL, a, b, NUL, c, NUL the labels are 0, 1 and 4. Waiting for the next byte
      // keeps the last terminator from producing a label with no string behind it.
      if (i > 0 && bytes[i - 1] == 0) std::printf("   <%zu>  \t", i);
      if (bytes[i])
        std::putchar(bytes[i]);
      else
        std::putchar('\n');
    }
  }
  std::printf("\n");
}

}  // namespace dumper
