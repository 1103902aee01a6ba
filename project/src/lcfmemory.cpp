// The memory ranges of a linker command file's "memory" block: read,
// written back in place of the block, and their list form.
#include "projhub/lcfmemory.h"

#include <cstring>

#include <cctype>
#include <cstdio>

#include "projhub/memorymap.h"
#include "win/textfile.h"
#include "win/text.h"

namespace projhub {

namespace {

std::string LowerCopy(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string TrimRange(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string StripBlockComments(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", i + 2);
      if (end == std::string::npos) break;
      i = end + 2;
      continue;
    }
    out += text[i++];
  }
  return out;
}

// The hexadecimal value after "<word>=" in the entry; FALSE when there is
// none or it holds another character.
bool ReadRangeValue(const std::string& entry, std::initializer_list<const char*> words, DWORD& value) {
  const std::string lower = LowerCopy(entry);
  std::size_t at = std::string::npos;
  for (const char* word : words) {
    const std::size_t found = lower.find(word);
    if (found == std::string::npos) continue;
    const std::size_t eq = lower.find_first_not_of(" \t", found + std::strlen(word));
    if (eq == std::string::npos || lower[eq] != '=') continue;
    if (at == std::string::npos || found < at) at = eq + 1;
  }
  if (at == std::string::npos) return false;
  at = lower.find_first_not_of(" \t", at);
  if (at == std::string::npos) return false;
  const std::size_t end = lower.find_first_of(" \t\r,", at);
  std::string digits;
  for (char c : lower.substr(at, end == std::string::npos ? std::string::npos : end - at))
    if (c != '\n') digits += c;
  if (digits.compare(0, 2, "0x") == 0) digits.erase(0, 2);
  if (digits.empty() || digits.size() > 8) return false;
  DWORD result = 0;
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    result = result * 16 + static_cast<DWORD>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
  }
  value = result;
  return true;
}

// Where the "memory" block of the original text begins and ends (after
// its "}"), comments skipped; FALSE without one or with an unclosed
// comment before its end.
bool FindMemoryBlock(const std::string& text, std::size_t& begin, std::size_t& end) {
  begin = std::string::npos;
  bool open = false;
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "/*") == 0) {
      const std::size_t close = text.find("*/", i + 2);
      if (close == std::string::npos) return false;
      i = close + 2;
      continue;
    }
    if (begin == std::string::npos) {
      const bool wordStart = i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_');
      if (wordStart && zw::StartsWithNoCase(std::string_view(text).substr(i), "memory")) {
        begin = i;
        i += 6;
        continue;
      }
    } else if (!open && text[i] == '{') {
      open = true;
    } else if (open && text[i] == '}') {
      end = i + 1;
      return true;
    }
    ++i;
  }
  return false;
}

}  // namespace

BOOL ReadLcfMemoryRanges(const std::string& path, StringArray& names, std::vector<DWORD>& starts,
                         std::vector<DWORD>& lengths) {
  std::string raw;
  if (!zw::ReadTextFile(path, raw)) return FALSE;
  const std::string text = StripBlockComments(raw);
  const std::size_t memory = LowerCopy(text).find("memory");
  if (memory == std::string::npos) return FALSE;
  const std::size_t open = text.find('{', memory);
  if (open == std::string::npos) return FALSE;
  const std::size_t close = text.find('}', open);
  std::string block = text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  while (true) {
    const std::size_t colon = block.find(':');
    if (colon == std::string::npos) break;
    std::string name = TrimRange(block.substr(0, colon));
    const std::size_t paren = name.find('(');
    if (paren != std::string::npos) name = TrimRange(name.substr(0, paren));
    std::string rest = block.substr(colon + 1);
    // The entry runs to the next name's colon: up to the line end after
    // its length value.
    const std::size_t next = rest.find(':');
    std::size_t entryEnd = rest.size();
    if (next != std::string::npos) {
      const std::size_t lineEnd = rest.rfind('\n', next);
      entryEnd = lineEnd == std::string::npos ? next : lineEnd;
    }
    const std::string entry = rest.substr(0, entryEnd);
    block = rest.substr(entryEnd);
    DWORD start = 0, length = 0;
    if (!ReadRangeValue(entry, {"origin", "org"}, start) || !ReadRangeValue(entry, {"length", "len"}, length)) continue;
    const std::string lower = LowerCopy(name);
    if (lower == "data.s" || lower == "data.m" || lower == "data.l") name = "RAM";
    if (lower == "code.s" || lower == "code.m" || lower == "code.l") name = "ROM";
    bool merged = false;
    for (std::size_t i = 0; i < names.size() && !merged; ++i) {
      if (names[i] != name || starts[i] > start || start > starts[i] + lengths[i] - 1) continue;
      if (length > lengths[i]) lengths[i] = length;
      merged = true;
    }
    if (merged) continue;
    names.push_back(name);
    starts.push_back(start);
    lengths.push_back(length);
  }
  return TRUE;
}

BOOL WriteLcfMemoryRanges(const std::string& path, const StringArray& names, const std::vector<DWORD>& starts,
                          const std::vector<DWORD>& lengths, BOOL quorFamily) {
  std::string areas;
  char line[64];
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::snprintf(line, sizeof line, "0x%X;0x%X;", static_cast<unsigned>(starts[i]), static_cast<unsigned>(lengths[i]));
    areas += line + names[i] + "\n";
  }
  std::string statements;
  BOOL heap = FALSE;
  if (quorFamily)
    WriteLinkerMemoryMapQuor("0x%08X", areas.c_str(), statements, heap);
  else
    WriteLinkerMemoryMap("0x%08X", areas.c_str(), statements, heap);
  std::string cleaned;
  for (char c : statements)
    if (c != '\r') cleaned += c;
  std::string text;
  if (!zw::ReadTextFile(path, text)) return FALSE;
  std::size_t begin = 0, end = 0;
  if (!FindMemoryBlock(text, begin, end)) return FALSE;
  const std::string rewritten = text.substr(0, begin) + "memory\n{\n" + cleaned + "}" + text.substr(end);
  return zw::WriteTextFile(path, rewritten, true) ? TRUE : FALSE;
}

std::string GetLcfMemoryList(const std::string& path) {
  StringArray names;
  std::vector<DWORD> starts, lengths;
  if (!ReadLcfMemoryRanges(path, names, starts, lengths)) return std::string();
  std::string list;
  char numbers[64];
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::snprintf(numbers, sizeof numbers, ";0x%X;0x%X;;", static_cast<unsigned>(starts[i]),
                  static_cast<unsigned>(lengths[i]));
    list += names[i] + numbers;
  }
  return list;
}

BOOL ParseLcfMemoryList(const std::string& text, StringArray& names, std::vector<DWORD>& starts,
                        std::vector<DWORD>& lengths) {
  std::string rest = text;
  while (true) {
    const std::size_t pair = rest.find(";;", 1);
    if (rest.empty() || pair == std::string::npos) break;
    const std::string entry = rest.substr(0, pair + 1);
    rest = rest.substr(pair + 2);
    StringArray items;
    std::size_t from = 0;
    while (from <= entry.size()) {
      const std::size_t semi = entry.find(';', from);
      const std::string item = entry.substr(from, semi == std::string::npos ? std::string::npos : semi - from);
      if (!item.empty()) items.push_back(item);
      if (semi == std::string::npos) break;
      from = semi + 1;
    }
    DWORD start = 0, length = 0;
    if (items.size() != 3 || !ParseHexNumber(items[1].c_str(), &start) || !ParseHexNumber(items[2].c_str(), &length))
      return FALSE;
    names.push_back(items[0]);
    starts.push_back(start);
    lengths.push_back(length);
  }
  return TRUE;
}

}  // namespace projhub
