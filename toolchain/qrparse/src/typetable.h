// The type table: every C type as one entry with a 16-bit index, the
// derived types shared between their users, and the type lines that
// declare them to the code generator.
#pragma once

#include <cstdint>
#include <functional>

#include "tree.h"

namespace qrparse {

struct Front;
class Reporter;

enum TypeKind : std::uint16_t {
  kKindBasic = 0x0008,
  kKindTypedef = 0x0010,
  kKindPlaceholder = 0x0011,
  kKindConst = 0x0020,
  kKindVolatile = 0x0021,
  kKindIo = 0x0022,
  kKindPointer = 0x0040,    // + class 0-13
  kKindAttribute = 0x0100,  // + 0-13
  kKindArray = 0x0400,
  kKindEnum = 0x0403,
  kKindBitField = 0x0404,
  kKindStruct = 0x0C01,
  kKindUnion = 0x0C02,
  kKindFunctionA = 0x1000,
  kKindFunctionC = 0x1001,
  kKindFunctionI = 0x1002,
  kKindFunctionR = 0x1003,
};

inline bool IsPointer(const Type* t) { return t && (t->kind & 0xFFF0) == 0x40; }
inline bool IsAttribute(const Type* t) { return t && (t->kind & 0xFFF0) == 0x100; }
inline bool IsQualifier(const Type* t) { return t && (t->kind & 0xFFFC) == 0x20 && t->kind != 0x23; }
inline bool IsStructOrUnion(const Type* t) { return t && (t->kind & 0x0800) != 0; }
inline bool IsFunction(const Type* t) { return t && (t->kind & 0x1000) != 0; }

class TypeTable {
 public:
  explicit TypeTable(Front& f);

  // The entry of a start-up index (1-12, 15, 16; 17-28 and 33-44 pointers).
  Type* basic(int index);
  Type* incompleteVoid() { return &incompleteVoid_; }
  // Maps a basic type from outside the table (the lexer's) to its entry.
  Type* own(const Type* t);

  Type* newEntry(std::uint16_t kind);
  Type* makePtrType(Type* t, int kind);
  Type* makeQualType(Type* t, int qualifier);
  Type* makeDispType(Type* t, int kind);
  Type* makeIoType(Type* t, std::uint32_t address);
  Type* makeArrayType(Type* element, std::int32_t count, bool alsoPointToElement);
  // The io part of a type: its target (re-qualified, arrays rebuilt over
  // it) with the address, or null when there is none.
  Type* chkIoType(Type* t, std::uint32_t* address);
  Type* bitFieldType(Type* base, int position, int width);
  // A function type with the given result and no parameter list; bank for
  // the register-bank kind.
  // count is the parameter count (-1 without prototype) and params their
  // adjusted types; identical function types are shared.  A definition's
  // type writes no line here (its own line names it).
  Type* makeFuncType(Type* result, int kind, int bank = 0, int count = -1, TypeParam* params = nullptr,
                     bool definition = false);
  // The type with its withheld parts rebuilt over placeholders.
  Type* placeholderFor(Type* t);

  bool isTypeWritten(const Type* t) const;
  // Writes the withheld lines below an entry (the entry itself when force).
  void outDerPtr(Type* e, Type* target, bool force);
  // Set while a block's withheld lines are written: the withheld entries
  // of file scope below them wait for their own completion.
  bool keepGlobal = false;
  // A struct or union got its body: resolves the placeholders standing for it.
  void completePlaceholders(Type* s);
  // Writes a withheld entry's line, and those below it, before the entry is
  // named: the code generator reads a type before its first use.  A struct
  // still without its body is written as one never completed; the entries
  // keep their indexes and are written again when it gets its body.
  void announce(const Type* t);
  // The struct got its body: the lines announced early are written again.
  void rewriteEarly(Type* s);
  // Writes the line of a typedef, struct, enum or other entry.
  void writeLine(Type* t, const Type* target);

  // Follows typedefs and qualifiers.
  static Type* strip(Type* t);
  // Follows typedefs only.
  static Type* skipTypedefs(Type* t);

  // Set while a struct body or a typedef declaration is read: a pointer to
  // an incomplete struct then keeps the struct as its target.
  int structDepth = 0;
  bool inTypedef = false;
  // Entries made from now on belong to a function body.
  bool inFunction() const { return blockLevel > 0; }
  // A new function-local index for a type line written elsewhere.
  std::uint16_t takeLocalIndex() { return local_++; }
  int blockLevel = 0;
  // A function definition ended: its entries are forgotten.
  void endFunction();

  // Called for every entry that a completed placeholder gave a new index,
  // so that the symbols of that type write their lines again.
  std::function<void(Type*)> retyped;
  // Called when a placeholder is completed, for the symbols declared with
  // the placeholder itself.
  std::function<void(Type* placeholder, Type* s)> completed;

 private:
  void link(Type* target, Type* e);
  void resolve(Type* e, Type* from, Type* to);
  Type* ownTarget(Type* e) const { return e->target; }

  Front& f_;
  Type basic_[45]{};
  Type incompleteVoid_{1, kKindBasic, 0x03, 0};
  std::uint16_t global_ = 64;
  std::uint16_t local_ = 40000;
  // Lists of shared entries: file scope and the current function.
  Type* arrays_ = nullptr;
  Type* functions_ = nullptr;
  Type* bitFields_ = nullptr;
  Type* placeholders_ = nullptr;
  Type* localArrays_ = nullptr;
  Type* localFunctions_ = nullptr;
  Type* localDerived_ = nullptr;  // derived from file-scope types inside a function
  Type* localPlaceholders_ = nullptr;
};

// With report: whether an assignment to an object of type t touches a
// const part (296 through the reporter); without: whether every part of
// it is const.
bool ChkConstTp(const Type* t, bool report, Reporter* reporter, int depth = 0);

// The number of parameters a function type lists in the source: the
// hidden pointer of a definition that returns a struct is not counted.
int SourceParameterCount(const Type* fn);

// The pointer kind of a memory size (0 for none) under the memory model.
int PointerKindForSize(int size, int memoryModel);
// The memory size of an io address: 1 below 0x100, 2 below 0x10000, else 3.
int IoSizeOf(std::uint32_t address);
// The attribute kind of a memory size 1-14.
int AttributeKindForSize(int size);

}  // namespace qrparse
