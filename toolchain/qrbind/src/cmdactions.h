// What each construct of a command file builds: memory areas, output
// sections, input selectors, assignments and expression nodes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qrbind/layout.h"

namespace qrbind {

class LinkRun;

// Which section attribute setSectionAttribute sets.
inline constexpr int kAttributeType = 0;
inline constexpr int kAttributeOrg = 1;
inline constexpr int kAttributeAlign = 2;
inline constexpr int kAttributeLength = 4;
inline constexpr int kAttributeAddr = 8;

inline constexpr std::size_t kStoredNameMax = 1024;

// A set of names kept elsewhere, open addressed: one hash and, mostly, one
// comparison per look-up.
class AreaNames {
 public:
  static std::uint64_t hash(std::string_view name);
  bool insert(std::string_view name, std::uint64_t h);  // false: it was there
  void clear();

 private:
  void grow();
  struct Slot {
    std::uint64_t hash = 0;
    std::string_view name;  // data() null: free
  };
  std::vector<Slot> slots_;  // a power of two long, at most half full
  std::size_t used_ = 0;
};

class CommandActions {
 public:
  explicit CommandActions(LinkRun& run) : run_(run) {}

  MemoryArea* newNamedArea(std::string_view name, std::optional<std::uint16_t> attributes);
  MemoryArea* newKindArea(std::uint16_t code, std::string_view text, std::optional<std::uint16_t> attributes);
  std::uint16_t parseAreaAttributes(std::string_view letters);
  void setAreaTexts(MemoryArea* area, std::string_view origin, std::string_view length);
  void addMemoryArea(MemoryArea* area, std::uint32_t origin, std::uint32_t length);

  void openOutputSection(const std::string& name);
  void setSectionAttribute(int which, std::uint16_t type, ExprNode* e);
  void addFileSelector(InputFile* file);
  void addSectionSelector(InputFile* file, const std::string& name);
  void checkDuplicateSelectors();
  void closeOutputSection(std::optional<std::uint32_t> fill, const std::optional<std::string>& owner);
  void closeOutputSectionWithKind(std::optional<std::uint32_t> fill, const std::string& kindText);
  OutputSection* current() const { return current_; }

  // target none: the location counter.
  ExprNode* newAssignment(const std::optional<std::string>& target, bool plusAssign, ExprNode* e);
  void addAssignmentStatement(ExprNode* node, bool insideBlock);

  ExprNode* newExprNode(std::uint16_t code, ExprNode* a, ExprNode* b);
  ExprNode* newNameFunctionNode(std::uint16_t code, const std::string& name);
  ExprNode* newNumberNode(std::uint32_t value);
  ExprNode* newSymbolNode(const std::optional<std::string>& name);

 private:
  const char* store(std::string_view text);
  SectionStatement* newStatement(std::uint16_t kind);
  void appendSelector(InputSelector* s);
  bool areaIndexCurrent() const;
  void rebuildAreaIndex();
  bool coversAny(std::uint32_t first, std::uint32_t last) const;
  void cover(std::uint32_t first, std::uint32_t last);

  LinkRun& run_;
  OutputSection* current_ = nullptr;
  // What the area list holds, so that an entry is checked without a scan.
  MemoryArea* areaHead_ = nullptr;
  MemoryArea* areaTail_ = nullptr;
  AreaNames areaNames_;                             // the base names the list holds
  std::map<std::uint32_t, std::uint32_t> covered_;  // first -> last, disjoint
};

}  // namespace qrbind
