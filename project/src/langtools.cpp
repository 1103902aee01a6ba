#include "projhub/langtools.h"

#include "projinternal.h"

#include "win/text.h"

namespace projhub {

namespace {

struct Row {
  const char* name;
  const char* extensions;
  int kind;
};

const Row kToolRows[] = {
    {"CC", "c;cpp;cxx;cc", 1}, {"AS", "asm;eas", 3}, {"MAC", "mac", 4},          {"APP", "app", 3},
    {"CCL", "src;cl", 2},      {"MPP", "mpp", 3},    {"LINK", "rel;lcf;lib", 0},
};

}  // namespace

CLanguage::CLanguage(const char* name, const char* extensions, int kind)
    : m_name(name), m_extensions(extensions), m_extensionList(SplitNonEmpty(m_extensions)), m_kind(kind) {}

BOOL CLanguage::HasExt(const char* extension) const {
  for (const std::string& e : m_extensionList)
    if (zw::EqualNoCase(e, extension ? extension : "")) return TRUE;
  return FALSE;
}

BOOL CLanguage::FindExt(const char* extension, std::string& name) const {
  if (!HasExt(extension)) {
    name.clear();
    return FALSE;
  }
  name = m_name;
  return TRUE;
}

CLangTools::CLangTools() {
  for (const Row& r : kToolRows) {
    m_tools.push_back(std::make_unique<CLanguage>(r.name, r.extensions, r.kind));
    m_kinds.push_back(std::make_unique<CLanguage>(r.name, r.extensions, r.kind));
  }
  m_kinds.push_back(std::make_unique<CLanguage>("OsmoCfg", "cfg", 1));
  m_headers.push_back(std::make_unique<CLanguage>("EXT", "h;inc;", 0));
}

BOOL CLangTools::GetToolName(const char* extension, std::string& name) const {
  for (const auto& row : m_tools)
    if (row->FindExt(extension, name)) return TRUE;
  return FALSE;
}

int CLangTools::GetLanguageKind(const char* extension) const {
  for (const auto& row : m_kinds)
    if (row->HasExt(extension)) return row->GetKind();
  return 0;
}

BOOL CLangTools::IsHeaderExtension(const char* extension) const {
  for (const auto& row : m_headers)
    if (row->HasExt(extension)) return TRUE;
  return FALSE;
}

const CLangTools& LangTools() {
  static const CLangTools table;
  return table;
}

}  // namespace projhub
