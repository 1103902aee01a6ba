#include "projhub/profiledata.h"

#include "projhub/projutil.h"
#include "projinternal.h"
#include "win/clock.h"
#include "win/filesys.h"
#include "win/text.h"
#include "win/textfile.h"

namespace projhub {

// ------------------------------------------------------------ CProfileData

CProfileData::CProfileData() = default;
CProfileData::~CProfileData() = default;

BOOL CProfileData::Read(const char* path) {
  if (!path) return FALSE;
  std::vector<std::string> lines;
  if (!zw::ReadTextLines(path, lines)) return FALSE;
  CSectionData* current = nullptr;
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == '#') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      m_sections.push_back(std::make_unique<CSectionData>(line.substr(1, line.size() - 2)));
      current = m_sections.back().get();
      continue;
    }
    if (!current) continue;
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // emplace keeps the first value of a key.
    current->m_values.emplace(UpperText(line.substr(0, eq)), line.substr(eq + 1));
  }
  m_path = path;
  return TRUE;
}

BOOL CProfileData::Write(const char* path) {
  if (!path) return FALSE;
  std::string text;
  for (const auto& section : m_sections) {
    text += "[" + section->m_name + "]\n";
    for (const auto& [key, value] : section->m_values) text += key + "=" + value + "\n";
  }
  return zw::WriteTextFile(path, text, true) ? TRUE : FALSE;
}

BOOL CProfileData::WriteValue(const char* section, const char* key, const char* value) {
  CSectionData* s = FindSection(section);
  if (!s) {
    m_sections.push_back(std::make_unique<CSectionData>(section ? section : ""));
    s = m_sections.back().get();
  }
  s->m_values[UpperText(key ? key : "")] = value ? value : "";
  return TRUE;
}

BOOL CProfileData::GetValue(const char* section, const char* key, std::string& value) const {
  const std::string k = UpperText(key ? key : "");
  for (const auto& s : m_sections) {
    if (!SameNoCase(s->m_name, section)) continue;
    auto it = s->m_values.find(k);
    if (it != s->m_values.end()) {
      value = it->second;
      return TRUE;
    }
  }
  return FALSE;
}

CSectionData* CProfileData::FindSection(const char* name) const {
  for (const auto& s : m_sections)
    if (SameNoCase(s->m_name, name)) return s.get();
  return nullptr;
}

void CProfileData::DeleteAll() { m_sections.clear(); }

// ------------------------------------------------------------ the cache

BOOL COneCashProfileData::SetValue(const char* key, const char* value) {
  m_values[key ? key : ""] = value ? value : "";
  return TRUE;
}

BOOL COneCashProfileData::Lookup(const char* key, std::string& value) const {
  value.clear();
  auto it = m_values.find(key ? key : "");
  if (it == m_values.end()) return FALSE;
  value = it->second;
  return TRUE;
}

COneCashProfileData* CCashProfileData::FindGroup(const char* group) const {
  for (const auto& g : m_groups)
    if (SameNoCase(g->m_name, group)) return g.get();
  return nullptr;
}

BOOL CCashProfileData::SetValue(const char* group, const char* key, const char* value) {
  COneCashProfileData* g = FindGroup(group);
  if (!g) {
    m_groups.push_back(std::make_unique<COneCashProfileData>(group ? group : ""));
    g = m_groups.back().get();
  }
  return g->SetValue(key, value);
}

BOOL CCashProfileData::GetValue(const char* group, const char* key, std::string& value) const {
  const COneCashProfileData* g = FindGroup(group);
  return g ? g->Lookup(key, value) : FALSE;
}

BOOL CCashProfileData::RemoveGroup(const char* group) {
  for (auto it = m_groups.begin(); it != m_groups.end(); ++it)
    if (SameNoCase((*it)->m_name, group)) {
      m_groups.erase(it);
      break;
    }
  return TRUE;
}

// ------------------------------------------------------------ line streams

BOOL CTextLineWriter::WriteLine(const std::string& line) {
  m_text += line;
  m_text += '\n';
  return TRUE;
}

CTextLineReader::CTextLineReader(const std::string& text) : m_lines(zw::SplitLines(text)) {}

BOOL CTextLineReader::ReadLine(std::string& line) {
  if (!m_pushed.empty()) {
    line = m_pushed.back();
    m_pushed.pop_back();
    return TRUE;
  }
  if (m_next >= m_lines.size()) return FALSE;
  line = m_lines[m_next++];
  return TRUE;
}

void CTextLineReader::PushBack(const std::string& line) { m_pushed.push_back(line); }

// ------------------------------------------------------------ CSectionList

std::string FormatStamp(const FILETIME& time) {
  FILETIME local;
  SYSTEMTIME st = {};
  FileTimeToLocalFileTime(&time, &local);
  FileTimeToSystemTime(&local, &st);
  return zw::Format("%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

CSectionList::CSectionList(const CSectionList& other)
    : m_loaded(TRUE),
      m_stamp(other.m_stamp),
      m_name(other.m_name),
      m_values(other.m_values),
      m_status(other.m_status) {}

CSectionList& CSectionList::Init() {
  Clear();
  m_loaded = FALSE;
  return *this;
}

void CSectionList::Clear() {
  m_name.clear();
  m_stamp.clear();
  m_values.clear();
  m_status.clear();
}

BOOL CSectionList::Write(CLineWriter& out) const {
  out.WriteLine(zw::Format("%s=%d", m_name.c_str(), static_cast<int>(m_values.size())));
  for (std::size_t i = 0; i < m_values.size(); ++i) {
    const std::string status = i < m_status.size() ? m_status[i] : std::string();
    if (!status.empty())
      out.WriteLine(zw::Format("%s%d=%s|%s", m_name.c_str(), static_cast<int>(i), status.c_str(), m_values[i].c_str()));
    else
      out.WriteLine(zw::Format("%s%d=%s", m_name.c_str(), static_cast<int>(i), m_values[i].c_str()));
  }
  out.WriteLine(zw::Format("%sstamp=%s", m_name.c_str(), m_stamp.c_str()));
  return TRUE;
}

BOOL CSectionList::Read(CLineReader& in, int count) {
  std::string line;
  for (int i = 0; i < count; ++i) {
    if (!in.ReadLine(line)) return FALSE;
    std::size_t eq = line.find('=');
    std::string text = eq == std::string::npos ? std::string() : line.substr(eq + 1);
    if (text.size() >= 2 && text[1] == '|') {
      m_status.push_back(text.substr(0, 1));
      m_values.push_back(text.substr(2));
    } else {
      m_status.emplace_back();
      m_values.push_back(text);
    }
  }
  if (!in.ReadLine(line)) return FALSE;
  std::size_t eq = line.find('=');
  if (eq != std::string::npos && zw::EqualNoCase(line.substr(0, eq), (m_name + "stamp")))
    m_stamp = line.substr(eq + 1);
  else
    in.PushBack(line);
  return TRUE;
}

BOOL CSectionList::IsOutOfDate(const char* name) const {
  if (!SameNoCase(m_name, name)) return FALSE;
  for (const std::string& path : m_values) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return FALSE;
    if (FormatStamp(data.ftLastWriteTime) > m_stamp) return TRUE;
  }
  return FALSE;
}

}  // namespace projhub
