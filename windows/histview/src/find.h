// The trace window's find conditions: terms of a find field and a value
// (a number, a range, a bit mask or a text pattern with wildcards) joined
// by "&" or "|", their parser, the per-field matcher of one trace line, the
// number reader and the text search that the matcher and the trace view
// use.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "win/base.h"

namespace histview {

// A column kind of the trace: its key (the trace column name), header
// string, find-field string ("%name%") and kind.
struct FindField {
  const char* key;
  UINT headerId;
  UINT fieldId;
  int kind;
};
const std::vector<FindField>& FindFields();

inline constexpr UINT kDataField = 39497;
inline constexpr UINT kStatusField = 39498;
inline constexpr UINT kEventOutField = 39499;
// Fields that compare numbers (the others compare text).
bool IsNumericField(UINT fieldId);

// Where the find conditions get the trace's column names and the texts of
// the string ids; the add-in sets them, tests and the fuzz target may too.
struct FindEnvironment {
  std::function<std::vector<std::string>()> columns;
  std::function<std::string(UINT)> text;
};
FindEnvironment& FindEnv();

// The available fields of the current trace in table order: find-field
// ids (flag 1) or header ids (flag 0).
void GetAvailableFields(int flag, std::vector<UINT>& ids);

// The field-name map: the text of each available find-field string to its id.
class CFindGlobalData {
 public:
  void Rebuild();
  // 0 when the name is not an available field.
  UINT Find(const std::string& name) const;

 private:
  std::map<std::string, UINT> names_;
};

// One term.
struct CFindString {
  std::string pattern;
  bool wildcard = false;
  bool single = false;  // a single number
  bool range = false;
  std::int64_t low = 0, high = 0;
  bool negate = false;
  bool mask = false;
  std::string firstText, secondText;
  bool isSigned = false;
  // The numbers did not read in the trace's format: the term holds on no line.
  bool unread = false;
};

// One binding of a field to the line's cell.
struct CFindStringView {
  UINT fieldId = 0;
  std::string name;
  std::string cell;
};

// A parsed condition.
class CFindStringInfo {
 public:
  bool ParseCondition(const std::string& text);
  // Reads the numbers of the terms in the number format (0 automatic, 1
  // signed decimal, 2 unsigned decimal); false when one does not read.
  bool PrepareNumbers(int format);
  // The line's cells tested in column order: 0 or 1.
  int MatchLine(const std::vector<CFindStringView>& cells, int format, bool wholeWord, bool matchCase) const;
  // One binding per field that has terms, in field order.
  std::vector<CFindStringView> MakeCellList() const;

  bool success = false;
  std::string text;
  bool andMode = false;
  bool orMode = false;
  std::map<UINT, std::vector<CFindString>> terms;
  std::vector<UINT> fields;

 private:
  bool ParseTerm(const std::string& piece, const CFindGlobalData& names);
};

// The number reader: flag 1 for the data field (and text fields), format
// the trace's number format; true when the whole rest was read.
bool ParseNumber(const std::string& text, std::int64_t& value, int flag, int format);

// The text search: (end << 16) | start of the match, or -1; a match that
// ends beyond 65535 cannot be packed and answers -1.
int FindInText(const std::string& text, const std::string& pattern, int position, bool forward, bool matchCase,
               bool wholeWord);

}  // namespace histview
