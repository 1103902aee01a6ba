// The watch model's text rules, free of any object: display names of
// entered expressions, value texts cleaned for editing, texts sent when a
// value is written, binary bit-field texts, member look-up texts and the
// range texts of composite selections.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "dbgwin/scripttext.h"

namespace exprview {

// The entered text without scope qualifiers and enclosing parentheses; a
// "#" suffix is kept at the end.
std::string DisplayName(const std::string& entered);

// A value text for editing, copying and logging: cut at the first double
// quote, then at the first single quote, blanks trimmed.
std::string PlainValueText(const std::string& text);

// The text sent to the debugger server for a typed value: a character
// part after a single quote (not the first character) is dropped; a
// binary text ("0y") loses every blank.
std::string WriteText(const std::string& typed);

// A binary value text ("0y...") as exactly width digits, most significant
// first, a blank after every digit whose bit number is a multiple of 8.
// Fewer digits than width are padded with zeros.  Texts that are not
// binary are answered unchanged.
std::string FormatBitfieldText(const std::string& text, int width);

// The index an array member text names: "[i]" read as a signed decimal
// number, else the whole text as an unsigned number in C notation.
long ArrayMemberIndex(const std::string& text);
// The index between the last "[" and the last "]", unsigned, C notation.
unsigned long ArrayItemIndex(const std::string& text);
// The member name of a structure member text: after the last ".".
std::string StructMemberName(const std::string& text);

// Ascending indices as runs: 0 1 2 5 7 8 give "0-2,5,7-8".
std::string RangeText(const std::vector<std::uint32_t>& ascending);
// The indices a range text selects among count members (ascending, no
// duplicates); unusable pieces are skipped.  Upper ends are limited to
// count.
std::vector<std::uint32_t> ParseRangeText(const std::string& text, std::uint32_t count);

// A message text with its first marker ("%s", "%d") replaced by part; a
// text without the marker is answered unchanged.
std::string ReplaceMarker(std::string text, const std::string& marker, const std::string& part);

// The window numbers of a notice list ("3,0x10"): comma-separated numbers
// in C notation, blanks around them allowed; a piece that is not a whole
// number is skipped.  Numbers are 16-bit.
std::vector<std::int16_t> ParseNoticeList(const std::string& text);

// The identifiers of a source text: runs of ASCII letters, digits and "_"
// that start with a letter or "_" (a run starting with a digit is
// skipped); a lead byte of the code page (isLead) skips its character.
// Each name is kept once, at its last occurrence.
std::vector<std::string> ScanIdentifiers(const std::string& text, bool (*isLead)(unsigned char));

// The source lines read for a stop on line: max(line - 4, 1) to line.
std::pair<long, long> AutoVariableLines(long line);
// The automatic variables' candidate names: in a function the symbol
// manager's names that the identifiers mention (others become the mark
// " "), then every mentioned identifier not yet a candidate that exists
// (globals); outside a function the manager's names as they are.  An empty
// answer of the manager counts as one mark.
std::vector<std::string> AutoVariableCandidates(bool inFunction, std::vector<std::string> managerNames,
                                                const std::vector<std::string>& identifiers,
                                                const std::function<bool(const std::string&)>& exists);

// A Cue script's string literal of the text (quotes doubled).
using dbgwin::ScriptQuoted;

}  // namespace exprview
