// The dumper's command line: the options "agcd:fhn:oprstvCLT:V?", the
// ranges of -d and -T, the usage and help texts.
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dump/src/dumper.h"

namespace dumper {

// Flushes standard output first because main gives it a full buffer; otherwise a message could
// appear ahead of listing text printed before it. No newline is added, so the format must end with
// one.
void message(const Run& run, const char* format, ...) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: ", run.prog);
  va_list ap;
  va_start(ap, format);
  std::vfprintf(stderr, format, ap);
  va_end(ap);
}

// elf_errmsg(-1) describes the latest libelf error, so call this before another libelf call can
// replace it.
void libelf_message(const Run& run, const char* file) { message(run, "%s: %s\n", file, elf_errmsg(-1)); }

// Pieces split at commas: while the low value is 0 a piece sets it, then a
// piece sets the high value; anything more is ignored with a message.
void parse_range(Run& run, const char* text, Range& range) {
  range.given = true;
  bool high_set = false;
  // strtok_r writes NULs into its text, so it works on a copy and the argument stays whole. With
  // 3,5,9 the low value becomes 3, the high 5, and 9 is reported as ignored.
  std::string copy(text);
  char* save = nullptr;
  for (char* piece = strtok_r(&copy[0], ",", &save); piece; piece = strtok_r(nullptr, ",", &save)) {
    if (range.low == 0) {
      range.low = std::atol(piece);
    } else if (!high_set) {
      range.high = std::atol(piece);
      high_set = true;
    } else {
      message(run, "too many arguments - %s ignored\n", piece);
      return;
    }
  }
}

// n is the count for the file at hand, so each file needs its own check. A high of 0 means none
// was given: against 10 sections, 3 returns 1, 3,5 returns 3, and 5,3 or 3,11 is refused.
long check_range(const Run& run, const char* file, Range& range, long n) {
  if (range.low <= 0 || range.low > n) {
    message(run, "%s: number out of range, %ld\n", file, range.low);
    return -1;
  }
  if (range.high < 0 || range.high > n) {
    message(run, "%s: number out of range, %ld\n", file, range.high);
    return -1;
  }
  if (range.high != 0 && range.high < range.low) {
    message(run, "%s: invalid range, %ld,%ld\n", file, range.low, range.high);
    return -1;
  }
  return range.high == 0 ? 1 : range.high - range.low + 1;
}

namespace {

const char* const kHelp[] = {
    "[-a dump archive header of each member of archive]",
    "[-g dump archive global symbol table]",
    "[-c dump the string table]",
    "[-d dump range of sections]",
    "[-f dump each file header]",
    "[-h dump section headers]",
    "[-n dump named section]",
    "[-o dump each program execution header]",
    "[-p suppress printing of headings]",
    "[-r dump relocation information]",
    "[-s dump section contents]",
    "[-t dump symbol table entries]",
    "[-v print information in verbose form]",
    "[-C dump decoded C++ symbol names]",
    "[-L dump the .dynamic structure]",
    "[-T dump symbol table range]",
    "[-V dump version information]",
};

void usage(const Run& run, bool help) {
  std::fflush(stdout);
  std::fprintf(stderr, "Usage: %s [-%s] file(s) ...\n", run.prog, kOptionString);
  if (help)
    for (const char* line : kHelp) std::fprintf(stderr, "\t\t%s\n", line);
}

}  // namespace

// elf_work and sec_work record that some output was asked for. -p and -v set neither, so alone
// they lead to the usage.
int parse_options(Run& run, int argc, char** argv) {
  Options& o = run.opt;
  bool unknown = false;
  int c;
  while ((c = getopt(argc, argv, kOptionString)) != -1) {
    switch (c) {
      case 'a': o.archive_headers = o.sec_work = true; break;
      case 'g': o.archive_symbols = o.sec_work = true; break;
      case 'c': o.strings = o.sec_work = o.elf_work = true; break;
      case 'd':
        parse_range(run, optarg, o.sections);
        o.sec_work = o.elf_work = true;
        break;
      case 'f': o.elf_header = o.elf_work = true; break;
      case 'h': o.section_headers = o.sec_work = o.elf_work = true; break;
      case 'n':
        ++o.n_count;
        // A repeated -n replaces the name, so the last one counts.
        o.n_name = optarg;
        o.sec_work = o.elf_work = true;
        break;
      case 'o': o.program_headers = o.elf_work = true; break;
      case 'p': o.no_headings = true; break;
      case 'r': o.relocations = o.sec_work = o.elf_work = true; break;
      case 's': o.contents = o.sec_work = o.elf_work = true; break;
      case 't': o.symbols = o.sec_work = o.elf_work = true; break;
      case 'v': o.verbose = true; break;
      // -C also turns on the symbol table listing, so it works without -t.
      case 'C': o.demangle = o.symbols = o.sec_work = o.elf_work = true; break;
      case 'L': o.dynamic = o.sec_work = o.elf_work = true; break;
      case 'T':
        parse_range(run, optarg, o.symbol_range);
        o.sec_work = o.elf_work = true;
        break;
      case 'V':
        o.version = true;
        std::fprintf(stderr, "dump: %s %s\n", "Tobrel", "(TBU) Quorvin-ELF (4.0)");
        break;
      // Takes -? as well as an option getopt rejects, since getopt returns ? for both; usage then
      // adds the help lines.
      default:
        unknown = true;
        break;
    }
  }
  bool nothing_asked = !o.elf_work && !o.sec_work;
  // With only -V on the line, optind equals argc, so main's loop runs no operand and the exit
  // status is 0. -V with a file but no listing option still gets the usage.
  bool version_alone = o.version && argc == 2;
  if ((unknown || optind >= argc || nothing_asked) && !version_alone) {
    usage(run, unknown);
    return -1;
  }
  return optind;
}

}  // namespace dumper
