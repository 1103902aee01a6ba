// Debug information gathered in pass 1: the line-number entries of FILE and
// LINE (and of hand-written statements with -g), and the type list of the
// SYMBOL_T directives and of the pointer types.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bigblocks.h"

namespace qrtrans {

class Assembler;
struct Statement;

struct LineEntry {
  int state = 4;  // 0 open a file, 1 return to a file, 2 relocatable, 3 absolute, 4 outside any section
  std::string name;
  int section = 0;
  std::uint32_t location = 0;
  std::int32_t line = 0;
  std::int32_t column = 0;
};

struct DebugFile {
  std::string name;
  long lastLine = 0;
  int sequence = 0;
};

struct TypeMember {
  std::string name;
  std::int32_t value = 0;  // type index, or the enumerator's value
  std::int32_t offset = 0;
};

struct TypeListEntry {
  int kind = 0;  // 0 plain, 1 procedure, 2 structure or union, 3 enumeration
  std::string bytes;
  std::string name;
  int typeNumber = 0;
  std::int32_t size = 0;  // record size, or the procedure's return type number
  std::uint32_t flags = 0;
  std::int32_t callAttribute = -1;
  std::vector<TypeMember> members;
};

struct SectionEntry;

struct ScopeEntry {
  std::string name;
  int cls = 0;  // odd: begin, even: end
  std::int32_t value1 = 0, value2 = 0;
  std::int32_t frameSize = 0;
  int procedureType = -1;  // type number of its procedure entry
  bool closed = false;
  std::uint32_t address = 0;
  const SectionEntry* section = nullptr;
  std::vector<int> children;  // items
  int linkedItem = -1;
  int linkedScope = -1;  // the class-5 entry of its name
};

struct DebugItem {
  std::string name;
  int typeNumber = 0;
  int cls = 0;
  std::int32_t position = 0;
  // The SYMBOL_A sub-kind that described the item and its two arguments; an
  // item only declared (SYMBOL_N, such as an external function) has no kind.
  std::int32_t values[3] = {-1, 0, 0};
  std::uint32_t address = 0;
  const SectionEntry* section = nullptr;
  bool hasSecondForm = false;
  int secondClass = 0;
  std::int32_t secondValues[2] = {0, 0};
  int companion = -1;
  bool written = false;
  int nameIndex = 0;
  std::string text;  // class 16
};

class DebugInfo {
 public:
  static constexpr std::size_t kMaxFiles = 2000;
  static constexpr std::size_t kMaxDepth = 256;

  explicit DebugInfo(Assembler& a) : a_(a) {}

  // Pass 1 handlers.
  void fileDirective(Statement& st);
  // The line-number entry it made, -1 for none.
  int lineDirective(Statement& st, std::int32_t line, std::int32_t column);
  void symbolTDirective(Statement& st);
  void symbolBDirective(Statement& st);
  void symbolNDirective(Statement& st);
  void symbolADirective(Statement& st);
  // Passes 2 and 3: the addresses that follow the location counter.
  void renewAddresses(Statement& st);
  // The same for a statement's scope and item (-1 for none).
  void renewAddressesAt(int scope, int item);
  // A line entry for a hand-written statement (with -g).
  int statementLine(std::int32_t line);
  // Pass 2: a statement's entry takes its final location.
  void settle(int lineEntry, std::uint32_t statementLength);

  int typeIndexOf(int typeNumber);

  BigVector<LineEntry> lines;  // one a statement: in big blocks
  std::vector<TypeListEntry> types;
  bool typeListPresent = false;
  int nextTypeIndex = 256;
  std::string firstFileName;
  bool firstFileSeen = false;
  std::vector<DebugFile> files;
  std::vector<ScopeEntry> scopes;
  std::vector<DebugItem> items;
  std::vector<int> moduleItems;
  bool scopeInfoPresent = false;
  bool codeGenerator = false;
  std::string codeGeneratorName;
  std::int32_t codeGeneratorValues[2] = {0, 0};

 private:
  int addDebugFile(const std::string& name);
  void fillLineEntry(LineEntry& e, std::int32_t line, std::int32_t column, std::uint32_t back);
  int makePointerType(int n);
  int addItem(const std::string& name, int type, int cls, std::int32_t position);
  int findChild(const std::string& name, std::int32_t position, bool anyPosition);
  int findModuleItem(const std::string& name, int maxClass);
  // The sub-kind 7 item that numbers a variable of the function being
  // assembled.
  int numberedVariable(std::int32_t number);
  std::uint32_t roundedLocation() const;
  int currentScope_ = -1;
  std::string newName(const std::string& name);

  Assembler& a_;
  int current_ = -1;
  bool directiveFiles_ = false;  // the files were started afresh for the directives
  std::vector<std::string> stack_;
  int sequence_ = 0;
  std::map<int, int> typeMap_;
  std::map<int, int> pointerTypes_;

  // Look-ups by name, so that each directive costs the same however many
  // came before.  Lists keep the order of the vectors they index; a look-up
  // tests each entry's present fields as the scan of the vector would.
  struct ScopeName {
    int scope;
    std::string name;
    bool operator==(const ScopeName&) const = default;
  };
  struct ScopeNameHash {
    std::size_t operator()(const ScopeName& k) const {
      return std::hash<std::string>()(k.name) * 31 + static_cast<std::size_t>(k.scope);
    }
  };
  std::unordered_map<ScopeName, std::vector<int>, ScopeNameHash> childrenByName_;  // items
  std::unordered_map<std::string, std::vector<int>> moduleItemsByName_;            // items
  std::unordered_map<std::int32_t, int> lastNoteItem_;                             // class-16 module item by its value
  std::vector<bool> moduleItem_;                                                   // by item
  std::unordered_map<std::string, std::vector<int>> beginsByName_;                 // scopes of odd class
  std::unordered_map<std::string, std::vector<int>> proceduresByName_;             // types of kind 1
  std::vector<int> openScopes_;                                                    // begins not closed, in order
  void noteClass16(int item);
};

}  // namespace qrtrans
