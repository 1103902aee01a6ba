#include "zelthost/layoutprofile.h"

#include <cstring>

#include "win/text.h"
#include "win/textfile.h"

namespace zhost {

void CSectionData::SetValue(const std::string& key, const std::string& value) {
  if (m_values.emplace(key, value).second) m_keys.push_back(key);
}

// ---------------------------------------------------------------- CProfileData

CProfileData::CProfileData() = default;
CProfileData::~CProfileData() = default;

BOOL CProfileData::ReadProfile(const char* path) {
  std::vector<std::string> lines;
  if (!path || !zw::ReadTextLines(path, lines)) return FALSE;
  m_path = path;
  CSectionData* current = nullptr;
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == '#') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      m_sections.push_back(std::make_unique<CSectionData>(line.substr(1, line.size() - 2)));
      current = m_sections.back().get();
      m_map[current->m_name] = current;
      continue;
    }
    std::size_t eq = line.find('=');
    if (!current || eq == std::string::npos) continue;
    current->SetValue(line.substr(0, eq), line.substr(eq + 1));
  }
  return TRUE;
}

BOOL CProfileData::WriteProfile(const char* path) {
  if (!path) return FALSE;
  std::string text;
  for (const auto& section : m_sections) {
    text += "[" + section->m_name + "]\n";
    for (const std::string& key : section->m_keys) text += key + "=" + section->m_values.at(key) + "\n";
  }
  return zw::WriteTextFile(path, text, true) ? TRUE : FALSE;
}

CSectionData* CProfileData::FindSection(const char* name) const {
  auto it = m_map.find(name ? name : "");
  return it == m_map.end() ? nullptr : it->second;
}

BOOL CProfileData::SetProfileValue(const char* section, const char* key, const char* value) {
  CSectionData* s = FindSection(section);
  if (!s) {
    m_sections.push_back(std::make_unique<CSectionData>(section ? section : ""));
    s = m_sections.back().get();
    m_map[s->m_name] = s;
  }
  s->SetValue(key ? key : "", value ? value : "");
  return TRUE;
}

BOOL CProfileData::GetProfileValue(const char* section, const char* key, char* buffer, int size) const {
  if (!buffer || size <= 0) return FALSE;
  buffer[0] = '\0';
  const CSectionData* s = FindSection(section);
  if (!s) return FALSE;
  auto it = s->m_values.find(key ? key : "");
  if (it == s->m_values.end()) return FALSE;
  std::string value = it->second;
  zw::SafeTruncate(value, static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, value.c_str(), value.size() + 1);
  return TRUE;
}

BOOL CProfileData::GetProfileKeys(const char* section, std::vector<std::string>& keys) const {
  const CSectionData* s = FindSection(section);
  if (!s) return FALSE;
  keys.insert(keys.end(), s->m_keys.begin(), s->m_keys.end());
  return TRUE;
}

void CProfileData::Remap(const std::string& name) {
  m_map.erase(name);
  for (auto it = m_sections.rbegin(); it != m_sections.rend(); ++it)
    if ((*it)->m_name == name) {
      m_map[name] = it->get();
      break;
    }
}

BOOL CProfileData::DeleteProfileSection(const char* name) {
  for (auto it = m_sections.begin(); it != m_sections.end(); ++it) {
    if (!zw::EqualNoCase((*it)->m_name, name ? name : "")) continue;
    const std::string removed = (*it)->m_name;
    m_sections.erase(it);
    Remap(removed);
    return TRUE;
  }
  return FALSE;
}

void CProfileData::ClearProfile() {
  m_map.clear();
  m_sections.clear();
}

// ---------------------------------------------------------------- the strategy

CMySECPTNStrategyProfile::CMySECPTNStrategyProfile(const char* path) : m_path(path ? path : "") {}

CMySECPTNStrategyProfile::~CMySECPTNStrategyProfile() = default;

std::string CMySECPTNStrategyProfile::NodePath(const std::vector<std::string>& names) {
  std::string path;
  for (std::size_t i = 0; i < names.size(); ++i) path += (i ? kPathSeparator : "") + names[i];
  return path;
}

BOOL CMySECPTNStrategyProfile::DeleteNode(const std::string& nodePath) {
  if (nodePath.empty()) return FALSE;
  m_profile.DeleteProfileSection(nodePath.c_str());
  return TRUE;
}

BOOL CMySECPTNStrategyProfile::WriteNodeValue(const std::string& nodePath, const char* key, const char* value) {
  return m_profile.SetProfileValue(nodePath.c_str(), key, value);
}

BOOL CMySECPTNStrategyProfile::WriteNodeChildren(const std::string& nodePath,
                                                 const std::vector<std::string>& children) {
  for (std::size_t i = 0; i < children.size(); ++i)
    m_profile.SetProfileValue(nodePath.c_str(), (kChildPrefix + std::to_string(i + 1)).c_str(), children[i].c_str());
  return TRUE;
}

BOOL CMySECPTNStrategyProfile::ReadNode(const std::string& nodePath, std::vector<std::string>& children,
                                        std::vector<std::string>& keys, std::vector<std::string>& values) {
  children.clear();
  keys.clear();
  values.clear();
  if (nodePath.empty()) return FALSE;
  std::vector<std::string> all;
  if (!m_profile.GetProfileKeys(nodePath.c_str(), all)) return TRUE;
  const std::size_t prefix = std::strlen(kChildPrefix);
  for (const std::string& key : all) {
    char value[256];
    m_profile.GetProfileValue(nodePath.c_str(), key.c_str(), value, sizeof value);
    if (key.compare(0, prefix, kChildPrefix) == 0) {
      children.push_back(value);
    } else {
      keys.push_back(key);
      values.push_back(value);
    }
  }
  return TRUE;
}

BOOL CMySECPTNStrategyProfile::GetNodeKeys(const std::string& nodePath, std::vector<std::string>& keys) {
  keys.clear();
  if (nodePath.empty()) return FALSE;
  m_profile.GetProfileKeys(nodePath.c_str(), keys);
  return TRUE;
}

}  // namespace zhost
