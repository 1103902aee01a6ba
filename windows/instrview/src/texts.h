// The assemble window's texts: code strings, the normalised row text, the
// drawn cells, the saved listing and script lines, file-name checks and
// address numbers typed by the user.  No window, no server.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace instrview {

// "e8 ad": lower-case two-digit bytes separated by one blank.
std::string FormatCode(const std::vector<std::uint8_t>& bytes);
// The bytes of a code string, one per three characters; unreadable pairs
// count as 0.
std::vector<std::uint8_t> ParseCode(const std::string& code);
// A row's byte length: (characters + 1) / 3, 0 for an empty code.
int CodeLength(const std::string& code);

// Blanks cut at both ends; "mnemonic operands" becomes "%-7s %s" with the
// operands' leading blanks cut.  Trailing line ends go too.
std::string NormaliseText(const std::string& text);

// The text cell: "%-40s " up to 40 characters, else 37 and "... ".
std::string TextCell(const std::string& text);

// One line of the saved script (without its line end): the first row names
// its address, later rows continue; a '"' in the text is doubled.
std::string ScriptLine(bool first, std::uint32_t address, const std::string& text, int isaMode);
// One line of the listing: address cell then the text (with the code when
// shown).
std::string ListingLine(const std::string& addressCell, const std::string& text, const std::string& code,
                        bool showCode);

// The save name for a form: ".txt" (listing) or ".zis" (script).  A name
// ending in "." gets the extension, a name without one gets "." and the
// extension; any other extension is refused (FALSE).
bool CompleteSaveName(std::string& path, bool script);

// A C number (decimal, 0x hexadecimal, leading-0 octal).  With whole the
// trimmed text must be the number alone; otherwise trailing text is
// ignored.  FALSE when no digit starts the text.
bool ReadCNumber(const std::string& text, bool whole, std::uint32_t& value);

// The script's instruction-set argument: 0 for "" or "ISA32", 1 for
// "ISA16" (no case), -1 otherwise.
int ParseIsaText(const std::string& text);

// A history's entries from "History%d" values until the first empty one,
// at most max.
std::vector<std::string> TrimHistory(const std::vector<std::string>& values, int max);
// The history with text at the front (a duplicate without regard to case
// moves there), at most max entries.
void PushHistory(std::vector<std::string>& history, const std::string& text, int max);

}  // namespace instrview
