/*
 * Converts between register texts, numbers and stored settings, using strings alone and keeping no
 * state between calls. ParseRegisterText splits the server's text into name and value pairs, the
 * form that TableText and ScriptText write out. FormatProperty and ParseProperty are a pair and
 * must keep the same field order. BuildToolTip reads a register's bit-field entries through the
 * two functions passed in, cuts each field out of the value and has FieldText format it.
 */
#include "regtext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include "win/text.h"

namespace cpustateview {
namespace {

std::uint32_t WidthMask(int width) {
  // Shifting a 32-bit 1 by 32 is undefined, so width 32 gets the full mask here. Width 8 gives
  // 0xFF.
  if (width <= 0 || width >= 32) return 0xFFFFFFFFu;
  return (1u << width) - 1u;
}

// A text without a number gives 0, and "-1" gives 0xFFFFFFFF.
std::uint32_t ReadNumber(const std::string& text) {
  return static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 0));
}

// One integer conversion (d i u x X o c) with flags and a width, and no
// other conversion: a format that is safe to hand a single int.
bool SingleIntegerFormat(const std::string& fmt) {
  // The format comes from configuration and is handed to snprintf with one int, so anything that
  // reads another argument has to fail: "%s", "%ld" and "%*d" are refused, "%04x" passes, and "%%"
  // is not counted.
  int conversions = 0;
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '%') continue;
    ++i;
    if (i < fmt.size() && fmt[i] == '%') continue;
    while (i < fmt.size() && std::string("-+ #0").find(fmt[i]) != std::string::npos) ++i;
    std::size_t digits = 0;
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9' && digits < 3) ++i, ++digits;
    if (i >= fmt.size() || std::string("diuxXoc").find(fmt[i]) == std::string::npos) return false;
    ++conversions;
  }
  return conversions == 1;
}

std::string PadRight(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ParseRegisterText(const std::string& source) {
  std::string text = source;
  std::replace(text.begin(), text.end(), '\n', '\t');
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t colon = text.find(':', pos);
    if (colon == std::string::npos) break;
    // The value runs to the next tab, so it may itself contain colons: "PC:00:10" gives "PC" and
    // "00:10".
    std::size_t end = text.find('\t', colon + 1);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(pos, colon - pos);
    std::string value = text.substr(colon + 1, end - colon - 1);
    if (!value.empty() && value.back() == '\r') value.pop_back();
    if (name.size() > kMaxNameChars) name.resize(kMaxNameChars);
    if (value.size() > kMaxValueChars) value.resize(kMaxValueChars);
    out.emplace_back(std::move(name), std::move(value));
    pos = end + 1;
  }
  return out;
}

std::string NormaliseValue(const std::string& text, int width, int format) {
  if (width <= 0 || width > 32) width = 32;
  const std::uint32_t value = ReadNumber(text);
  char out[24];
  if (format == 0) {
    std::snprintf(out, sizeof out, "%u", value & WidthMask(width));
  } else if (format == 1) {
    std::uint32_t v = value & WidthMask(width);
    // Fills the bits above the register's width when its sign bit is set: "0xFF" at width 8
    // becomes 0xFFFFFFFF and prints as -1. At width 32 the cast below is enough.
    if (width < 32 && (v & (1u << (width - 1)))) v |= ~WidthMask(width);
    std::snprintf(out, sizeof out, "%d", static_cast<std::int32_t>(v));
  } else {
    // Rounds up to whole digits: width 8 gives two and width 9 gives three, so 5 is then written
    // as 0x005.
    const int digits = (width - 1) / 4 + 1;
    std::snprintf(out, sizeof out, "0x%0*x", digits, value & WidthMask(width));
  }
  return out;
}

std::string FormatProperty(const RegisterWindowProperty& p) {
  // Six ints of up to 11 characters and six commas need at most 72 characters.
  char head[96];
  std::snprintf(head, sizeof head, "%d,%d,%d,%d,%d,%d,", p.showRegisters, p.showExtension, p.bankIndex, p.extBankIndex,
                p.keepMarks, p.format);
  return head + p.refreshCycle + "," + std::to_string(p.floatDisplay);
}

bool ParseProperty(const std::string& text, RegisterWindowProperty& p) {
  if (text.empty()) return false;
  // Preloaded with the present values, so a short text changes only the fields it holds: "0,1"
  // sets the first two and keeps the rest.
  int f[6] = {p.showRegisters, p.showExtension, p.bankIndex, p.extBankIndex, p.keepMarks, p.format};
  char rest[129] = {};
  // A comma does not end %s, so rest receives the cycle and the float flag together, such as
  // "1.0,1", and is split below. The limit of 128 leaves room for the terminator in rest.
  const int read = std::sscanf(text.c_str(), "%d,%d,%d,%d,%d,%d,%128s", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], rest);
  p.showRegisters = f[0] != 0;
  p.showExtension = f[1] != 0;
  p.bankIndex = f[2];
  p.extBankIndex = f[3];
  p.keepMarks = f[4] != 0;
  p.format = f[5];
  if (read >= 7) {
    const std::string tail = rest;
    const std::size_t comma = tail.find(',');
    // A text without the eighth field keeps floatDisplay as it was.
    if (comma == std::string::npos) {
      p.refreshCycle = tail;
    } else {
      p.refreshCycle = tail.substr(0, comma);
      p.floatDisplay = std::strtoul(tail.c_str() + comma + 1, nullptr, 0) != 0;
    }
  }
  return true;
}

std::string ClampCycle(double seconds) {
  if (!(seconds >= 0.1)) seconds = 0.1;  // also NaN
  if (seconds > 20.0) seconds = 20.0;
  char out[16];
  std::snprintf(out, sizeof out, "%1.1f", seconds);
  return out;
}

std::string TableText(const std::vector<std::pair<std::string, std::string>>& regs) {
  std::size_t maxName = 0, maxValue = 0;
  for (const auto& [name, value] : regs) {
    maxName = std::max(maxName, name.size());
    maxValue = std::max(maxValue, value.size());
  }
  std::string out;
  for (std::size_t i = 0; i < regs.size(); ++i) {
    out += PadRight(regs[i].first, maxName) + ":";
    // The third value of a line is not padded, because the line break follows it directly.
    if (i % 3 == 2) {
      out += regs[i].second + "\r\n";
    } else {
      out += PadRight(regs[i].second, maxValue + 1);
    }
  }
  // Closes an incomplete last line: four registers need it, while six already ended in a break and
  // none give an empty text.
  if (regs.size() % 3 != 0) out += "\r\n";
  return out;
}

std::string ScriptText(const std::vector<std::pair<std::string, std::string>>& regs, int bank) {
  std::string out;
  for (const auto& [name, value] : regs) {
    out += "Register.Value(\"" + name;
    // SplitBankSuffix in registerauto.cpp reads this suffix back, so the two forms must stay in
    // step.
    if (bank != -1) out += " , " + std::to_string(bank);
    out += "\") = \"" + value + "\"\n";
  }
  return out;
}

std::string FieldText(std::uint32_t field, int width, const std::string& fmt) {
  if (width > 32) width = 32;
  if (!fmt.empty() && zw::EqualNoCase(fmt, "B")) {
    std::string bits;
    // Highest bit first: field 5 at width 4 gives "0101B".
    for (int b = width - 1; b >= 0; --b) bits += (field >> b) & 1u ? '1' : '0';
    return bits + "B";
  }
  if (!fmt.empty() && SingleIntegerFormat(fmt)) {
    // The format check lets widths up to 999 through; snprintf cuts the result to 159 characters.
    char out[160];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(out, sizeof out, fmt.c_str(), static_cast<int>(field));
#pragma GCC diagnostic pop
    return out;
  }
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08x", field);
  // Rounds up to whole digits, then takes that many from the end of the eight in hex: 0xAB at
  // width 12 gives "0x0ab". The clamp keeps the start pointer inside hex for odd widths.
  std::size_t digits = static_cast<std::size_t>(std::max(width, 0)) / 4 + (width % 4 != 0 ? 1 : 0);
  digits = std::clamp<std::size_t>(digits, 1, 8);
  return std::string("0x") + (hex + 8 - digits);
}

bool BuildToolTip(const std::string& name, std::uint32_t value, const ConfigIntFn& configInt,
                  const ConfigStringFn& configString, std::string& out) {
  // The line length comes from the register's own section, else from the "Register" section, else
  // it is 5.
  const long lineDefault = configInt("Register", "ToolTipLFCount", 5);
  const std::string section = "RegisterFormat." + name;
  const long count = configInt(section, "ToolTipCnt", 0);
  if (count <= 0) return false;
  long perLine = configInt(section, "ToolTipLFCount", lineDefault);
  if (perLine <= 0) perLine = 1;  // a count of 0 or less would divide by zero
  std::vector<std::pair<std::string, std::string>> entries;
  std::size_t longestLabel = 1, longestText = 1;
  // Reads at most 1000 entries whatever the configured count; empty ones are skipped and leave no
  // gap.
  for (long k = 1; k <= count && k <= 1000; ++k) {
    const std::string entry = configString(section, "ToolTip" + std::to_string(k));
    if (entry.empty()) continue;
    const std::size_t first = entry.find(',');
    const std::string label = entry.substr(0, first);
    std::string bits;
    if (first != std::string::npos) {
      const std::size_t second = entry.find(',', first + 1);
      bits = entry.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    }
    std::string fmt;
    // The format is found by its quotes, not by commas. A full entry looks like Mode,7:4,"%d".
    const std::size_t q1 = entry.find('"');
    if (q1 != std::string::npos) {
      const std::size_t q2 = entry.find('"', q1 + 1);
      if (q2 != std::string::npos) fmt = entry.substr(q1 + 1, q2 - q1 - 1);
    }
    // A first entry with a label but no bits is the whole tooltip as plain text, and later entries
    // are not read.
    if (k == 1 && !label.empty() && bits.empty()) {
      out = label;
      return true;
    }
    if (label.empty() || bits.empty()) continue;
    int hi = 0, lo = 0;
    const std::size_t colon = bits.find(':');
    // atoi stops at the colon, so "7:4" gives hi 7, lo 4 and width 4, which takes 0xA out of 0xA5.
    // A single number such as "3" is a field of one bit.
    hi = std::atoi(bits.c_str());
    lo = colon == std::string::npos ? hi : std::atoi(bits.c_str() + colon + 1);
    const int width = hi - lo + 1;
    std::uint32_t field = 0;
    // A shift by a negative count or by 32 and more is undefined, so such fields stay 0, as do
    // reversed ones like "4:7".
    if (width > 0 && lo >= 0 && lo < 32) field = (value >> lo) & WidthMask(width);
    std::string text = FieldText(field, width, fmt);
    longestLabel = std::max(longestLabel, label.size());
    longestText = std::max(longestText, text.size());
    entries.emplace_back(label, std::move(text));
  }
  out.clear();
  for (std::size_t i = 1; i <= entries.size(); ++i) {
    const auto& [label, text] = entries[i - 1];
    out += PadRight(label, longestLabel) + ":";
    // Labels are padded on the right and values on the left, so the columns line up.
    if (text.size() < longestText) out.append(longestText - text.size(), ' ');
    out += text;
    if (i == entries.size()) break;
    out += i % static_cast<std::size_t>(perLine) == 0 ? "\n" : " ";
  }
  return true;
}

int EditChars(int width, int format, bool textKind, std::size_t textLength) {
  if (textKind) return static_cast<int>(std::max<std::size_t>(14, textLength));
  if (width <= 0 || width > 32) width = 32;
  // Width 32 gives 35 / 4 + 2 = 10 characters, as in 0xFFFFFFFF.
  if (format == 2) return width > 4 ? (width + 3) / 4 + 2 : 3;
  char digits[48];
  // A double holds 2^32 - 1 exactly, so width 32 prints as 4294967295: ten characters, or eleven
  // with the sign.
  std::snprintf(digits, sizeof digits, "%.f", std::ldexp(1.0, width) - 1.0);
  return static_cast<int>(std::string(digits).size()) + (format == 1 ? 1 : 0);
}

}  // namespace cpustateview
