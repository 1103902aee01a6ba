#include "definition.h"

#include <cstdlib>

#include "textutil.h"
#include "win/text.h"
#include "win/textfile.h"

namespace pilothub {

const DefinitionEntry* DefinitionSection::Find(std::string_view key) const {
  for (const DefinitionEntry& e : entries)
    if (zw::EqualNoCase(e.key, key)) return &e;
  return nullptr;
}

DefinitionEntry* DefinitionSection::Find(std::string_view key) {
  for (DefinitionEntry& e : entries)
    if (zw::EqualNoCase(e.key, key)) return &e;
  return nullptr;
}

Definition Definition::Parse(std::string_view text) {
  Definition d;
  DefinitionSection* current = nullptr;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      if (close == std::string_view::npos) {
        // Entries up to the next header belong to no section.
        current = nullptr;
        continue;
      }
      d.sections_.push_back({std::string(TrimBlanks(line.substr(1, close - 1))), {}});
      current = &d.sections_.back();
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0 || !current) continue;
    std::string_view key = TrimBlanks(line.substr(0, equals));
    std::string_view value = line.substr(equals + 1);
    value = TrimBlanks(value.substr(0, value.find('#')));
    if (key.empty() || value.empty()) continue;
    if (value == std::string_view("$")) value = {};
    current->entries.push_back({std::string(key), std::string(value)});
  }
  return d;
}

Definition Definition::ReadFile(const std::string& path) {
  std::vector<std::string> lines;
  if (!zw::ReadTextLines(path, lines)) return {};
  std::string text;
  for (const std::string& line : lines) text.append(line).push_back('\n');
  return Parse(text);
}

void Definition::Merge(const Definition& incoming) {
  for (const DefinitionSection& in : incoming.sections_) {
    DefinitionSection* target = nullptr;
    for (DefinitionSection& s : sections_)
      if (zw::EqualNoCase(s.name, in.name)) {
        target = &s;
        break;
      }
    if (!target) {
      sections_.push_back({in.name, {}});
      target = &sections_.back();
    }
    for (const DefinitionEntry& e : in.entries) {
      std::string expanded = ExpandReferences(*target, e.value);
      if (DefinitionEntry* existing = target->Find(e.key))
        existing->value = std::move(expanded);
      else
        target->entries.push_back(e);
    }
  }
}

const DefinitionSection* Definition::Find(std::string_view section) const {
  for (const DefinitionSection& s : sections_)
    if (zw::EqualNoCase(s.name, section)) return &s;
  return nullptr;
}

bool Definition::Lookup(std::string_view section, std::string_view key, std::string& value) const {
  const DefinitionSection* s = Find(section);
  const DefinitionEntry* e = s ? s->Find(key) : nullptr;
  if (!e) return false;
  value = e->value;
  return true;
}

std::string Definition::String(std::string_view section, std::string_view key, std::string_view fallback) const {
  std::string value;
  if (!Lookup(section, key, value)) value = fallback;
  return value;
}

LONG Definition::Int(std::string_view section, std::string_view key, LONG fallback) const {
  std::string value;
  if (!Lookup(section, key, value)) return fallback;
  return DefinitionInt(value);
}

std::vector<std::string> Definition::KeyNames(std::string_view section) const {
  std::vector<std::string> keys;
  if (const DefinitionSection* s = Find(section))
    for (const DefinitionEntry& e : s->entries) keys.push_back(e.key);
  return keys;
}

std::string ExpandReferences(const DefinitionSection& section, std::string value) {
  for (int replaced = 0; replaced < kMaxExpansions; ++replaced) {
    const std::size_t open = value.find('%');
    if (open == std::string::npos) break;
    const std::size_t close = value.find('%', open + 1);
    if (close == std::string::npos || close == open + 1) break;
    const DefinitionEntry* e = section.Find(std::string_view(value).substr(open + 1, close - open - 1));
    if (!e || value.size() - (close - open + 1) + e->value.size() > kMaxExpandedLength) break;
    value.replace(open, close - open + 1, e->value);
  }
  return value;
}

LONG DefinitionInt(std::string_view text) {
  if (zw::EqualNoCase(text, "TRUE")) return 1;
  if (zw::EqualNoCase(text, "FALSE")) return 0;
  const std::string s(text);
  return static_cast<LONG>(static_cast<ULONG>(std::strtoul(s.c_str(), nullptr, 0)));
}

}  // namespace pilothub
