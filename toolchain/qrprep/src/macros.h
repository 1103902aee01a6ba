// The macro table: entries in name (byte) order, definition, removal and
// the being-expanded marks.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace qrprep {

enum class MacroKind { Undefined, Empty, Object, Function };

struct Macro {
  std::string name;  // at most 31 characters
  MacroKind kind = MacroKind::Undefined;
  std::string body;  // parameters replaced by markers "@@nnnn"
  int params = 0;
  bool busy = false;  // being expanded
  int depth = 0;      // include depth of the definition; 0 for the main source and -D
};

constexpr int kMaxParams = 31;
constexpr std::size_t kMaxBody = 4098;

// "@@" and the parameter number in four digits.
std::string ParamMarker(int index);

class MacroTable {
 public:
  // The entry of a name (its first 31 characters), or null.
  Macro* find(std::string_view name);
  // The entry of a name, made (undefined) when absent.
  Macro& entry(std::string_view name);

  // Defines a macro whose entry is undefined; an entry that is defined
  // keeps its definition.  False when that definition differs.
  bool define(std::string_view name, MacroKind kind, int params, const std::string& body, int depth);
  void undefine(std::string_view name, int depth);
  void clearBusy();

  const std::map<std::string, Macro>& entries() const { return table_; }

 private:
  std::map<std::string, Macro> table_;
};

}  // namespace qrprep
