// The service's own settings, apart from any project: its resource
// library and that library's language, the labels of the project tree,
// the default folders of a new project, the extensions it treats
// specially and two builder switches of the registry.  One instance,
// filled when the host connects the add-in.
#pragma once

#include <string>
#include <vector>

#include "win/base.h"

namespace projhub {

class CPrjSvcProFile {
 public:
  CPrjSvcProFile() = default;
  virtual ~CPrjSvcProFile() = default;

  // Fills every field: language, default folders (texts 5000 + i, filters
  // 5003 + i trimmed), setting scopes, labels 5006 and 5007, the known
  // extensions 5008 (lower case), label 5009, the builder switches and the
  // function extensions ("c", "h", then the builder configuration file's
  // [Builder] FunctionExtend items).
  void Load();
  // Reads "BuildMake" and "BuildDepend" again (0 when absent).
  void RefreshBuildSwitches();
  // TRUE when the extension (no dot; any case) is one of the known ones.
  BOOL IsKnownExtension(const char* extension) const;

  DWORD m_nLanguage = 0;
  int m_nDefaultFolderCount = 3;
  std::vector<std::string> m_arrDefaultFolderNames;
  std::vector<std::string> m_arrDefaultFolderFilters;
  int m_nProfileScopeCount = 2;
  std::vector<std::string> m_arrProfileScopes;
  std::string m_strRootLabelFormat;
  std::string m_strProjectLabelFormat;
  std::string m_strDependencyGroupLabel;
  std::string m_strKnownExtensions;
  DWORD m_bBuildMake = 0;
  DWORD m_bBuildDepend = 0;
  // Path of the resource library: the add-in's path up to its last "."
  // and "RES.DLL"; set by the add-in when it loads.
  std::string m_strResourcePath;
  std::vector<std::string> m_arrFunctionExtensions;
};

// The service's one instance.
CPrjSvcProFile& PrjSvcProFile();

}  // namespace projhub
