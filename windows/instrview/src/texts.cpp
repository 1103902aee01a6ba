/*
 * Turns rows into strings and typed strings into values, keeping no state between calls. A row's
 * code is stored as text with three characters to a byte, except the last, which has no blank
 * after it; FormatCode, CodeLength and ParseCode all rest on that layout and have to change
 * together. The cell, listing and script builders pad or quote text for output, and the readers of
 * typed input report a refusal through their return value.
 */
#include "texts.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include "win/text.h"

namespace instrview {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const std::string& text) {
  std::size_t from = 0, to = text.size();
  while (from < to && IsBlank(text[from])) ++from;
  while (to > from && IsBlank(text[to - 1])) --to;
  return text.substr(from, to - from);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Other characters count as 0 instead of stopping the parse, so the byte count still follows
  // from the string's length alone.
  return 0;
}

std::string Padded(const std::string& text, std::size_t width) {
  std::string out = text;
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

}  // namespace

std::string FormatCode(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02x", bytes[i]);
    if (i) out += ' ';
    out += buf;
  }
  return out;
}

std::vector<std::uint8_t> ParseCode(const std::string& code) {
  std::vector<std::uint8_t> bytes;
  const int n = CodeLength(code);
  for (int i = 0; i < n; ++i) {
    // Byte i starts at character 3 * i: in "e8 ad" the second byte is read from characters 3 and
    // 4.
    const std::size_t at = static_cast<std::size_t>(i) * 3;
    const int high = HexDigit(code[at]);
    const int low = at + 1 < code.size() ? HexDigit(code[at + 1]) : 0;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return bytes;
}

// Adding 1 stands in for the blank missing after the last byte: "e8 ad" has 5 characters, and 6 /
// 3 gives 2.
int CodeLength(const std::string& code) { return code.empty() ? 0 : static_cast<int>((code.size() + 1) / 3); }

std::string NormaliseText(const std::string& text) {
  const std::string t = Trim(text);
  std::size_t blank = 0;
  while (blank < t.size() && t[blank] != ' ' && t[blank] != '\t') ++blank;
  // A mnemonic without operands is returned as it is, with no padding.
  if (blank >= t.size()) return t;
  const std::string mnemonic = t.substr(0, blank);
  std::size_t rest = blank;
  while (rest < t.size() && (t[rest] == ' ' || t[rest] == '\t')) ++rest;
  // Operands start at column 8 when the mnemonic has up to 7 characters; a longer one is not cut
  // and pushes them right. The text was trimmed, so there is always an operand character here.
  return Padded(mnemonic, 7) + " " + t.substr(rest);
}

std::string TextCell(const std::string& text) {
  if (text.size() <= 40) return Padded(text, 40) + " ";
  // 37 characters and the four of "... " make 41, the same width as a padded short text, so the
  // next column stays in line.
  return text.substr(0, 37) + "... ";
}

std::string ScriptLine(bool first, std::uint32_t address, const std::string& text, int isaMode) {
  std::string quoted;
  for (char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  char head[48];
  if (first)
    std::snprintf(head, sizeof head, "Assemble.Write &H%x&,\"", address);
  else
    std::snprintf(head, sizeof head, "Assemble.Write ,\"");
  std::string line = head + quoted + "\"";
  // The argument is left out for other modes; ParseIsaText reads an empty text as 0.
  if (isaMode == 1) line += ",\"ISA16\"";
  return line;
}

std::string ListingLine(const std::string& addressCell, const std::string& text, const std::string& code,
                        bool showCode) {
  if (!showCode) return addressCell + text;
  return addressCell + Padded(text, 30) + " " + Padded(code, 20);
}

bool CompleteSaveName(std::string& path, bool script) {
  const char* extension = script ? "zis" : "txt";
  const std::size_t slash = path.find_last_of("\\/");
  const std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "a.b\list" has no extension and becomes
  // "a.b\list.txt".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    path += ".";
    path += extension;
    return true;
  }
  if (dot + 1 == path.size()) {
    path += extension;
    return true;
  }
  return zw::EqualNoCase(path.c_str() + dot + 1, extension);
}

bool ReadCNumber(const std::string& text, bool whole, std::uint32_t& value) {
  const std::string t = Trim(text);
  // Asking for a digit first keeps out signs, which strtoull would accept, turning "-1" into a
  // huge number.
  if (t.empty() || !std::isdigit(static_cast<unsigned char>(t[0]))) return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(t.c_str(), &end, 0);
  // Base 0 picks the notation: "010" is 8, while "08" stops at the 8 and is refused when whole is
  // set.
  if (whole && (!end || *end != '\0')) return false;
  if (errno == ERANGE || n > 0xFFFFFFFFull) return false;
  value = static_cast<std::uint32_t>(n);
  return true;
}

int ParseIsaText(const std::string& text) {
  if (text.empty() || zw::EqualNoCase(text, "ISA32")) return 0;
  if (zw::EqualNoCase(text, "ISA16")) return 1;
  return -1;
}

std::vector<std::string> TrimHistory(const std::vector<std::string>& values, int max) {
  std::vector<std::string> out;
  for (const std::string& v : values) {
    if (v.empty() || static_cast<int>(out.size()) >= max) break;
    out.push_back(v);
  }
  return out;
}

void PushHistory(std::vector<std::string>& history, const std::string& text, int max) {
  for (auto it = history.begin(); it != history.end(); ++it) {
    if (zw::EqualNoCase(it->c_str(), text)) {
      history.erase(it);
      // The loop has to end here, because erase makes the iterator invalid.
      break;
    }
  }
  history.insert(history.begin(), text);
  // A limit below 1 is raised to 1, so the text just put in front survives the cut.
  if (max < 1) max = 1;
  if (static_cast<int>(history.size()) > max) history.resize(static_cast<std::size_t>(max));
}

}  // namespace instrview
