// The dumper's relocation listing (-r, with the section filter -n and the
// symbol-index filter -d).  Each relocation section is read with the symbol
// table its sh_link names; entry counts come from libelf's record sizes.
#include <cstdio>
#include <cstring>

#include "dump/src/dumper.h"

namespace dumper {
namespace {

using ull = unsigned long long;

// Everything one pass over a relocation section needs. The references and pointers are borrowed:
// dump_relocations builds one on its stack for a section, and the view, both sections and libelf's
// data must stay alive while entries runs.
struct RelocSection {
  ElfView& view;
  const Section& sec;
  const Section& symtab;
  Elf_Data* relocs;
  Elf_Data* syms;
  bool rela;
};

// The offset and symbol columns repeat the widths that entries uses for its rows (16 or 12, then
// 22 for RELA or 20 for REL), so a width changed here must change there too.
void section_heading(const ElfView& view, bool rela, int type_width) {
  const int ow = view.is64 ? 16 : 12;
  if (rela)
    std::printf("%-*s%-*s%-*s%s\n\n", ow, "Offset", 22, "Symndx", type_width, "Type", "Addend");
  else
    std::printf("%-*s%-*s%s\n\n", ow, "Offset", 20, "Symndx", "Type");
}

// One pass over the entries; named restricts it to the -n section.
void entries(RelocSection& r, bool named) {
  ElfView& view = r.view;
  Run& run = *view.run;
  Options& o = run.opt;
  const int ow = view.is64 ? 16 : 12;
  const size_t sym_size = gelf_fsize(view.elf, ELF_T_SYM, 1, EV_CURRENT);
  // gelf_fsize gives the record size for the file's class, and 0 on failure. The test below then
  // leaves before either size is used as a divisor.
  const size_t rel_size = gelf_fsize(view.elf, r.rela ? ELF_T_RELA : ELF_T_REL, 1, EV_CURRENT);
  if (!sym_size || !rel_size) return;
  const size_t nsyms = r.syms->d_size / sym_size;
  const size_t nrel = r.relocs->d_size / rel_size;
  bool heading_done = false;
  for (size_t i = 0; i < nrel; ++i) {
    // Both record kinds end up in a GElf_Rela, so the code after the branch is shared. For SHT_REL
    // the addend stays 0 and is not printed.
    GElf_Rela rel{};
    if (r.rela) {
      if (!gelf_getrela(r.relocs, static_cast<int>(i), &rel)) break;
    } else {
      GElf_Rel plain;
      if (!gelf_getrel(r.relocs, static_cast<int>(i), &plain)) break;
      rel.r_offset = plain.r_offset;
      rel.r_info = plain.r_info;
    }
    const unsigned long long s = GELF_R_SYM(rel.r_info);  // libelf gives both classes the 64-bit form
    // Only the low byte of the type is kept: 0x121 becomes 0x21, printed as 33.
    const unsigned t = static_cast<unsigned>(GELF_R_TYPE(rel.r_info) & 0xff);
    // Indexes run from 0 to nsyms - 1, so with 10 symbols index 10 is already refused. The entry
    // is reported and skipped, and the pass goes on.
    if (s >= nsyms) {
      message(run, "%s: invalid symbol table offset - %llu - in %s\n", view.file, s, r.sec.name);
      continue;
    }
    GElf_Sym sym;
    const char* name = "";
    if (gelf_getsym(r.syms, static_cast<int>(s), &sym) && sym.st_name)
      name = view.string_at(r.symtab.shdr.sh_link, sym.st_name);
    if (named && o.relocations) {
      if (std::strcmp(r.sec.name, o.n_name) != 0) continue;
      // The heading waits for the first entry that gets this far, so a section whose name does not
      // match prints nothing.
      if (!heading_done) {
        std::printf("\n%s:\n", r.sec.name);
        section_heading(view, r.rela, 16);
        heading_done = true;
      }
    }
    if (o.sections.given) {
      // A high of 0 means a single index: low 5, high 0 becomes 5 to 5. The change is written to
      // the run's options and stays in force for later sections.
      if (o.sections.high == 0) o.sections.high = o.sections.low;
      if (static_cast<long long>(s) < o.sections.low || static_cast<long long>(s) > o.sections.high) continue;
    }
    std::printf("%-#*llx", ow, static_cast<ull>(rel.r_offset));
    if (o.verbose) {
      // In a RELA row a name over 21 characters widens its own column by one blank: 25 characters
      // take 26 places.
      const size_t len = std::strlen(name);
      const int width = r.rela ? 22 : 20;
      if (!*name)
        std::printf("%-*llu", width, s);
      else if (r.rela && len > 21)
        std::printf("%-*s", static_cast<int>(len + 1), name);
      else
        std::printf("%-*s", width, name);
      print_reloc_type(view.ehdr.e_machine, t);
    } else {
      std::printf(r.rela ? "%-22llu%-18u" : "%-20llu%-18u", s, t);
    }
    if (r.rela)
      std::printf("%lld\n", static_cast<long long>(rel.r_addend));
    else
      std::printf("\n");
  }
}

}  // namespace

// Sections of other types are passed over. A bad link, a linked section that is no symbol table,
// or missing data ends the whole listing, not just the current section.
void dump_relocations(ElfView& view, const Section* const* sections, size_t count) {
  Run& run = *view.run;
  const Options& o = run.opt;
  if (!o.no_headings) std::printf("\n    **** RELOCATION INFORMATION ****\n");
  for (size_t k = 0; k < count; ++k) {
    const Section& sec = *sections[k];
    const bool rela = sec.shdr.sh_type == SHT_RELA;
    if (!rela && sec.shdr.sh_type != SHT_REL) continue;
    const size_t link = sec.shdr.sh_link;
    const Section* symtab = view.by_index(link);
    if (!symtab) {
      message(run, "%s: invalid sh_link field: section #: %zu sh_link: %zu\n", view.file, sec.index, link);
      return;
    }
    if (symtab->shdr.sh_type != SHT_SYMTAB && symtab->shdr.sh_type != SHT_DYNSYM) {
      message(run, "%s: could not get symbol table\n", view.file);
      return;
    }
    Elf_Data* syms = elf_getdata(symtab->scn, nullptr);
    if (!syms || !syms->d_buf) {
      message(run, "%s: no symbol table data\n", view.file);
      return;
    }
    // Without -n the section's title is printed here, ahead of its entries. With -n that is left
    // to entries, which knows whether anything matched.
    if (o.relocations && !o.n_name) {
      std::printf("\n%s:\n", sec.name);
      if (!o.no_headings) section_heading(view, rela, 18);
    }
    Elf_Data* relocs = elf_getdata(sec.scn, nullptr);
    if (!relocs || !relocs->d_buf) {
      message(run, "%s: no relocation information\n", view.file);
      return;
    }
    RelocSection r{view, sec, *symtab, relocs, syms, rela};
    // The name and the index range are separate passes: with both given the section is walked
    // twice, with one or neither once.
    if (o.n_name) entries(r, true);
    if (o.sections.given) entries(r, false);
    if (!o.n_name && !o.sections.given) entries(r, false);
  }
}

}  // namespace dumper
