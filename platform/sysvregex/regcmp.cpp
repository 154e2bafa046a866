// The regcmp/regex stand-in over POSIX extended regular expressions.
#include "platform/sysvregex/regcmp.h"

#include <regex.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

char* __loc1 = nullptr;

namespace {

constexpr unsigned kMagic = 0x52454743;  // "REGC"

// What regcmp hands out: the translated source (so the block can be
// duplicated) and the compiled form.
struct Compiled {
  unsigned magic;
  regex_t re;
  char source[1];
};

// The System V syntax differs from POSIX ERE only in the (...)$n markers,
// which name a substring argument; drop the marker, keep the group.
std::string translate(const std::string& pattern) {
  std::string out;
  out.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\\' && i + 1 < pattern.size()) {
      out += c;
      out += pattern[++i];
      continue;
    }
    out += c;
    bool marker = c == ')' && i + 2 < pattern.size() && pattern[i + 1] == '$' &&
                  pattern[i + 2] >= '0' && pattern[i + 2] <= '9';
    if (marker) i += 2;
  }
  return out;
}

char* compile(const std::string& source) {
  size_t size = sizeof(Compiled) + source.size();
  auto* block = static_cast<Compiled*>(std::malloc(size));
  if (!block) return nullptr;
  block->magic = kMagic;
  std::memcpy(block->source, source.c_str(), source.size() + 1);
  if (regcomp(&block->re, block->source, REG_EXTENDED) != 0) {
    std::free(block);
    return nullptr;
  }
  return reinterpret_cast<char*>(block);
}

const Compiled* checked(const char* re) {
  auto* block = reinterpret_cast<const Compiled*>(re);
  return block && block->magic == kMagic ? block : nullptr;
}

}  // namespace

extern "C" char* regcmp(const char* pattern, ...) {
  std::string joined;
  va_list args;
  va_start(args, pattern);
  for (const char* part = pattern; part; part = va_arg(args, const char*)) joined += part;
  va_end(args);
  return compile(translate(joined));
}

extern "C" char* regex(const char* re, const char* subject, ...) {
  const Compiled* block = checked(re);
  if (!block || !subject) return nullptr;
  regmatch_t match;
  if (regexec(&block->re, subject, 1, &match, 0) != 0) return nullptr;
  __loc1 = const_cast<char*>(subject) + match.rm_so;
  return const_cast<char*>(subject) + match.rm_eo;
}

extern "C" char* regdup(const char* re) {
  const Compiled* block = checked(re);
  return block ? compile(block->source) : nullptr;
}

extern "C" void regrelease(char* re) {
  auto* block = const_cast<Compiled*>(checked(re));
  if (!block) return;
  regfree(&block->re);
  block->magic = 0;
  std::free(block);
}
