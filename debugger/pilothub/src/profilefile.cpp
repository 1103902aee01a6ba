#include "profilefile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace pilothub {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

ProfileSettings::ProfileSettings() { sections_.push_back({".", {}}); }

ProfileSettings::Section& ProfileSettings::Select(std::string_view name) {
  for (Section& s : sections_)
    if (s.name == name) return s;
  sections_.push_back({std::string(name), {}});
  return sections_.back();
}

void ProfileSettings::Put(Section& section, std::string_view key, std::string_view value) {
  for (Entry& e : section.entries)
    if (e.key == key) {
      e.value = value;
      return;
    }
  section.entries.push_back({std::string(key), std::string(value)});
}

bool ProfileSettings::Read(std::string_view bytes) {
  std::size_t current = 0;  // index of the section entries go to
  for (Section& s : sections_)
    if (s.name == ".")
      break;
    else
      ++current;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    if (end - pos >= kLineLimit) return false;
    std::string_view line = bytes.substr(pos, end - pos);
    pos = next;
    if (const std::size_t cr = line.find('\r'); cr != std::string_view::npos) line = line.substr(0, cr);
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      if (close == std::string_view::npos) continue;
      const std::string_view name = line.substr(1, close - 1);
      Section& s = Select(name);
      current = static_cast<std::size_t>(&s - sections_.data());
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view value = line.substr(eq + 1);
    while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
    if (value.empty()) continue;
    Put(sections_[current], line.substr(0, eq), value);
  }
  return true;
}

bool ProfileSettings::Write(std::string& bytes) const {
  bytes.clear();
  for (const Section& s : sections_) {
    if (s.entries.empty()) continue;
    bytes += '[';
    bytes += s.name;
    bytes += "]\r\n";
    for (const Entry& e : s.entries) {
      // The line with its end and terminator must fit the line buffer.
      if (e.key.size() + e.value.size() + 4 > kLineLimit) return false;
      bytes += e.key;
      bytes += '=';
      bytes += e.value;
      bytes += "\r\n";
    }
  }
  return true;
}

const std::string* ProfileSettings::Find(std::string_view section, std::string_view key) const {
  for (const Section& s : sections_)
    if (s.name == section) {
      for (const Entry& e : s.entries)
        if (e.key == key) return &e.value;
      return nullptr;
    }
  return nullptr;
}

void ProfileSettings::Set(std::string_view section, std::string_view key, std::string_view value) {
  Put(Select(section), key, value);
}

bool ProfileSettings::DeleteSection(std::string_view section) {
  const auto it = std::find_if(sections_.begin(), sections_.end(), [&](const Section& s) { return s.name == section; });
  if (it == sections_.end()) return false;
  sections_.erase(it);
  return true;
}

void ProfileSettings::CopySectionsFrom(const ProfileSettings& other) {
  for (const Section& s : other.sections_) {
    if (s.name == ".") continue;
    Section& mine = Select(s.name);
    for (const Entry& e : s.entries) Put(mine, e.key, e.value);
  }
}

long ParseSettingInt(const std::string& text) {
  const unsigned long long v = std::strtoull(text.c_str(), nullptr, 0);
  return static_cast<long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
}

}  // namespace pilothub
