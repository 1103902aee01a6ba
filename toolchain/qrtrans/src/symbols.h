// Symbol and section records and the tables that hold them for the run.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace qrtrans {

// Symbol kinds.
constexpr int kSymPublicDeclared = 0;
constexpr int kSymLabel = 1;
constexpr int kSymPublicLabelColon = 2;
constexpr int kSymPublicLabel = 3;
constexpr int kSymReferenced = 4;
constexpr int kSymPublicEqu = 5;
constexpr int kSymEqu = 306;
constexpr int kSymPublicAfter = 307;
constexpr int kSymExtern = 308;
constexpr int kSymLocation = 310;
constexpr int kSymDeleted = 311;

// Where the references to a symbol or section stand in the reference
// file: blocks of a link and ten entries.
struct ReferenceList {
  bool any = false;
  std::uint32_t first = 0;  // offset of the first block
  std::uint32_t last = 0;   // offset of the latest block
  std::uint32_t next = 0;   // offset of the next free entry
  long count = 0;
};

// Section attributes.
constexpr unsigned kSecAbs = 0x1;
constexpr unsigned kSecCode = 0x2;
constexpr unsigned kSecData = 0x4;
constexpr unsigned kSecRomdata = 0x8;

// Statement codes the evaluator tests.
constexpr int kStmtOrg = 258;
constexpr int kStmtEqu = 306;
constexpr int kStmtDfb = 323, kStmtDfw = 325, kStmtDfp = 326, kStmtDfl = 327;
constexpr int kStmtDsb = 329, kStmtDsw = 330, kStmtDsp = 331, kStmtDsl = 332;

struct SectionEntry {
  std::string name;
  int number = 0;
  unsigned attributes = 0;  // 0: only referenced
  std::uint32_t size = 0;
  std::uint32_t start = 0;
  std::uint32_t location = 0;
  std::uint32_t alignment = 1;
  std::uint32_t boundary = 0;
  int sizeClass = 24;
  int file = -1;
  long line = 0;
  long overallLine = 0;
  ReferenceList references;
  bool absolute() const { return (attributes & kSecAbs) != 0; }
  bool defined() const { return file >= 0; }
};

struct SymbolEntry {
  std::string name;
  int kind = kSymReferenced;
  std::int32_t value = 0;
  SectionEntry* section = nullptr;
  int file = -1;
  long line = 0;
  long overallLine = 0;  // 0: no definition line yet
  unsigned dataFlags = 0;
  bool multiplyDefined = false;
  bool referenced = false;
  int sizeClass = 24;
  int itemCount = 0;
  int index = 0;        // public or external index in the object module
  int nameIndex = 0;    // name index of its debug record
  bool placed = false;  // given its location in the current replay
  bool describedStatic = false;
  ReferenceList references;
  std::size_t order = 0;  // creation order
};

// The bucket of a name in the symbol and section tables.
unsigned symbolHash(const std::string& name);

// Names are case-sensitive; entries live for the whole run.
class SymbolTable {
 public:
  SymbolEntry* lookupSymbol(const std::string& name);
  SectionEntry* lookupSection(const std::string& name);
  SymbolEntry* createSymbol(const std::string& name, int kind);
  // The symbol of that name, made with kind when there is none.
  SymbolEntry* symbolNamed(const std::string& name, int kind);
  SectionEntry* createSection(const std::string& name, unsigned attributes);
  std::size_t symbolCount() const;
  std::size_t sectionCount() const { return sections_.size(); }
  std::deque<SymbolEntry>& symbols() { return symbols_; }
  std::deque<SectionEntry>& sections() { return sections_; }
  // Symbols in the order of the hash chains: bucket by bucket, the newest
  // of a bucket first.
  const std::vector<SymbolEntry*>& chainOrder();

 private:
  std::deque<SymbolEntry> symbols_;
  std::deque<SectionEntry> sections_;
  std::unordered_map<std::string, SymbolEntry*> symbolIndex_;
  std::unordered_map<std::string, SectionEntry*> sectionIndex_;
  std::vector<SymbolEntry*> chain_;  // chainOrder, until the next symbol is made
  SymbolEntry* newSymbol(const std::string& name, int kind);
};

}  // namespace qrtrans
