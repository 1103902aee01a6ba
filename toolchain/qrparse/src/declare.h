// Declared names: the scope table, declarators and the types they make,
// struct, union and enum bodies, and the symbol lines of objects and
// functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "structlayout.h"
#include "tree.h"
#include "settings.h"
#include "typetable.h"

namespace qrparse {

struct Front;
class DecSpecs;

// Declarator records (kind in the low seven bits, 0x2000 set).
enum DecKind : std::uint16_t {
  kDecMemSize = 0x2021,
  kDecPointer = 0x2023,
  kDecArray = 0x2025,
  kDecFunction = 0x2028,
  kDecAttr = 0x2029,
  kDecConst = 0x202E,
  kDecVolatile = 0x202F,
};

// The function type kind and register bank a declarator's attribute word
// asks for (low byte 1 adecl, 2 cdecl, 3 interrupt, 4 bank in the next
// byte); any other takes the default calling convention.
struct FuncKind {
  int kind;
  int bank;
};
FuncKind FunctionKindOf(FuncAttr convention, int attribute);

// One derivation of a declarator; a chain in the order the derivations
// apply to the base type.
struct Dec {
  std::uint16_t code;
  Dec* next;
  std::int32_t value;           // array count (-1 for "[]"), memory size, attribute; parameter count
  TypeParam* params = nullptr;  // function declarators with a prototype
};

// Appends chain b to chain a.
Dec* JoinDecs(Dec* a, Dec* b);

// A file-scope name of 1024 characters or more stands as its first 1023, hashed again: declarations and
// uses then agree. Keeps the short name in keep and returns false for a name that is short enough.
bool ShortenFileScopeName(const char*& name, std::uint16_t& hash, std::string& keep);

// One scope record: a file-scope hash bucket or a block.
struct Scope {
  Symbol* objects = nullptr;
  Symbol* typedefs = nullptr;
  Symbol* enumerators = nullptr;
  Type* tags = nullptr;
  std::uint16_t blockNumber = 0;
  std::uint32_t line = 0;  // of the block's opening brace
  std::uint16_t column = 0;
  // The newest object of each name, brought up to date with the list (which only grows at its head) on
  // each search, so that a unit with many file-scope names is not searched name by name.
  std::unordered_map<std::string_view, Symbol*> objectIndex;
  Symbol* indexedHead = nullptr;
};

class Declarations {
 public:
  // A parameter item of the function declarator at file level.
  struct ParamItem {
    Symbol* named;  // named parameters
    Type* type;     // unnamed ones
    bool ellipsis;
    bool oldStyle = false;
    bool promoted = false;  // old-style float or long double that arrives as a double
  };

  static constexpr int kScopes = 48;

  Declarations(Front& f, DecSpecs& dec);

  TypeTable types;

  // The typedef of that name visible here, or null.
  Symbol* findTypedef(std::uint16_t hash, const char* name);
  // The operand Leaf of an identifier in an expression: a symbol, an
  // enumerator constant, or an undefined-symbol Leaf; null for a typedef.
  Leaf* leafFor(const NameRecord* name);
  // The enumerator of that name visible here, or null.
  const Symbol* findEnumerator(std::uint16_t hash, const char* name);

  // The base type of the current specifiers (const and volatile applied).
  Type* baseType(bool bitField = false);
  // The type of a declarator over base; mode 1 ordinary declarators, 0
  // typedef names and members, -1 type names.  pendingSize receives a
  // memory-size keyword that no pointer took.
  Type* applyDeclarator(Type* base, const Dec* ops, int mode, const char* name, int* pendingSize = nullptr);

  // One init-declarator; initialized when "=" follows.
  void declare(const char* name, std::uint16_t hash, const Dec* ops, bool initialized);
  // A named parameter of a function declarator at file level: a symbol of
  // the parameter scope, so that the body finds it.
  void declareParameter(const char* name, std::uint16_t hash, const Dec* ops);
  // A declaration without declarators.
  void declareNothing();

  void openBlock(std::uint32_t line, std::uint16_t column);
  void closeBlock();
  void closeFileScope();
  // Drops the struct, union and enum bodies left open by a syntax error.
  void recover() {
    bodies_.clear();
    listIdentifiers_.clear();
    types.structDepth = 0;
    types.inTypedef = false;
  }
  // A prototype's parameter list ended at file level.
  // The parameter count and adjusted types of the prototype just read at
  // file level go into its function declarator record.
  void prototypeOf(Dec* function);
  // The same for a parameter list inside a parameter's declarator (a
  // pointer to a function with a prototype), depth 2 and more.
  void nestedPrototypeOf(Dec* function, int depth);
  // Checks a redeclaration (mode 0) or a definition (1, 2 old-style)
  // against the earlier function type.
  void compareFunctionTypes(const Type* old, const Type* now, int mode);
  // inBlock: a prototype inside a body, whose parameters entered no scope.
  void endPrototype(bool inBlock = false) {
    if (!inBlock) scopes_[32] = Scope{};
    prototypeEllipsis_ = false;
    for (const ParamItem& p : params_) prototypeEllipsis_ |= p.ellipsis;
    params_.clear();
    nestedParams_.clear();
  }
  // A parameter item of the function declarator being read at file level:
  // unnamed (type only) or the ellipsis.
  void unnamedParameter(const Dec* ops);
  // A name of an old-style identifier list; its declaration may follow
  // before the body.
  void identifierParameter(const char* name, std::uint16_t hash);
  // The declaration of an old-style parameter.
  void declareOldStyle(const char* name, std::uint16_t hash, const Dec* ops);
  void ellipsis();

  // The parameter list just read follows the declared name itself (as in
  // "(*f(int k))(int)"): it is kept for a definition that may follow.
  // Ends the prototype as endPrototype does.
  void keepNameParameters() {
    nameParams_ = params_;
    nameParamScope_ = scopes_[32];
    haveNameParams_ = true;
    endPrototype();
  }
  // A definition whose declarator's innermost function is the named one:
  // that function's parameters replace the outer list just read.
  bool restoreNameParameters() {
    if (!haveNameParams_) return false;
    params_ = std::move(nameParams_);
    scopes_[32] = nameParamScope_;
    forgetNameParameters();
    return true;
  }
  // A declaration whose function declarator held an identifier list,
  // which only a definition may have: 585 at warning level 3 naming the
  // function, and 244 for each identifier.
  void reportIdentifierList(const char* function);
  // The declarator is a definition's: its identifier list is its own.
  void forgetIdentifierList() { listIdentifiers_.clear(); }
  // The return-type rules of a function type of the given kind: 373 for
  // what its convention cannot return, 231 for an array, 232 for a
  // function, 247 for an io type.
  void checkResultType(int kind, const Type* result);
  void forgetNameParameters() {
    nameParams_.clear();
    nameParamScope_ = Scope{};
    haveNameParams_ = false;
  }

  // A function body starts: writes its opening records.
  void beginFunction(const char* name, std::uint16_t hash, const Dec* ops);
  // A return point; hasValue when the result was assigned before.
  void writeReturn(bool hasValue);
  // The body's closing brace: the closing records, then (after the
  // function's memory is released) the missing-return check.
  void endFunction();
  void finishFunction();
  // The function being defined.
  struct CurrentFunction {
    bool open = false;
    const char* name = nullptr;
    Type* type = nullptr;
    Type* result = nullptr;
    bool declaredBefore = false;
    Symbol* hidden = nullptr;  // the struct-return parameter
  };
  CurrentFunction function;
  // Set after a return (statements after it are not reached).
  bool unreachable = false;
  std::uint16_t blockNumber() const;
  // #pragma disinterrupt: the function's mark (262 when it is something
  // else or marked otherwise).
  void markDisinterrupt(const char* name, std::uint8_t mark);
  // Whether a function or an object of file scope of that name is declared
  // at file scope or in an open block.
  bool declaredOutside(const char* name);
  // A file-scope object or function of that name, or null.
  Symbol* fileScopeObject(const char* name);
  // #pragma io at file scope: the name as an io object at the address.
  void declareIoName(const char* name, std::uint32_t address);
  // -XP: string literals of one text share one static object.  Objects
  // made inside a function are forgotten when it ends.
  bool mergesLiterals() const;
  Symbol* mergedLiteral(const Leaf* pieces) const;
  void addMergedLiteral(const Leaf* pieces, Symbol* s);
  // The characters a string literal's pieces spell.
  static std::string LiteralText(const Leaf* pieces);
  // The object the last declarator declared (for its initializer).
  Symbol* lastDeclared = nullptr;
  bool returnedValue = false;

  // Undeclared names: the placeholder of this block, a new placeholder, and
  // an implicitly declared function.
  Symbol* findPlaceholder(std::uint16_t hash, const char* name);
  Symbol* placeholderSymbol(const char* name, std::uint16_t hash);
  Symbol* implicitFunction(const char* name, std::uint16_t hash, const Type* t, bool implicit);
  // Makes a function declared inside a block known at file scope.
  void declareFunctionGlobally(const Symbol* local);
  // The type of the file's own that a function type made inside a body
  // becomes (itself when it is one already); null when none can be made.
  Type* permanentFunctionType(const Type* t);

  // Struct, union and enum bodies and references (kind 1, 2, 3).
  void openTag(int kind, const char* tag, std::uint16_t hash);
  void member(const char* name, std::uint16_t hash, const Dec* ops, int width);
  Type* closeStruct();
  Type* tagReference(int kind, const char* tag, std::uint16_t hash);
  void enumerator(const char* name, std::uint16_t hash, bool hasValue, std::int32_t value);
  Type* closeEnum();

  void outSymDef(Symbol* s);
  bool sawDefinition = false;

 private:
  // The typedef (typedefWanted) or else the enumerator of that name in the
  // nearest scope from depth top that declares the name; null when that
  // scope declares it as something else.
  Symbol* nearestName(std::uint16_t hash, const char* name, int top, bool typedefWanted);
  Scope& current(std::uint16_t hash);
  Scope* scopeOf(int depth, std::uint16_t hash);
  Symbol* findObject(Scope& s, std::uint16_t hash, const char* name);
  Type* findTag(Scope& s, std::uint16_t hash, const char* name);
  std::uint8_t memoryByte(Type* t, int pendingSize, bool initialized, bool isExtern, bool automatic, const char* name);
  void defineFileScope(Symbol* s, Type* t, std::uint8_t memory, bool initialized, bool isExtern, bool isStatic,
                       bool fresh);
  // The pointers of an object's memory size to its type and its parts.
  void sizePointers(Type* t, std::uint8_t memory);
  void pointersTo(Type* t, int kind, int depth);
  void declareFunction(const char* name, std::uint16_t hash, Type* t, int pendingSize);
  void declareTypedef(const char* name, std::uint16_t hash, Type* t, bool initialized);
  bool compatible(Type* a, Type* b);
  void numberBlock();
  void symbolsOfType(Type* t);

  // Function types of declarations inside the body, settled at its end.
  std::vector<const Type*> localFunctions_;
  void settleLocalFunctions();
  struct MergedLiteral {
    std::string text;
    Symbol* symbol;
    bool inFunction;
  };
  std::vector<MergedLiteral> mergedLiterals_;
  // Tentative file-scope definitions of a struct or union still
  // incomplete when they were read.
  struct Tentative {
    const char* name;
    const Type* type;
  };
  std::vector<Tentative> tentative_;

  Front& f_;
  DecSpecs& dec_;
  bool countMismatch_ = false;  // set by compatible() for arrays of other counts
  Scope scopes_[kScopes];

  struct OpenBody {
    Type* type;
    std::vector<MemberSlot> members;
    std::int32_t nextValue = 0;  // enums
    std::vector<Symbol*> enumerators;
    std::int32_t min = 0, max = 0;
    int sizeClass = 3;
  };
  std::vector<OpenBody> bodies_;

  std::vector<ParamItem> params_;
  // The lists being read inside parameters' declarators, by depth.
  std::vector<std::vector<ParamItem>> nestedParams_;
  // The list of the current depth: params_ at depth 1.
  std::vector<ParamItem>& paramList();
  // The parameters of a function declarator applied to the name, kept past
  // the end of its prototype (keepNameParameters).
  std::vector<ParamItem> nameParams_;
  Scope nameParamScope_;
  bool haveNameParams_ = false;
  // The identifiers of the identifier lists of the declarator being read;
  // only a definition may have them.
  std::vector<std::string> listIdentifiers_;
  // The last prototype ended with "...".
  bool prototypeEllipsis_ = false;
  // A parameter symbol in the scope of the function's body; null when the
  // name is taken.
  Symbol* newParameter(const char* name, std::uint16_t hash, Type* t);
  // A parameter's type as function types hold it.
  Type* adjustParameter(Type* t);
  TypeParam* parameterList(const std::vector<ParamItem>& items, int& count, bool definition);
  // The prototype of a function declared with the parameters items: none
  // for "()" or old-style parameters.
  void setPrototype(Dec* function, const std::vector<ParamItem>& items);
};

}  // namespace qrparse
