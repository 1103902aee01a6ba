// The register window's texts that need no window: the server's register
// text, the change comparison's formatting, the stored window properties,
// the table and script forms and the bit-field tooltip.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace cpustateview {

inline constexpr std::size_t kMaxNameChars = 31;
inline constexpr std::size_t kMaxValueChars = 127;

// "name:value" pairs separated by "\n" (or tabs); names are cut to 31
// characters, values to 127; a remainder without ":" ends the list.
std::vector<std::pair<std::string, std::string>> ParseRegisterText(const std::string& text);

// A value text read with strtoul (base 0), masked or sign-extended to
// width bits and formatted again: format 0 "%u", 1 "%d", 2 "0x" with
// (width - 1) / 4 + 1 hexadecimal digits.
std::string NormaliseValue(const std::string& text, int width, int format);

// The stored properties of a register window.
struct RegisterWindowProperty {
  int showRegisters = 1;
  int showExtension = 0;
  int bankIndex = -1;
  int extBankIndex = -1;
  int keepMarks = 0;
  int format = 2;
  std::string refreshCycle = "1.0";
  int floatDisplay = 1;
};
// "%d,%d,%d,%d,%d,%d,%s,%d".
std::string FormatProperty(const RegisterWindowProperty& p);
// Reads the stored text over p; FALSE (p unchanged) for an empty text.
bool ParseProperty(const std::string& text, RegisterWindowProperty& p);
// The refresh cycle text kept within 0.1 .. 20.0 seconds, "%1.1f".
std::string ClampCycle(double seconds);

// The table form of a group: three registers a line, names padded to the
// longest name, values followed by blanks up to the longest value plus one.
std::string TableText(const std::vector<std::pair<std::string, std::string>>& regs);
// The script form: "Register.Value("name") = "value"" lines, or with the
// bank "Register.Value("name , bank") = ..." when bank is not -1.
std::string ScriptText(const std::vector<std::pair<std::string, std::string>>& regs, int bank);

// The bit-field tooltip of a register from its "RegisterFormat.<name>"
// section; configInt/configString read the processor definition.  FALSE
// when the section has no entries.
using ConfigIntFn = std::function<long(const std::string& section, const char* key, long fallback)>;
using ConfigStringFn = std::function<std::string(const std::string& section, const std::string& key)>;
bool BuildToolTip(const std::string& name, std::uint32_t value, const ConfigIntFn& configInt,
                  const ConfigStringFn& configString, std::string& out);
// One field as a tooltip text: fmt empty gives hexadecimal "0x" + digits,
// "B" binary digits and "B", a format with one integer conversion that
// format, anything else the empty-format form.
std::string FieldText(std::uint32_t field, int width, const std::string& fmt);

// Characters of the in-place edit of a register: text kind at least 14 (or
// the text's length), hexadecimal "0x" and the digits, decimal the digits
// of 2^width - 1 (one more for the sign).
int EditChars(int width, int format, bool textKind, std::size_t textLength);

}  // namespace cpustateview
