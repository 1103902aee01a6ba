#include "projhub/prjsvcprofile.h"

#include "kitbag/cpufamily.h"
#include "kitbag/settings.h"
#include "projhub/pathhelpers.h"
#include "projhub/projutil.h"
#include "projinternal.h"

namespace projhub {

namespace {

std::string Trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

void CPrjSvcProFile::Load() {
  m_nLanguage = 0;
  GetDLLLanguage(m_strResourcePath.c_str(), &m_nLanguage);
  m_nDefaultFolderCount = 3;
  m_arrDefaultFolderNames.clear();
  m_arrDefaultFolderFilters.clear();
  for (int i = 0; i < m_nDefaultFolderCount; ++i) {
    m_arrDefaultFolderNames.push_back(LoadResourceText(5000 + i));
    m_arrDefaultFolderFilters.push_back(Trimmed(LoadResourceText(5003 + i)));
  }
  m_nProfileScopeCount = 2;
  m_arrProfileScopes = {"Project", "Individual"};
  m_strRootLabelFormat = LoadResourceText(5006);
  m_strProjectLabelFormat = LoadResourceText(5007);
  m_strKnownExtensions = LowerText(LoadResourceText(5008));
  m_strDependencyGroupLabel = LoadResourceText(5009);
  RefreshBuildSwitches();
  m_arrFunctionExtensions = {"c", "h"};
  const std::string config = KbgGetBuilderConfigPath().str();
  std::string extend;
  ReadProfileString("Builder", "FunctionExtend", "", extend, config.c_str());
  if (!extend.empty()) {
    StringArray items;
    StringToArray(extend.c_str(), items);
    m_arrFunctionExtensions.insert(m_arrFunctionExtensions.end(), items.begin(), items.end());
  }
}

void CPrjSvcProFile::RefreshBuildSwitches() {
  m_bBuildMake = 0;
  GetBuilderRegValue("BuildMake", &m_bBuildMake, 0);
  m_bBuildDepend = 0;
  GetBuilderRegValue("BuildDepend", &m_bBuildDepend, 0);
}

BOOL CPrjSvcProFile::IsKnownExtension(const char* extension) const {
  if (!extension || !*extension) return FALSE;
  StringArray items;
  StringToArray(m_strKnownExtensions.c_str(), items);
  return SearchArrayByString(LowerText(extension).c_str(), items) >= 0;
}

CPrjSvcProFile& PrjSvcProFile() {
  static CPrjSvcProFile settings;
  return settings;
}

}  // namespace projhub
