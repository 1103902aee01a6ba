// What the linker command language builds: memory areas, output sections
// with their input selectors and assignments, and expression trees; and the
// records allocation adds to them.  All of them come from the record pools
// and live until the run ends.
#pragma once

#include <cstdint>

#include "qrbind/chain.h"
#include "qrbind/records.h"

namespace qrbind {

// Expression node codes (the binary operators' codes are their token codes).
enum ExprCode : std::uint16_t {
  kExprSymbol = 10,  // name (none: the location counter)
  kExprNumber = 13,  // value
  kExprName = 21,    // name, operand of ORG, ADDR and SIZEOF
  kExprOrg = 26,     // a: name operand
  kExprAddr = 28,    // a: name operand
  kExprAlign = 29,   // a: expression
  kExprNext = 30,    // a: number node
  kExprSizeof = 31,  // a: name operand
  kExprNot = 50,     // !
  kExprAssign = 51,  // a: symbol node (the target), b: expression
  kExprEq = 53,
  kExprNe = 54,
  kExprPlus = 55,
  kExprMinus = 56,  // negation without b, subtraction with b
  kExprMul = 57,
  kExprDiv = 58,
  kExprMod = 59,
  kExprShr = 60,
  kExprShl = 61,
  kExprGe = 62,
  kExprLe = 63,
  kExprGt = 64,
  kExprLt = 65,
  kExprAndAnd = 66,
  kExprOrOr = 67,
  kExprComplement = 68,  // ~
  kExprAnd = 69,
  kExprOr = 70,
};

struct ExprNode {
  std::uint16_t code;
  std::uint32_t value;  // number nodes
  const char* name;     // symbol and name-operand nodes; none for "."
  ExprNode* a;
  ExprNode* b;
};

struct AllocationPiece {
  std::uint32_t start;
  std::uint32_t end;  // inclusive
  AllocationPiece* nextInSection;
  AllocationPiece* nextInArea;
  InputSection* inputSection;  // none for a gap or padding
  std::uint16_t fill;          // 1: padding the writer fills
};

// MemoryArea::attributes.
inline constexpr std::uint16_t kAreaRead = 0x01;
inline constexpr std::uint16_t kAreaWrite = 0x02;
inline constexpr std::uint16_t kAreaExecute = 0x04;
inline constexpr std::uint16_t kAreaI = 0x08;
inline constexpr std::uint16_t kAreaAccessBits = 0x0F;
inline constexpr std::uint16_t kAreaSmall = 0x10;
inline constexpr std::uint16_t kAreaMedium = 0x20;
inline constexpr std::uint16_t kAreaLarge = 0x40;

// MemoryArea::kind.
inline constexpr std::uint16_t kAreaNamed = 0;
inline constexpr std::uint16_t kAreaData = 1;
inline constexpr std::uint16_t kAreaRomdata = 2;
inline constexpr std::uint16_t kAreaCode = 4;

struct MemoryArea {
  std::uint32_t origin;
  std::uint32_t end;        // inclusive
  AllocationPiece* pieces;  // ascending start
  MemoryArea* next;
  const char* baseName;    // a kind keyword's text before its ".", else the name
  const char* fullName;    // as written
  const char* originText;  // the numbers as written; none once merged or negated
  const char* lengthText;
  std::uint16_t attributes;
  std::uint16_t kind;
  bool refused;  // its entry drew a message: the run fails
};

struct InputSelector;
struct OutputSection;

// A node of the SECTIONS list (kind 0: section) or of an input list (kind 0:
// selector); kind 1 is an assignment in both.
inline constexpr std::uint16_t kStatementItem = 0;
inline constexpr std::uint16_t kStatementAssignment = 1;

struct SectionStatement {
  std::uint16_t kind;
  OutputSection* section;   // kind 0 in the SECTIONS list
  InputSelector* selector;  // kind 0 in an input list
  ExprNode* assignment;     // kind 1
  SectionStatement* next;
};

struct StatementList {
  SectionStatement* first;
  SectionStatement* last;
  void append(SectionStatement* s) { AppendToChain(first, last, s); }
};

struct BoundSection {
  InputSection* section;
  BoundSection* next;
};

struct InputSelector {
  const char* sectionName;  // none: every section of the file (or files)
  BoundSection* bound;      // filled by binding
  InputSelector* next;      // creation order over the whole command language
  InputFile* file;          // none for "*"
};

// OutputSection::placementClause.
inline constexpr std::uint16_t kClauseNone = 0;
inline constexpr std::uint16_t kClauseOrg = 1;
inline constexpr std::uint16_t kClauseAlign = 2;
// OutputSection::clauseFlags.
inline constexpr std::uint16_t kClauseFlagOrg = 0x01;
inline constexpr std::uint16_t kClauseFlagAddr = 0x08;
// OutputSection::type.
inline constexpr std::uint16_t kSectionNormal = 0;
inline constexpr std::uint16_t kSectionDsect = 1;
inline constexpr std::uint16_t kSectionCopy = 2;
inline constexpr std::uint16_t kSectionNoload = 3;
inline constexpr std::uint16_t kSectionOverlay = 4;
// OutputSection::placeFlags.
inline constexpr std::uint16_t kPlaceLengthOverflow = 0x04;
inline constexpr std::uint16_t kPlaceFillGiven = 0x08;
inline constexpr std::uint16_t kPlaceOrgAssigned = 0x40;
inline constexpr std::uint16_t kPlaceAddrAssigned = 0x80;
inline constexpr std::uint16_t kPlaceAddrByLast = 0x100;
inline constexpr std::uint16_t kPlaceOrgByLast = 0x200;

struct OutputSection {
  const char* name;
  std::uint32_t sectionIndex;
  std::uint16_t placementClause;
  std::uint16_t clauseFlags;
  ExprNode* orgOrAlignExpr;
  ExprNode* lengthExpr;
  ExprNode* addrExpr;
  std::uint16_t fill;
  const char* ownerBase;
  const char* ownerText;
  std::uint16_t sizeClass;
  std::uint16_t type;
  std::uint16_t typeFlags;
  StatementList items;
  std::uint32_t size;
  std::uint16_t placeFlags;
  // Allocation.
  std::uint32_t addrAddress;
  std::uint32_t orgAddress;
  std::uint32_t alignment;
  AllocationPiece* pieces;
  OutputSection* kindGroupNext;
};

// A command-language value: absolute, or relative to a section.
struct CommandValue {
  std::uint16_t relocKind;  // 1: relative to base
  std::uint16_t mark;       // 1: from a symbol of a relocatable link
  BaseRef base;
  std::uint32_t value;
};

// The results of the command files, and the location counter that
// evaluation reads.
struct Layout {
  MemoryArea* areas = nullptr;
  StatementList sections{};  // output sections and assignments
  InputSelector* firstSelector = nullptr;
  InputSelector* lastSelector = nullptr;
  StatementList absoluteSections{};  // one section per absolute input section (binding)
  StatementList sortedSections{};    // placed sections by ascending ORG address (allocation)
  CommandValue dot{};
};

}  // namespace qrbind
