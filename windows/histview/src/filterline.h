// The trace filter's condition lines: the filterable items, the text of a
// line built from the resource templates and split back into its fields,
// the status and event value lists, and the conversion of a list of lines
// into one find expression of the trace document.  Texts come through
// FindEnv().text; no window is needed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/base.h"

namespace histview {

struct FilterItem {
  const char* keyword;  // matched with the trace's column names (no case)
  UINT name;            // the text shown in lines and in the item list
  UINT caption;         // the find field of the expression
  int kind;             // 1 value or range, 2 choice, 3 status names, 4 events, 0 none
};
const std::vector<FilterItem>& FilterItems();
inline constexpr UINT kStatusItemName = 17306;
inline constexpr UINT kDataItemName = 17305;

// The template string of a kind (17329 for kinds 0 and 1).
UINT FilterTemplateId(int kind);
inline constexpr UINT kAndPrefix = 17333, kOrPrefix = 17334, kEqualText = 17335, kNotEqualText = 17336;

// The item line of a table row, its prefix included; empty when both
// values are empty or the row is out of range.
std::string ComposeConditionLine(int row, bool orLine, bool equal, std::string first, std::string second);
// The fields of a line without its prefix by the markers of the kind's
// template: parts[n] is the field of "%n", parts[0] the text before the
// first marker.  False (a line of fewer than five parts) when a literal
// of the template other than the optional range separator is missing.
bool SplitConditionLine(int kind, const std::string& line, std::vector<std::string>& parts);
// The first table row whose name text occurs in the line (-1: none);
// rows limits the search to those offered (null: every row).
int FindConditionItem(const std::string& line, const std::vector<int>* rows = nullptr);
// Expression lines ("& (...)", "| (...)") hold '&' or '|'; item lines never do.
bool IsExpressionLine(const std::string& line);

// Status names (kind 3): the "status" list of 20 names or the "trigger
// status" list of 7, in bit order; a list joined by ",".
std::string FormatStatusNames(std::uint32_t flags, bool triggerStatus = false);
std::uint32_t ParseStatusNames(const std::string& text, bool triggerStatus = false);
// "Ev1" .. "Ev8" for bits 0 .. 7.
std::string FormatEventBits(std::uint32_t bits);
std::uint32_t ParseEventBits(const std::string& text);
struct StatusBit {
  std::uint32_t bit;
  const char* name;
  const char* code;  // the expression's letter (the full name for trigger status)
  UINT boxText;      // the check box's string
};
const std::vector<StatusBit>& StatusBits(bool triggerStatus);

// One line as one term of the find expression ("& ..." or "| ...", an
// expression line unchanged); false when it does not split.
bool ConvertConditionLine(const std::string& line, int eventNumbers, std::string& term);
// The lines as one expression (empty for none); false when a line does
// not convert.  eventNumbers: the target's count of event numbers.
bool ConvertFilterList(const std::vector<std::string>& lines, int eventNumbers, std::string& expression);

// The lines of a filter file's text (CR LF or LF ends, empty lines kept;
// a final line end ends the last line).
std::vector<std::string> ReadFilterLines(const std::string& text);
// The file's text: every non-empty line followed by a LF (written as CR LF).
std::string WriteFilterLines(const std::vector<std::string>& lines);

}  // namespace histview
