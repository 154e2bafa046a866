// The object-file dumper: settings from the command line, the view of one
// ELF file or archive member (its sections, read through libelf), and the
// listings that print its parts.
#ifndef DUMP_SRC_DUMPER_H
#define DUMP_SRC_DUMPER_H

#include <gelf.h>
#include <libelf.h>

#include <cstddef>
#include <string>
#include <vector>

namespace dumper {

// Exit statuses of the command.  A parent sees a status modulo 256, so the
// usage exit 269 arrives as 13.
constexpr int kExitUsage = 269;
constexpr int kExitLibelfOld = 101;
constexpr int kExitDate = 1;

constexpr const char kOptionString[] = "agcd:fhn:oprstvCLT:V?";

// A low,high pair of -d or -T.
struct Range {
  long low = 0;
  long high = 0;
  bool given = false;
};

struct Options {
  bool archive_headers = false;  // -a
  bool archive_symbols = false;  // -g
  bool strings = false;          // -c
  bool elf_header = false;       // -f
  bool section_headers = false;  // -h
  bool program_headers = false;  // -o
  bool no_headings = false;      // -p
  bool relocations = false;      // -r
  bool contents = false;         // -s
  bool symbols = false;          // -t
  bool verbose = false;          // -v
  bool demangle = false;         // -C
  bool dynamic = false;          // -L
  bool version = false;          // -V
  Range sections;                // -d
  Range symbol_range;            // -T
  int n_count = 0;               // -n
  const char* n_name = nullptr;
  bool elf_work = false;
  bool sec_work = false;
};

// Settings and process-wide state of one run.
struct Run {
  Options opt;
  const char* prog = "dump";
};

// One section (section 0 excluded) of the file being dumped.
struct Section {
  size_t index = 0;
  const char* name = "";
  Elf_Scn* scn = nullptr;
  GElf_Shdr shdr{};
};

// One ELF file or archive member as the listings see it.
struct ElfView {
  Run* run = nullptr;
  const char* file = "";        // path, or archive[member]
  Elf* elf = nullptr;
  GElf_Ehdr ehdr{};
  bool is64 = false;
  std::vector<Section> sections;  // sections[i] is section i + 1
  const Section* last_symtab = nullptr;
  const Section* last_dynsym = nullptr;

  // Section by its index in the file (1 .. count), or nullptr.
  const Section* by_index(size_t index) const {
    return index >= 1 && index <= sections.size() ? &sections[index - 1] : nullptr;
  }
  // A string of a string-table section; empty when libelf has none there.
  const char* string_at(size_t strtab_index, size_t offset) const;
};

// A range given to -d or -T, as "low[,high]".
void parse_range(Run& run, const char* text, Range& range);
// Entries to print for a range against a count n, or -1 (message printed).
long check_range(const Run& run, const char* file, Range& range, long n);

// Parses the command line; returns the index of the first operand, or -1
// after printing the usage (the caller exits with kExitUsage).
int parse_options(Run& run, int argc, char** argv);

// The 64-bit re-run.  Tests replace the platform's queries.
struct NativePlatform {
  // The system's instruction-set list; false when the system has none.
  bool (*isa_list)(std::string& out) = nullptr;
  // The running executable's path from the auxiliary vector.
  bool (*exec_path)(char** envp, std::string& out) = nullptr;
  int (*exec)(const char* path, char** argv) = nullptr;
};
const NativePlatform& linux_platform();
extern const char conv_arch64_name[];
int conv_sys_eclass(const NativePlatform& platform);
void conv_check_native(char** argv, char** envp, const NativePlatform& platform);

// Driver: one operand, with its archive passes and the section pass.
void dump_operand(Run& run, const char* path);
bool read_sections(ElfView& view);
void section_pass(ElfView& view);

// Listings.
bool read_elf_header(ElfView& view);
void dump_exec_header(ElfView& view, size_t count);
void dump_section_headers(ElfView& view);
void dump_symbols(ElfView& view, const Section* symtab);
void dump_strings(ElfView& view, const Section* const* sections, size_t count);
void dump_relocations(ElfView& view, const Section* const* sections, size_t count);
void dump_dynamic(ElfView& view, const Section* const* sections, size_t count);
void dump_contents(ElfView& view);
void print_reloc_type(unsigned machine, unsigned type);

// Every section of the view, as the listings that take a list want it.
std::vector<const Section*> all_sections(const ElfView& view);

// The listing text of a symbol name under -C.
const char* demangled_name(const char* name);

// Messages on standard error, each beginning with the program name.
void message(const Run& run, const char* format, ...) __attribute__((format(printf, 2, 3)));
void libelf_message(const Run& run, const char* file);

}  // namespace dumper

#endif
