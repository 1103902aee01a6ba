/*
 * Turns comma-separated or dash-joined setting text into strings, numbers and ranges, keeping no
 * state between calls. The line readers walk from comma to comma and return false as soon as a
 * required part is absent, by which time earlier members of the output may already be overwritten.
 * A caller should therefore use the output only after true. The option, range and count readers
 * cannot refuse; they fall back to zeros or clamp instead.
 */
#include "profilelines.h"

#include <cstdlib>

#include "fxmodule.h"

namespace fxbase {

namespace {

// The text before the next "," from pos (trimmed), pos moved past it;
// false when no "," follows.
bool NextField(const std::string& line, std::size_t& pos, std::string& field) {
  // Without a comma, pos and field stay as they were, so the last field of a line has to be read
  // by the caller.
  const std::size_t comma = line.find(',', pos);
  if (comma == std::string::npos) return false;
  field = Trim(line.substr(pos, comma - pos));
  pos = comma + 1;
  return true;
}

// Base 0 lets the prefix choose the radix: "0x10" gives 16, "010" gives 8, and text without digits
// gives 0.
LONG SignedAuto(const std::string& text) { return static_cast<LONG>(std::strtol(Trim(text).c_str(), nullptr, 0)); }

}  // namespace

// The result has at least one element, even for empty text, and ReadDintOption relies on this when
// it takes fields[0]. "a,,b" gives "a", "" and "b".
std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t pos = 0;
  while (true) {
    const std::size_t comma = text.find(',', pos);
    fields.push_back(text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
    if (comma == std::string::npos) return fields;
    pos = comma + 1;
  }
}

bool ReadMapLine(const std::string& line, MapLine& out) {
  if (line.empty()) return false;
  std::size_t pos = 0;
  if (!NextField(line, pos, out.start) || out.start.empty()) return false;
  if (!NextField(line, pos, out.size) || out.size.empty()) return false;
  if (!NextField(line, pos, out.attribute) || out.attribute.empty()) return false;
  const std::size_t flagEnd = line.find(',', pos);
  out.areaFlag = SignedAuto(line.substr(pos, flagEnd == std::string::npos ? std::string::npos : flagEnd - pos));
  if (flagEnd == std::string::npos) return false;
  pos = flagEnd + 1;
  const std::size_t optionsEnd = line.find(',', pos);
  if (optionsEnd == std::string::npos) {
    out.options = Trim(line.substr(pos));
    out.name.clear();
  } else {
    out.options = Trim(line.substr(pos, optionsEnd - pos));
    // The name is the untrimmed rest of the line, so it may itself contain commas.
    out.name = line.substr(optionsEnd + 1);
  }
  return !out.options.empty();
}

bool ReadProtectLine(const std::string& line, ProtectLine& out) {
  if (line.empty()) return false;
  std::size_t pos = 0;
  if (!NextField(line, pos, out.start) || out.start.empty()) return false;
  if (!NextField(line, pos, out.size) || out.size.empty()) return false;
  out.access = static_cast<SHORT>(SignedAuto(line.substr(pos)));
  return true;
}

bool ReadDefaultProtectLine(const std::string& line, ProtectLine& out) {
  if (line.empty()) return false;
  const std::size_t first = line.find(',');
  if (first == std::string::npos) return false;
  out.start = Trim(line.substr(0, first));
  const std::size_t second = line.find(',', first + 1);
  if (second == std::string::npos) return false;
  out.size = line.substr(first + 1, second - first - 1);
  // Only leading blanks go. For a wholly blank size the search gives npos, and erase then empties
  // the string.
  out.size.erase(0, out.size.find_first_not_of(" \t"));
  out.access = static_cast<SHORT>(SignedAuto(line.substr(second + 1)));
  return true;
}

bool ReadDefaultMapLine(const std::string& line, DefaultMapLine& out) {
  if (line.empty()) return false;
  out.start = ParseAuto(Trim(line));
  const std::size_t first = line.find(',');
  if (first == std::string::npos) return false;
  out.size = ParseAuto(Trim(line.substr(first + 1)));
  const std::size_t second = line.find(',', first + 1);
  if (second == std::string::npos) return false;
  out.attribute = Trim(line.substr(second + 1));
  if (out.attribute.size() > 79) out.attribute.resize(79);
  return true;
}

// "3,10,20" gives 10, 20 and 0, because the count decides the length and not the number of fields.
std::vector<DWORD> ReadDintOption(const std::string& text) {
  const std::vector<std::string> fields = SplitFields(text);
  LONG count = static_cast<LONG>(std::strtol(fields[0].c_str(), nullptr, 10));
  if (count < 0) count = 0;
  if (count > kMaxDintValues) count = kMaxDintValues;
  std::vector<DWORD> values;
  for (LONG i = 1; i <= count; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    values.push_back(at < fields.size() ? static_cast<DWORD>(std::strtol(fields[at].c_str(), nullptr, 10)) : 0);
  }
  return values;
}

// "1000-1FFF" gives 0x1000 and 0x1FFF, while "1FFF" alone gives 0 and 0x1FFF.
void ReadModifyRange(const std::string& text, ULONG& first, ULONG& last) {
  const std::size_t dash = text.find('-');
  if (dash == std::string::npos) {
    first = 0;
    last = static_cast<ULONG>(std::strtoul(text.c_str(), nullptr, 16));
    return;
  }
  first = static_cast<ULONG>(std::strtoul(text.substr(0, dash).c_str(), nullptr, 16));
  last = static_cast<ULONG>(std::strtoul(text.substr(dash + 1).c_str(), nullptr, 16));
}

LONG LineCount(LONG maxNum) {
  if (maxNum < 0) return 0;
  return maxNum > 32767 ? 32767 : maxNum;
}

}  // namespace fxbase
