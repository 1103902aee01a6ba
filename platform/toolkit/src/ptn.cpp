// The persistent tree and the private-profile strategy.

#include "toolkit/ptn.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "win/profile.h"

namespace {

constexpr size_t kMaxValue = 255;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The "key=value" lines of a profile section (or the key names when
// section lookups list keys).
std::vector<std::string> ReadList(LPCSTR section, bool keysOnly, LPCSTR file) {
  std::vector<char> buffer(4096);
  for (;;) {
    DWORD n = keysOnly ? ::GetPrivateProfileStringA(section, nullptr, "", buffer.data(),
                                                    static_cast<DWORD>(buffer.size()), file)
                       : ::GetPrivateProfileSectionA(section, buffer.data(), static_cast<DWORD>(buffer.size()), file);
    if (n + 2 < buffer.size()) break;
    buffer.resize(buffer.size() * 4);
  }
  std::vector<std::string> out;
  for (const char* p = buffer.data(); *p; p += std::strlen(p) + 1) out.emplace_back(p);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// SECPersistentTreeNode

SECPersistentTreeNode::SECPersistentTreeNode(const char* name, SECPersistentTreeNode* parent)
    : m_name(name ? name : ""), m_parent(parent) {}

SECPersistentTreeNode::~SECPersistentTreeNode() = default;

std::string SECPersistentTreeNode::GetNodePath() const {
  if (!m_parent) return m_name;
  return m_parent->GetNodePath() + SECPTNStrategy::kPathSeparator + m_name;
}

SECPersistentTreeNode* SECPersistentTreeNode::AddChild(const char* name) {
  m_children.push_back(std::make_unique<SECPersistentTreeNode>(name, this));
  return m_children.back().get();
}

SECPersistentTreeNode* SECPersistentTreeNode::FindChild(const char* name) const {
  for (const auto& c : m_children)
    if (name && c->m_name == name) return c.get();
  return nullptr;
}

BOOL SECPersistentTreeNode::RemoveChild(SECPersistentTreeNode* child) {
  auto it = std::find_if(m_children.begin(), m_children.end(), [child](const auto& c) { return c.get() == child; });
  if (it == m_children.end()) return FALSE;
  m_children.erase(it);
  return TRUE;
}

BOOL SECPersistentTreeNode::RemoveChild(const char* name) { return RemoveChild(FindChild(name)); }

SECPersistentTreeNode* SECPersistentTreeNode::GetChildAt(int index) const {
  if (index < 0 || index >= GetChildCount()) return nullptr;
  return m_children[static_cast<size_t>(index)].get();
}

SECPersistentTreeNode::Value* SECPersistentTreeNode::Find(const char* key) {
  for (Value& v : m_values)
    if (key && v.key == key) return &v;
  return nullptr;
}

const SECPersistentTreeNode::Value* SECPersistentTreeNode::Find(const char* key) const {
  for (const Value& v : m_values)
    if (key && v.key == key) return &v;
  return nullptr;
}

void SECPersistentTreeNode::SetStringValue(const char* key, const char* value) {
  if (!key) return;
  Value* v = Find(key);
  if (!v) {
    m_values.push_back(Value());
    v = &m_values.back();
    v->key = key;
  }
  v->type = vtString;
  v->text = value ? value : "";
}

void SECPersistentTreeNode::SetIntValue(const char* key, int value) {
  SetStringValue(key, std::to_string(value).c_str());
  if (Value* v = Find(key)) v->type = vtInt;
}

void SECPersistentTreeNode::SetBinaryValue(const char* key, const void* data, UINT size) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  const BYTE* p = static_cast<const BYTE*>(data);
  for (UINT i = 0; i < size; ++i) {
    hex += digits[p[i] >> 4];
    hex += digits[p[i] & 15];
  }
  SetStringValue(key, hex.c_str());
  if (Value* v = Find(key)) v->type = vtBinary;
}

BOOL SECPersistentTreeNode::GetStringValue(const char* key, CString& value) const {
  const Value* v = Find(key);
  if (!v) return FALSE;
  value = v->text.c_str();
  return TRUE;
}

BOOL SECPersistentTreeNode::GetIntValue(const char* key, int& value) const {
  const Value* v = Find(key);
  if (!v) return FALSE;
  int parsed = 0;
  char extra = 0;
  if (std::sscanf(v->text.c_str(), "%d%c", &parsed, &extra) != 1) return FALSE;
  value = parsed;
  return TRUE;
}

BOOL SECPersistentTreeNode::GetBinaryValue(const char* key, std::vector<BYTE>& data) const {
  const Value* v = Find(key);
  if (!v || v->text.size() % 2) return FALSE;
  std::vector<BYTE> out;
  for (size_t i = 0; i < v->text.size(); i += 2) {
    int hi = HexDigit(v->text[i]), lo = HexDigit(v->text[i + 1]);
    if (hi < 0 || lo < 0) return FALSE;
    out.push_back(static_cast<BYTE>(hi * 16 + lo));
  }
  data = std::move(out);
  return TRUE;
}

BOOL SECPersistentTreeNode::HasValue(const char* key) const { return Find(key) != nullptr; }

BOOL SECPersistentTreeNode::RemoveValue(const char* key) {
  auto it = std::find_if(m_values.begin(), m_values.end(), [key](const Value& v) { return key && v.key == key; });
  if (it == m_values.end()) return FALSE;
  m_values.erase(it);
  return TRUE;
}

BOOL SECPersistentTreeNode::SaveTree(SECPTNStrategy& strategy) const {
  std::string path = GetNodePath();
  if (path.empty()) return FALSE;
  BOOL ok = TRUE;
  for (const Value& v : m_values)
    if (!strategy.WriteNodeValue(path, v.key.c_str(), v.text.c_str())) ok = FALSE;
  if (!m_children.empty()) {
    std::vector<std::string> names;
    for (const auto& c : m_children) names.push_back(c->m_name);
    if (!strategy.WriteNodeChildren(path, names)) ok = FALSE;
  }
  for (const auto& c : m_children)
    if (!c->SaveTree(strategy)) ok = FALSE;
  return ok;
}

BOOL SECPersistentTreeNode::LoadTree(SECPTNStrategy& strategy) {
  std::vector<std::string> children, keys, values;
  if (!strategy.ReadNode(GetNodePath(), children, keys, values)) return FALSE;
  m_values.clear();
  m_children.clear();
  for (size_t i = 0; i < keys.size() && i < values.size(); ++i) SetStringValue(keys[i].c_str(), values[i].c_str());
  BOOL ok = TRUE;
  for (const std::string& name : children) {
    // A name that would make an empty or looping path is left out.
    if (name.empty()) continue;
    if (!AddChild(name.c_str())->LoadTree(strategy)) ok = FALSE;
  }
  return ok;
}

// ---------------------------------------------------------------------------
// SECPTNFactory

SECPTNFactory::SECPTNFactory() = default;

SECPTNFactory::~SECPTNFactory() = default;

SECPersistentTreeNode* SECPTNFactory::CreateNode(const char* name, SECPersistentTreeNode* parent) {
  if (parent) return parent->AddChild(name);
  m_roots.push_back(std::make_unique<SECPersistentTreeNode>(name, nullptr));
  return m_roots.back().get();
}

SECPersistentTreeNode* SECPTNFactory::FindRoot(const char* name) const {
  for (const auto& r : m_roots)
    if (name && r->GetNodeName() == name) return r.get();
  return nullptr;
}

// ---------------------------------------------------------------------------
// SECPTNStrategyProfile

SECPTNStrategyProfile::SECPTNStrategyProfile(const char* path) : m_path(path ? path : "") {}

SECPTNStrategyProfile::~SECPTNStrategyProfile() = default;

BOOL SECPTNStrategyProfile::DeleteNode(const std::string& nodePath) {
  if (nodePath.empty()) return FALSE;
  return ::WritePrivateProfileStringA(nodePath.c_str(), nullptr, nullptr, m_path.c_str());
}

BOOL SECPTNStrategyProfile::WriteNodeValue(const std::string& nodePath, const char* key, const char* value) {
  if (nodePath.empty() || !key || !*key) return FALSE;
  return ::WritePrivateProfileStringA(nodePath.c_str(), key, value ? value : "", m_path.c_str());
}

BOOL SECPTNStrategyProfile::WriteNodeChildren(const std::string& nodePath, const std::vector<std::string>& children) {
  if (nodePath.empty()) return FALSE;
  BOOL ok = TRUE;
  for (size_t i = 0; i < children.size(); ++i) {
    std::string key = std::string(kChildPrefix) + std::to_string(i + 1);
    if (!::WritePrivateProfileStringA(nodePath.c_str(), key.c_str(), children[i].c_str(), m_path.c_str())) ok = FALSE;
  }
  return ok;
}

BOOL SECPTNStrategyProfile::ReadNode(const std::string& nodePath, std::vector<std::string>& children,
                                     std::vector<std::string>& keys, std::vector<std::string>& values) {
  children.clear();
  keys.clear();
  values.clear();
  if (nodePath.empty()) return FALSE;
  for (const std::string& line : ReadList(nodePath.c_str(), false, m_path.c_str())) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    std::string value = line.substr(eq + 1).substr(0, kMaxValue);
    if (StartsWith(key, kChildPrefix)) {
      children.push_back(value);
    } else {
      keys.push_back(key);
      values.push_back(value);
    }
  }
  return TRUE;
}

BOOL SECPTNStrategyProfile::GetNodeKeys(const std::string& nodePath, std::vector<std::string>& keys) {
  keys.clear();
  if (nodePath.empty()) return FALSE;
  keys = ReadList(nodePath.c_str(), true, m_path.c_str());
  return TRUE;
}
