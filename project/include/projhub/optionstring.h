// CProjOPtString: splits a tool option string by an option table, keeps
// what the table allows for the CPU family and rebuilds it in canonical
// order, spacing and quoting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/base.h"

namespace projhub {

enum OptionValueKind : int {
  NoValue = 0,
  TextValue = 1,
  ChoiceValue = 2,
  NumberValue = 3,
  RangeValue = 4,
  ListedNumber = 5,
  RawText = 6,
};

// Family bits of the option tables.
constexpr std::uint32_t kOptFamilyOther = 1;
constexpr std::uint32_t kOptFamilyQuor = 2;
constexpr std::uint32_t kOptFamilyQuorA = 4;
constexpr std::uint32_t kOptFamilyKavelC = 8;
constexpr std::uint32_t kOptFamilyKavelC1 = 16;
constexpr std::uint32_t kOptFamilyAll = 0xFFFFFFFFu;

// One row of an option table; a row with slot -1 ends the table.
struct OptionTableRow {
  int slot;
  const char* option;
  int kind;
  const char* choices;  // comma-separated; an empty item allows an empty value
  BOOL spaced;          // Rebuild writes a blank between option and value
  const char* defaultValue;
  int once;  // 1: stored only once
  BOOL keepSpacing;
  std::uint32_t families;
};

extern const OptionTableRow CompileOptionTable[];
extern const OptionTableRow LinkOptionTable[];
extern const OptionTableRow ConvertOptionTable[];

class CProjOPtString {
 public:
  CProjOPtString();
  int SetOptionTable(const OptionTableRow* table);
  int SetFamily(const char* family);
  // Appends the options of `text` (after clearing them when keep is 0);
  // 0 when a value's double quotes were unbalanced (options kept anyway).
  int Parse(const char* text, int keep);
  void Rebuild(std::string& out) const;

  void AddOption(const char* option, const char* value, int spaced);
  BOOL RemoveOption(const char* option);
  void RemoveAll();
  BOOL HasOption(const char* option) const;
  int FindValue(const char* option, std::string& value) const;
  int GetCount() const { return static_cast<int>(m_options.size()); }
  int GetOptionAt(int index, std::string& option, std::string& value, int& spaced) const;

 private:
  const OptionTableRow* FirstRow(const std::string& option) const;
  int ValidateValue(const std::string& option, std::string& value) const;

  std::vector<std::string> m_options;
  std::vector<std::string> m_values;
  std::vector<int> m_spaced;
  const OptionTableRow* m_table;
  std::uint32_t m_family = 0;
};

}  // namespace projhub
