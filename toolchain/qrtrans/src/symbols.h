// Symbol and section records and the tables that hold them for the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bigblocks.h"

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

// What the assembly and the sizing replays read and write of a symbol
// lies in the first cache line; its name and references in the second.
struct alignas(64) SymbolEntry {
  SectionEntry* section = nullptr;
  std::int32_t value = 0;
  int kind = kSymReferenced;
  int sizeClass = 24;
  bool multiplyDefined = false;
  bool placed = false;  // given its location in the current replay
  bool referenced = false;
  bool describedStatic = false;
  unsigned dataFlags = 0;
  int itemCount = 0;
  int file = -1;
  int index = 0;      // public or external index in the object module
  int nameIndex = 0;  // name index of its debug record
  long line = 0;
  long overallLine = 0;  // 0: no definition line yet
  std::string name;
  ReferenceList references;
  std::size_t order = 0;  // creation order
};

// The bucket of a name in the symbol and section tables.
unsigned symbolHash(const std::string& name);

// The symbol index's hash of a name.  Up to 16 bytes it is nameWordsHash
// of the name's bytes in two little-endian words, zero above the name (the
// lexer hashes a name so from the words it reads).
std::uint64_t nameHash(std::string_view name);
inline std::uint64_t nameWordsHash(std::uint64_t lo, std::uint64_t hi, std::size_t length) {
  std::uint64_t h = (lo ^ (length * 0x9E3779B97F4A7C15u)) * 0xC2B2AE3D27D4EB4Fu;
  h = ((h << 29) | (h >> 35)) ^ hi;
  h *= 0x165667B19E3779F9u;
  return h ^ (h >> 32);
}

// Names are case-sensitive; entries live for the whole run.
class SymbolTable {
 public:
  SymbolTable() = default;
  // Entries in blocks of an arena the table shares with the run's others.
  explicit SymbolTable(BlockArena& shared) : symbols_(shared) {}
  SymbolEntry* lookupSymbol(const std::string& name);
  SectionEntry* lookupSection(const std::string& name);
  SymbolEntry* createSymbol(const std::string& name, int kind);
  // The symbol of that name, made with kind when there is none.
  SymbolEntry* symbolNamed(const std::string& name, int kind);
  // The same for a name whose nameHash is hash.
  SymbolEntry* symbolNamed(std::string_view name, std::uint64_t hash, int kind);
  SectionEntry* createSection(const std::string& name, unsigned attributes);
  std::size_t symbolCount() const;
  std::size_t sectionCount() const { return sections_.size(); }
  BlockTable<SymbolEntry>& symbols() { return symbols_; }
  std::deque<SectionEntry>& sections() { return sections_; }
  // Symbols in the order of the hash chains: bucket by bucket, the newest
  // of a bucket first.
  const std::vector<SymbolEntry*>& chainOrder();

 private:
  BlockTable<SymbolEntry> symbols_;
  std::deque<SectionEntry> sections_;
  // Open-addressed, the symbol last made under a name in its slot.
  struct IndexSlot {
    std::uint64_t hash = 0;
    SymbolEntry* entry = nullptr;
  };
  std::vector<IndexSlot> index_;
  std::size_t indexUsed_ = 0;
  IndexSlot& slotFor(std::string_view name, std::uint64_t hash);
  void growIndex();
  // A new symbol in the name's slot.
  SymbolEntry* enter(std::string_view name, std::uint64_t hash, int kind);
  std::unordered_map<std::string, SectionEntry*> sectionIndex_;
  std::vector<SymbolEntry*> chain_;  // chainOrder, until the next symbol is made
  SymbolEntry* newSymbol(std::string_view name, int kind);
};

}  // namespace qrtrans
