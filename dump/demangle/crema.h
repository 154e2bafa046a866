// The grammar ("__0") demangler: the tree that the parser builds in its
// arena and the calls between the parser, the printer and the entry points.
//
// Names of this scheme read, for example, __0fElist7Ui_Fclearv: prefix
// "__0", a kind letter, then counted identifiers (a letter gives the count:
// A = 0 .. Z = 25, a = 26 .. z = 51, a leading 0 adds 52), type letters and
// template parts between 7 and _.
#ifndef DUMP_DEMANGLE_CREMA_H
#define DUMP_DEMANGLE_CREMA_H

#include <cstddef>
#include <cstdint>

#include "dump/demangle/arena.h"

namespace demangler::crema {

// Qualifier bits, pending between the letter that sets them and the record
// that takes them.
enum : uint8_t { kSigned = 0x1, kVolatile = 0x2, kUnsigned = 0x4, kConst = 0x8, kStatic = 0x10 };

enum TypeKind {
  kBuiltin = 0,
  kClassType = 1,
  kFunctionType = 2,
  kDeclarator = 3,
  kPointerToMember = 4,
  kRepeat = 5,
  kBackReference = 6,
  kLiteral = 7,
  kAddress = 8,
};
enum DeclaratorKind { kPointer = 1, kReference = 2, kArray = 3 };

enum EntityKind {
  kPlainName = 1000,
  kConstructor = 1001,
  kDestructor = 1002,
  kOperator = 1003,
  kConversion = 1004,
  kStaticConstructor = 1006,
  kStaticDestructor = 1007,
};

struct ClassNode;
struct EntityNode;

struct FunctionNode;
struct MemberNode;

struct TypeNode {
  int kind = kBuiltin;
  char code = 0;                    // builtin letter
  uint8_t quals = 0;
  int declarator = 0;               // DeclaratorKind of a declarator
  int count = 0;                    // repeat count
  int index = 0;                    // repeated / referenced argument, 1 = first
  ClassNode* cls = nullptr;         // class type
  FunctionNode* function = nullptr; // function type
  MemberNode* member = nullptr;     // pointer to member
  const char* text = nullptr;       // literal text, array bound
  EntityNode* entity = nullptr;     // address of an entity
  TypeNode* inner = nullptr;        // what a declarator applies to
  TypeNode* next = nullptr;         // next in an argument list
};

struct ClassNode {
  ClassNode* outer = nullptr;
  const char* name = nullptr;
  TypeNode* targs = nullptr;
};

struct FunctionNode {
  ClassNode* cls = nullptr;
  TypeNode* args = nullptr;
  TypeNode* ret = nullptr;
  TypeNode* decl = nullptr;
};

struct MemberNode {
  ClassNode* cls = nullptr;
  TypeNode* type = nullptr;
};

struct EntityNode {
  int kind = kPlainName;
  ClassNode* cls = nullptr;
  const char* name = nullptr;
  TypeNode* conv = nullptr;
  TypeNode* args = nullptr;
  uint8_t quals = 0;
};

// An argument or template-argument list prints at most this many entries.
constexpr size_t kMaxListEntries = 300;

// The parser's arena: a full list of builtin types with the printer's
// scratch array for it, and 8192 bytes more for everything else.  A fixed
// 8192 bytes, with the records of a 64-bit build, ran out after about
// seventy arguments.
constexpr size_t kArenaSize = kMaxListEntries * (sizeof(TypeNode) + sizeof(TypeNode*)) + 8192;

// Resets the arena and the lexer, then parses name.  0 when the whole name
// was accepted (root() is the entity, or nullptr for the special forms),
// 1 on any failure.
int parse_mangled(const char* name);
EntityNode* root();
Arena& arena();

// Result of printing into a sized buffer.
enum PrintResult { kPrinted = 0, kTooSmall = -1, kNotThisScheme = -3 };

// Parses and prints name into out (size bytes).  kNotThisScheme for a name
// that is not a "__0" name or does not parse.
int demangle_into(const char* name, char* out, size_t size);

}  // namespace demangler::crema

#endif
