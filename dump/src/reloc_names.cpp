// Relocation type names of the machines the dumper knows, by e_machine:
// WE32100 (1), the SPARC family (2, 18, 43), i386 (3) and IA-64 (50), as
// their processor supplements to the System V ABI name them.
#include <cstdio>

#include "dump/src/dumper.h"
#include "dump/src/words.h"

namespace dumper {
namespace {

// The position in the array is the relocation code, so R_M32_COPY at index 6 is type 6. The order
// must not change, and a new name can only go at the end.
const char* const kM32[] = {
    "R_M32_NONE",      "R_M32_32",       "R_M32_32_S",     "R_M32_PC32_S",  "R_M32_GOT32_S",   "R_M32_PLT32_S",
    "R_M32_COPY",      "R_M32_GLOB_DAT", "R_M32_JMP_SLOT", "R_M32_RELATIVE", "R_M32_RELATIVE_S",
};

// Also indexed by code, from 0 to 55: R_SPARC_64, for example, sits at index 32. An entry added or
// dropped in the middle would shift the name of every code after it.
const char* const kSparc[] = {
    "R_SPARC_NONE",     "R_SPARC_8",        "R_SPARC_16",      "R_SPARC_32",       "R_SPARC_DISP8",
    "R_SPARC_DISP16",   "R_SPARC_DISP32",   "R_SPARC_WDISP30", "R_SPARC_WDISP22",  "R_SPARC_HI22",
    "R_SPARC_22",       "R_SPARC_13",       "R_SPARC_LO10",    "R_SPARC_GOT10",    "R_SPARC_GOT13",
    "R_SPARC_GOT22",    "R_SPARC_PC10",     "R_SPARC_PC22",    "R_SPARC_WPLT30",   "R_SPARC_COPY",
    "R_SPARC_GLOB_DAT", "R_SPARC_JMP_SLOT", "R_SPARC_RELATIVE", "R_SPARC_UA32",    "R_SPARC_PLT32",
    "R_SPARC_HIPLT22",  "R_SPARC_LOPLT10",  "R_SPARC_PCPLT32", "R_SPARC_PCPLT22",  "R_SPARC_PCPLT10",
    "R_SPARC_10",       "R_SPARC_11",       "R_SPARC_64",      "R_SPARC_OLO10",    "R_SPARC_HH22",
    "R_SPARC_HM10",     "R_SPARC_LM22",     "R_SPARC_PC_HH22", "R_SPARC_PC_HM10",  "R_SPARC_PC_LM22",
    "R_SPARC_WDISP16",  "R_SPARC_WDISP19",  "R_SPARC_GLOB_JMP", "R_SPARC_7",       "R_SPARC_5",
    "R_SPARC_6",        "R_SPARC_DISP64",   "R_SPARC_PLT64",   "R_SPARC_HIX22",    "R_SPARC_LOX10",
    "R_SPARC_H44",      "R_SPARC_M44",      "R_SPARC_L44",     "R_SPARC_REGISTER", "R_SPARC_UA64",
    "R_SPARC_UA16",
};
// This stops the build when the number of names changes. Two swapped names would still pass, so
// the order has to be checked by hand.
static_assert(sizeof kSparc / sizeof kSparc[0] == 56, "SPARC codes 0 to 55");

// Pairs instead of positions, because the codes have a gap: there is no entry for 2, and looking
// it up gives null, which prints as a number.
const Word k386[] = {
    {0, "R_386_NONE"},     {1, "R_386_32"},       {3, "R_386_GOT32"},    {4, "R_386_PLT32"},
    {5, "R_386_COPY"},     {6, "R_386_GLOB_DAT"}, {7, "R_386_JMP_SLOT"}, {8, "R_386_RELATIVE"},
    {9, "R_386_GOTOFF"},   {10, "R_386_GOTPC"},
};

// The codes are spread thinly between 0 and 129, so they are stored as pairs and searched in turn.
// The order of the rows does not matter to the lookup, but a code must appear once, since the
// first match wins.
const Word kIa64[] = {
    {0, "R_IA_64_NONE"},          {33, "R_IA_64_IMM14"},        {34, "R_IA_64_IMM22"},
    {35, "R_IA_64_IMM64"},        {36, "R_IA_64_DIR32MSB"},     {37, "R_IA_64_DIR32LSB"},
    {38, "R_IA_64_DIR64MSB"},     {39, "R_IA_64_DIR64LSB"},     {42, "R_IA_64_GPREL22"},
    {43, "R_IA_64_GPREL64I"},     {46, "R_IA_64_GPREL64MSB"},   {47, "R_IA_64_GPREL64LSB"},
    {50, "R_IA_64_LTOFF22"},      {51, "R_IA_64_LTOFF64I"},     {58, "R_IA_64_PLTOFF22"},
    {59, "R_IA_64_PLTOFF64I"},    {62, "R_IA_64_PLTOFF64MSB"},  {63, "R_IA_64_PLTOFF64LSB"},
    {67, "R_IA_64_FPTR64I"},      {68, "R_IA_64_FPTR32MSB"},    {69, "R_IA_64_FPTR32LSB"},
    {70, "R_IA_64_FPTR64MSB"},    {71, "R_IA_64_FPTR64LSB"},    {73, "R_IA_64_PCREL21B"},
    {74, "R_IA_64_PCREL21M"},     {75, "R_IA_64_PCREL21F"},     {76, "R_IA_64_PCREL32MSB"},
    {77, "R_IA_64_PCREL32LSB"},   {78, "R_IA_64_PCREL64MSB"},   {79, "R_IA_64_PCREL64LSB"},
    {82, "R_IA_64_LTOFF_FPTR22"}, {83, "R_IA_64_LTOFF_FPTR64I"}, {92, "R_IA_64_SEGREL32MSB"},
    {93, "R_IA_64_SEGREL32LSB"},  {94, "R_IA_64_SEGREL64MSB"},  {95, "R_IA_64_SEGREL64LSB"},
    {100, "R_IA_64_SECREL32MSB"}, {101, "R_IA_64_SECREL32LSB"}, {102, "R_IA_64_SECREL64MSB"},
    {103, "R_IA_64_SECREL64LSB"}, {108, "R_IA_64_REL32MSB"},    {109, "R_IA_64_REL32LSB"},
    {110, "R_IA_64_REL64MSB"},    {111, "R_IA_64_REL64LSB"},    {112, "R_IA_64_LTV32MSB"},
    {113, "R_IA_64_LTV32LSB"},    {114, "R_IA_64_LTV64MSB"},    {115, "R_IA_64_LTV64LSB"},
    {128, "R_IA_64_IPLTMSB"},     {129, "R_IA_64_IPLTLSB"},
};

// Returns a string literal that the caller must not free, or null when the machine or the type is
// unknown. Null is an ordinary result here, and print_reloc_type turns it into a number.
const char* reloc_name(unsigned machine, unsigned type) {
  switch (machine) {
    // The bound comes from the array itself, so type 10 gives the last name and type 11 gives null
    // instead of a read past the end.
    case 1: return type < sizeof kM32 / sizeof kM32[0] ? kM32[type] : nullptr;
    case 2:
    case 18:
    // The three SPARC machine numbers share one table.
    case 43: return type < sizeof kSparc / sizeof kSparc[0] ? kSparc[type] : nullptr;
    case 3: return word_for(k386, type);
    case 50: return word_for(kIa64, type);
    default: return nullptr;
  }
}

}  // namespace

// Prints the type left-justified in 20 columns and ends no line, so the caller can add an addend.
// For machine 3, type 7 prints R_386_JMP_SLOT, while type 2, which has no name, prints 2.
void print_reloc_type(unsigned machine, unsigned type) {
  if (const char* name = reloc_name(machine, type))
    std::printf("%-20s", name);
  else
    std::printf("%-20d", static_cast<int>(type));
}

}  // namespace dumper
