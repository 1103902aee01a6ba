// Debug information gathered in pass 1: the line-number entries of FILE and
// LINE (and of hand-written statements with -g), and the type list of the
// SYMBOL_T directives and of the pointer types.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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

class DebugInfo {
 public:
  static constexpr std::size_t kMaxFiles = 2000;
  static constexpr std::size_t kMaxDepth = 256;

  explicit DebugInfo(Assembler& a) : a_(a) {}

  // Pass 1 handlers.
  void fileDirective(Statement& st);
  void lineDirective(Statement& st, std::int32_t line, std::int32_t column);
  void symbolTDirective(Statement& st);
  // A line entry for a hand-written statement (with -g).
  void statementLine(Statement& st);
  // Pass 2: a statement's entry takes its final location.
  void settle(Statement& st, std::uint32_t statementLength);

  int typeIndexOf(int typeNumber);

  std::vector<LineEntry> lines;
  std::vector<TypeListEntry> types;
  bool typeListPresent = false;
  int nextTypeIndex = 256;
  std::string firstFileName;
  bool firstFileSeen = false;
  std::vector<DebugFile> files;

 private:
  int addDebugFile(const std::string& name);
  void fillLineEntry(LineEntry& e, std::int32_t line, std::int32_t column, std::uint32_t back);
  int makePointerType(int n);
  std::string newName(const std::string& name);

  Assembler& a_;
  int current_ = -1;
  std::vector<std::string> stack_;
  int sequence_ = 0;
  std::map<int, int> typeMap_;
  std::map<int, int> pointerTypes_;
};

}  // namespace qrtrans
