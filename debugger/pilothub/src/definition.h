// The processor definition: INI files read one by one and merged into one
// table of sections and entries, looked up without regard to case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "com/base.h"

namespace pilothub {

struct DefinitionEntry {
  std::string key;
  std::string value;
};

struct DefinitionSection {
  std::string name;
  std::vector<DefinitionEntry> entries;

  // The first entry of that key (no case); null when none.
  const DefinitionEntry* Find(std::string_view key) const;
  DefinitionEntry* Find(std::string_view key);
};

class Definition {
 public:
  // One file's text as it stands: repeated sections and keys kept.
  static Definition Parse(std::string_view text);
  // A file that cannot be read gives an empty definition.
  static Definition ReadFile(const std::string& path);

  // Folds another definition into this one: a section new here is
  // appended; an entry whose key the section has replaces its value with
  // the incoming value expanded against the section, a new key is
  // appended as it came.
  void Merge(const Definition& incoming);

  const DefinitionSection* Find(std::string_view section) const;
  bool Lookup(std::string_view section, std::string_view key, std::string& value) const;
  std::string String(std::string_view section, std::string_view key, std::string_view fallback) const;
  LONG Int(std::string_view section, std::string_view key, LONG fallback) const;
  // The keys of a section in order; empty when the section is missing.
  std::vector<std::string> KeyNames(std::string_view section) const;

  const std::vector<DefinitionSection>& Sections() const { return sections_; }

 private:
  std::vector<DefinitionSection> sections_;
};

// "%name%" references in a value replaced by the section's values, the
// first reference each time; stops at a name the section lacks and after
// kMaxExpansions replacements (a value that refers to itself).
inline constexpr int kMaxExpansions = 64;
// Nor does it grow past this many characters (references that double a value
// on each repeated key would otherwise grow it without end).
inline constexpr std::size_t kMaxExpandedLength = 65536;
std::string ExpandReferences(const DefinitionSection& section, std::string value);

// "TRUE" 1, "FALSE" 0 (no case), else the C library's base detection as
// an unsigned 32-bit number.
LONG DefinitionInt(std::string_view text);

}  // namespace pilothub
