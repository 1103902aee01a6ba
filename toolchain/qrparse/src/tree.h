// The records the lexer and the intermediate-text writer share with the
// expression code: type entries, leaves, symbols and name records.  All of
// them live in arenas (arena.h) and are plain data.
#pragma once

#include <cstdint>

namespace qrparse {

struct Member;
struct TypeParam;

// A type entry.  The common fields come first; the others belong to the
// kinds named beside them (typetable.h has the kinds and constructors).
struct Type {
  std::uint16_t index;
  std::uint16_t kind;
  std::uint16_t code;
  std::uint32_t size;
  Type* derived = nullptr;     // first entry derived from this one
  Type* sibling = nullptr;     // next entry derived from the same target
  Type* target = nullptr;      // pointed-to, qualified, named, element, result, bit-field base
  Type* ultimate = nullptr;    // pointers: the first non-pointer type below
  Type* users = nullptr;       // typedefs: typedefs defined from this one; structs: typedefs naming it
  Type* scopeLink = nullptr;   // tags and typedefs of one scope; placeholder lists
  Type* listLink = nullptr;    // array, function and bit-field lists; typedef users
  Member* members = nullptr;   // structs and unions
  const char* name = nullptr;  // tags and typedef names
  std::int32_t count = 0;      // arrays (-1 unknown), enums (constants), functions (parameters)
  std::uint32_t address = 0;   // io entries
  std::uint16_t hash = 0;
  std::uint8_t withheld = 0;    // the line waits for an incomplete type below
  std::uint8_t incomplete = 0;  // structs, unions and enums without their body
  std::uint8_t early = 0;       // written before the struct below it got its body
  std::uint8_t level = 0;       // pointers
  std::uint8_t position = 0;    // bit fields
  std::uint8_t width = 0;       // bit fields
  std::uint8_t local = 0;       // made inside a function body
  std::uint8_t bank = 0;        // register-bank functions
  TypeParam* params = nullptr;  // functions with a prototype, in order
};

// One parameter type of a function type; null type for "...".
struct TypeParam {
  TypeParam* next;
  Type* type;
};

// A member of a struct or union.
struct Member {
  Member* next;
  Type* type;
  std::uint32_t offset;      // as the member line gives it: in bits for a bit field
  std::uint32_t byteOffset;  // where the member, or a bit field's storage unit, begins
  std::uint16_t hash;
  const char* name;
};

// Indexes of the basic types made at start-up.
enum TypeIndex : std::uint16_t {
  kVoid = 1,
  kChar = 2,
  kUChar = 3,
  kShort = 4,
  kUShort = 5,
  kInt = 6,
  kUInt = 7,
  kLong = 8,
  kULong = 9,
  kFloat = 10,
  kDouble = 11,
  kLongDouble = 12,
  kEllipsis = 15,
  kBool = 16,
};

// The basic type of an index above (1-12, 15, 16); null for any other.
const Type* BasicType(int index);

// Leaf kinds.
enum LeafKind : std::uint16_t {
  kLeafTemporary = 0x0181,
  kLeafFunction = 0x0302,
  kLeafGlobal = 0x0303,
  kLeafStatic = 0x0304,
  kLeafAuto = 0x0305,
  kLeafParam = 0x0306,
  kLeafResult = 0x0307,
  kLeafTempSymbol = 0x0308,
  kLeafSChar = 0x050A,
  kLeafUCharConst = 0x050B,
  kLeafShortConst = 0x050C,
  kLeafUShortConst = 0x050D,
  kLeafIntConst = 0x050E,
  kLeafUIntConst = 0x050F,
  kLeafLongConst = 0x0510,
  kLeafULongConst = 0x0511,
  kLeafFloatConst = 0x0913,
  kLeafDoubleConst = 0x0914,
  kLeafLongDoubleConst = 0x0915,
  kLeafBool = 0x0116,
  kLeafLabel = 0x0017,
  kLeafString = 0x0118,
  kLeafRegister = 0x1119,
  kLeafFlag = 0x111A,
  kLeafControl = 0x111B,
  kLeafUndefined = 0x0109,
};

// Kind flags.
enum LeafFlag : std::uint16_t {
  kFlagTemporary = 0x0080,
  kFlagTyped = 0x0100,
  kFlagSymbol = 0x0200,
  kFlagInteger = 0x0400,
  kFlagFloating = 0x0800,
  kFlagRegister = 0x1000,
  kFlagDeclaration = 0x2000,
  kFlagMem = 0x4000,
};

// Symbol classes as operands spell them.
enum SymbolClass : std::uint8_t {
  kClassFunction = 1,
  kClassGlobal = 2,
  kClassParam = 3,
  kClassStatic = 4,
  kClassAuto = 5,
  kClassTemporary = 6,
  kClassResult = 7,
};

// Symbol flags beside the class.
enum SymbolFlag : std::uint8_t {
  kSymInitialized = 0x08,
  kSymExternOnly = 0x10,
  kSymStatic = 0x20,
  kSymDefined = 0x40,  // file-scope objects; register for automatic ones
  kSymIo = 0x80,
};

struct Symbol {
  std::uint8_t cls;
  std::uint16_t number;  // local number (P, S, I) or temporary number (T)
  const char* asmName;   // functions and global objects
  const Type* type;
  // Declared names (scope.h): the scope list, the name and its hash, the
  // flags and the memory byte (section class << 4 | memory size).
  Symbol* next = nullptr;
  const char* name = nullptr;
  std::uint16_t hash = 0;
  std::uint8_t flags = 0;
  std::uint8_t memory = 0;
  std::int32_t value = 0;          // enumerators
  bool warnedNoPrototype = false;  // functions: 582 was given
  std::uint8_t disinterrupt = 0;   // functions: #pragma disinterrupt level + 1
  bool inlineMarked = false;       // functions: #pragma inline
};

struct Node;

struct Leaf {
  std::uint16_t kind;
  std::uint16_t typeCode;
  const Type* type;
  std::int32_t value;   // integer constants and bool leaves
  double fvalue;        // floating constants (float and long double too)
  std::uint16_t label;  // label leaves
  std::uint16_t reg;    // register leaves: register, flag or control number
  Symbol* symbol;       // symbol leaves, and the temporary a writer attached
  // String pieces.
  Leaf* next;
  std::uint16_t count;     // characters of the piece
  const char* text;        // spelled form
  std::uint8_t constSize;  // size index of the const section in use
  // Temporaries: the Node whose operand slot holds it and the Node whose
  // result it is.
  Node* consumer;
  Node* producer;
  // Undefined-symbol leaves: the identifier.
  const struct NameRecord* ident;
  // Temporaries: the evaluation weight, 0x8000 once computed.
  std::uint16_t weight;
};

// An identifier as the lexer hands it to the parser.
struct NameRecord {
  std::uint16_t hash;
  const char* name;
};

}  // namespace qrparse
