// The field rules of the event dialogs, apart from any window: address
// texts split into start and end, the condition each pair of texts gives,
// the pass count limited by the target, and the texts of Breakpoint.ini.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace stopview {

// Splits at the first "-" when the part after it begins with a digit or a
// double quote ("0x1000-0x1FFF", "\"a.c\":3-\"a.c\":9"); otherwise the
// whole text is the start ("sym-foo").
void SplitAddressText(const std::string& text, std::string& start, std::string& end);

// The address condition for a start, an end and the current condition:
// both given keep a range condition (5 and above) or become 5; otherwise 1
// unless a single comparison (1 to 4) is kept; both empty give 0.
// Condition 0 empties both texts, 1 to 4 the end.
void NormalizeAddress(std::string& start, std::string& end, int& condition);

// The data condition: texts read as hexadecimal; one empty: condition 1
// unless 1 to 4, a lone end moves to the start; start >= end: swapped,
// condition 6 unless 8; otherwise 5 unless 7; both empty: 0.
void NormalizeData(std::string& start, std::string& end, int& condition);

// The pass count as stored: the text read with automatic base, limited to
// 1..maximum, written back as decimal.
std::string LimitPassCount(const std::string& text, long maximum);

// The number a text gives as an unsigned conversion with automatic base
// that consumes all of it (surrounding blanks trimmed).
bool WholeNumber(const std::string& text, unsigned long& value);

// Breakpoint.ini: the path beside a module folder.
std::string BreakpointIniPath(const std::string& moduleFolder);
// The display text of a trigger name ([Trigger], at most 128 characters;
// the name itself when missing).
std::string TriggerText(const std::string& iniPath, const std::string& name);
// The kinds of [BreakResource]: display text and kind (default 4), in file
// order, up to the first empty key.
std::vector<std::pair<std::string, int>> BreakResourceKinds(const std::string& iniPath);

}  // namespace stopview
