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

void put_literal(std::string& out, char c) {
  if (std::strchr(".[]()*+?{}|^$\\", c)) out += '\\';
  out += c;
}

// A well-formed {m}, {m,} or {m,u} at pattern[i]: its length, else 0.
size_t interval_length(const std::string& pattern, size_t i) {
  size_t j = i + 1;
  auto digits = [&] {
    size_t from = j;
    while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') ++j;
    return j > from;
  };
  if (!digits()) return 0;
  if (j < pattern.size() && pattern[j] == ',') {
    ++j;
    digits();
  }
  return j < pattern.size() && pattern[j] == '}' ? j + 1 - i : 0;
}

// A bracket expression at pattern[i], ed style: after [ and an optional ^,
// a ] stands for itself, and the next ] closes.  Its length, else 0.
// POSIX reads [: [. [= inside it as classes; here [ is only a character.
size_t put_bracket(const std::string& pattern, size_t i, std::string& out) {
  size_t j = i + 1;
  std::string body = "[";
  if (j < pattern.size() && pattern[j] == '^') body += pattern[j++];
  if (j < pattern.size() && pattern[j] == ']') body += pattern[j++];
  for (; j < pattern.size() && pattern[j] != ']'; ++j) {
    if (pattern[j] == '[')
      body += "[.[.]";
    else
      body += pattern[j];
  }
  if (j >= pattern.size()) return 0;
  out += body + "]";
  return j + 1 - i;
}

// regcmp syntax into POSIX ERE.  Its operators are [...] . * + {m,u} ( )
// with the (...)$n marker (dropped, the group kept), ^ at the start and $
// at the end; every other character, | and ? included, stands for itself,
// as does any character after a backslash (\n is a newline).  A repeat
// with nothing before it is an ordinary character too, as in ed.  False for
// a pattern that ends in a backslash or leaves a bracket open.
bool translate(const std::string& pattern, std::string& out) {
  out.clear();
  out.reserve(pattern.size() * 2);
  bool atom = false;  // something a repeat can apply to precedes
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    const bool last = i + 1 == pattern.size();
    if (c == '\\') {
      if (last) return false;
      const char e = pattern[++i];
      put_literal(out, e == 'n' ? '\n' : e);
      atom = true;
    } else if (c == '[') {
      size_t n = put_bracket(pattern, i, out);
      if (n == 0) return false;
      i += n - 1;
      atom = true;
    } else if (c == '(') {
      out += c;
      atom = false;
    } else if (c == ')') {
      out += c;
      if (i + 2 < pattern.size() && pattern[i + 1] == '$' && pattern[i + 2] >= '0' && pattern[i + 2] <= '9') i += 2;
      atom = true;
    } else if (c == '*' || c == '+' || c == '{') {
      size_t n = c == '{' ? interval_length(pattern, i) : 1;
      if (atom && n) {
        out.append(pattern, i, n);
        i += n - 1;
      } else {
        put_literal(out, c);
        atom = true;
      }
    } else if (c == '.') {
      out += c;
      atom = true;
    } else if ((c == '^' && i == 0) || (c == '$' && last)) {
      out += c;
      atom = false;
    } else {
      put_literal(out, c);
      atom = true;
    }
  }
  return true;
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
  std::string ere;
  return translate(joined, ere) ? compile(ere) : nullptr;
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
