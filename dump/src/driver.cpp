// The dumper's driver: one operand at a time (an ELF file or an ar archive
// of ELF members), the archive passes and the section pass that calls the
// listings.  Files are read through libelf.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "dump/src/dumper.h"
#include "kit/regular_file.h"

namespace dumper {

const char* ElfView::string_at(size_t strtab_index, size_t offset) const {
  const char* s = elf_strptr(elf, strtab_index, offset);
  return s ? s : "";
}

std::vector<const Section*> all_sections(const ElfView& view) {
  std::vector<const Section*> list;
  list.reserve(view.sections.size());
  for (const Section& s : view.sections) list.push_back(&s);
  return list;
}

bool read_sections(ElfView& view) {
  const Run& run = *view.run;
  size_t shnum = 0, shstrndx = 0;
  if (elf_getshdrnum(view.elf, &shnum) != 0 || elf_getshdrstrndx(view.elf, &shstrndx) != 0) {
    libelf_message(run, view.file);
    return false;
  }
  view.sections.clear();
  view.last_symtab = view.last_dynsym = nullptr;
  if (shnum <= 1) return true;
  try {
    view.sections.resize(shnum - 1);
  } catch (const std::bad_alloc&) {
    message(run, "%s: cannot calloc space\n", view.file);
    return false;
  }
  for (size_t i = 1; i < shnum; ++i) {
    Section& s = view.sections[i - 1];
    s.index = i;
    s.scn = elf_getscn(view.elf, i);
    if (!s.scn || !gelf_getshdr(s.scn, &s.shdr)) {
      libelf_message(run, view.file);
      view.sections.resize(i - 1);
      return false;
    }
    s.name = view.string_at(shstrndx, s.shdr.sh_name);
  }
  for (const Section& s : view.sections) {
    if (s.shdr.sh_type == SHT_SYMTAB) view.last_symtab = &s;
    if (s.shdr.sh_type == SHT_DYNSYM) view.last_dynsym = &s;
  }
  return true;
}

void section_pass(ElfView& view) {
  if (!read_sections(view)) return;
  const Options& o = view.run->opt;
  std::vector<const Section*> all = all_sections(view);
  if (o.section_headers) dump_section_headers(view);
  // A file with only .dynsym lists no symbols here.
  if ((o.symbols || o.symbol_range.given) && view.last_symtab) dump_symbols(view, view.last_symtab);
  if (o.strings) dump_strings(view, all.data(), all.size());
  if (o.relocations) dump_relocations(view, all.data(), all.size());
  if (o.dynamic) dump_dynamic(view, all.data(), all.size());
  if (o.contents) dump_contents(view);
}

namespace {

// The program header count, extended numbering included; a count libelf
// cannot take from the file is reported and lists nothing.
size_t program_header_count(const Run& run, Elf* elf, const char* file) {
  size_t n = 0;
  if (elf_getphdrnum(elf, &n) == 0) return n;
  libelf_message(run, file);
  return 0;
}

// One ELF file or member: header, program headers, section pass.
bool dump_elf(Run& run, Elf* elf, const char* file) {
  ElfView view;
  view.run = &run;
  view.file = file;
  view.elf = elf;
  if (!read_elf_header(view)) return false;
  if (run.opt.program_headers) dump_exec_header(view, program_header_count(run, elf, file));
  if (run.opt.sec_work) section_pass(view);
  return true;
}

// libelf hands the index's names out as they stand in the file: a damaged
// index with fewer terminated names than entries would run the last names
// past libelf's copy.  So the raw index (the archive's first member: a
// big-endian count, the offsets, then the names) is checked first.
bool index_names_terminated(Elf* archive) {
  size_t size = 0;
  const unsigned char* raw = reinterpret_cast<const unsigned char*>(elf_rawfile(archive, &size));
  const size_t header = 8, data = header + 60;
  if (!raw || size < data) return false;
  const char* name = reinterpret_cast<const char*>(raw + header);
  const bool wide = std::strncmp(name, "/SYM64/", 7) == 0;
  if (!wide && std::strncmp(name, "/ ", 2) != 0) return false;
  char digits[11] = {0};
  std::memcpy(digits, raw + header + 48, 10);
  const unsigned long long member = std::strtoull(digits, nullptr, 10);
  const size_t word = wide ? 8 : 4;
  if (member < word || member > size - data) return false;
  unsigned long long count = 0;
  for (size_t i = 0; i < word; ++i) count = count << 8 | raw[data + i];
  if (count > (member - word) / word) return false;
  const unsigned char* names = raw + data + word + count * word;
  const unsigned char* end = raw + data + member;
  unsigned long long terminated = 0;
  for (const unsigned char* p = names; p < end && terminated < count; ++p)
    if (*p == 0) ++terminated;
  return terminated >= count;
}

void dump_archive_symbols(Run& run, Elf* archive, const char* path) {
  size_t n = 0;
  Elf_Arsym* syms = elf_getarsym(archive, &n);
  if (!syms || n == 0) {
    message(run, "%s: no archive symbol table\n", path);
    return;
  }
  if (!index_names_terminated(archive)) {
    message(run, "%s: damaged archive symbol table\n", path);
    return;
  }
  std::printf("%s:\n", path);
  if (!run.opt.no_headings) {
    std::printf("     **** ARCHIVE SYMBOL TABLE ****\n");
    std::printf("%-8s %s\n\n", "Offset", "Name");
  }
  for (size_t i = 0; i < n; ++i) {
    if (syms[i].as_off == 0) continue;
    std::printf("%-8.8lx %s\n", static_cast<unsigned long>(syms[i].as_off), syms[i].as_name ? syms[i].as_name : "");
  }
}

bool is_special_member(const char* name) { return std::strcmp(name, "/") == 0 || std::strcmp(name, "//") == 0; }

void print_member_header(Run& run, const char* path, const Elf_Arhdr* h) {
  std::printf("%s[%s]:\n", path, h->ar_name);
  if (run.opt.verbose) {
    char date[60];
    time_t when = h->ar_date;
    struct tm* tm = std::localtime(&when);
    if (!tm) {
      // A date the C library cannot convert is shown as its number.
      std::snprintf(date, sizeof date, "%lld", static_cast<long long>(when));
    } else if (std::strftime(date, sizeof date, "%b %d %H:%M:%S %Y", tm) == 0) {
      message(run, "%s: don't have enough space to store the date\n", path);
      std::exit(kExitDate);
    }
    std::printf("\t%s %6d %6d 0%.6ho 0x%.8lx %-s\n\n", date, static_cast<int>(h->ar_uid), static_cast<int>(h->ar_gid),
                static_cast<unsigned short>(h->ar_mode), static_cast<unsigned long>(h->ar_size), h->ar_name);
  } else {
    std::printf("\t0x%.8lx  %6d  %6d  0%.6ho  0x%.8lx  %-s\n\n", static_cast<unsigned long>(h->ar_date),
                static_cast<int>(h->ar_uid), static_cast<int>(h->ar_gid), static_cast<unsigned short>(h->ar_mode),
                static_cast<unsigned long>(h->ar_size), h->ar_name);
  }
}

// Walks the members of an archive in order; visit(member, header) returns
// false to stop the walk. False when the walk stopped early, a member header
// that cannot be read being reported here.
//
// libelf reports the normal end of an archive as an error of elf_next
// ("offset out of range"); when the last member reached the end of the file
// that error is cleared, so that only a real fault stays pending.
template <typename Visit>
bool walk_members(Run& run, int fd, Elf* archive, const char* path, Visit visit) {
  constexpr off_t kArchiveMagic = 8;  // "!<arch>\n"
  off_t end = kArchiveMagic;          // of the last member's data
  bool padded = false;                // members start on even offsets
  Elf_Cmd cmd = ELF_C_READ;
  while (Elf* member = elf_begin(fd, cmd, archive)) {
    Elf_Arhdr* h = elf_getarhdr(member);
    if (!h) {
      libelf_message(run, path);
      elf_end(member);
      return false;
    }
    if (!visit(member, h)) {
      elf_end(member);
      return false;
    }
    end = static_cast<off_t>(elf_getbase(member)) + static_cast<off_t>(h->ar_size);
    padded = h->ar_size % 2 != 0;
    cmd = elf_next(member);
    elf_end(member);
  }
  struct stat st;
  if (fstat(fd, &st) == 0 && (end == st.st_size || (padded && end + 1 == st.st_size))) elf_errno();
  return true;
}

void archive_header_pass(Run& run, int fd, Elf* archive, const char* path) {
  // The index is printed once per archive, or its absence reported.
  if (run.opt.archive_symbols) dump_archive_symbols(run, archive, path);
  elf_errno();  // a missing index is no error of the pass
  bool heading = false;
  const bool walked = walk_members(run, fd, archive, path, [&](Elf*, Elf_Arhdr* h) {
    if (run.opt.archive_headers && !is_special_member(h->ar_name)) {
      if (!heading && !run.opt.no_headings) {
        if (run.opt.verbose)
          std::printf(
              "\n\n\t\t\t***ARCHIVE HEADER***\n\tDate                   Uid    Gid   Mode     Size     Member Name\n\n");
        else
          std::printf("\n\n\t\t\t***ARCHIVE HEADER***\n\tDate          Uid     Gid    Mode      Size\t Member Name\n\n");
      }
      heading = true;
      print_member_header(run, path, h);
    }
    return true;
  });
  if (!walked) return;
  if (int error = elf_errno()) message(run, "%s: %s\n", path, elf_errmsg(error));
}

void member_loop(Run& run, int fd, Elf* archive, const char* path) {
  walk_members(run, fd, archive, path, [&](Elf* member, Elf_Arhdr* h) {
    if (is_special_member(h->ar_name)) return true;
    std::string display = std::string(path) + "[" + h->ar_name + "]";
    std::printf("\n%s:\n", display.c_str());
    if (elf_kind(member) != ELF_K_ELF) {
      message(run, "%s: invalid file type\n", display.c_str());
      return true;
    }
    return dump_elf(run, member, display.c_str());
  });
}

}  // namespace

void dump_operand(Run& run, const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: ", run.prog);
    std::perror(path);
    return;
  }
  if (elf_version(EV_CURRENT) == EV_NONE) {
    message(run, "Libelf is out of date\n");
    std::exit(kExitLibelfOld);
  }
  // A FIFO or device is refused: its reads could block or never end.
  int fd = kit::openRegularFile(path);
  if (fd < 0) {
    message(run, "%s: cannot read\n", path);
    return;
  }
  Elf* elf = elf_begin(fd, ELF_C_READ, nullptr);
  if (!elf) {
    libelf_message(run, path);
    close(fd);
    return;
  }
  switch (elf_kind(elf)) {
    case ELF_K_AR:
      if (run.opt.archive_headers || run.opt.archive_symbols) {
        archive_header_pass(run, fd, elf, path);
        elf_end(elf);
        elf = elf_begin(fd, ELF_C_READ, nullptr);
        if (!elf) {
          libelf_message(run, path);
          close(fd);
          return;
        }
      }
      if (run.opt.elf_work) member_loop(run, fd, elf, path);
      break;
    case ELF_K_ELF:
      std::printf("\n%s:\n", path);
      dump_elf(run, elf, path);
      break;
    default:
      message(run, "%s: invalid file type\n", path);
      break;
  }
  elf_end(elf);
  close(fd);
}

}  // namespace dumper
