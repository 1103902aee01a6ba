// The command-coded project-list operations (ProjectCommand): link orders,
// temporary makefiles, output folders, build-step checks, cleaning and
// listed dependency updates.
#include <string>
#include <vector>

#include "oleaut/variant.h"
#include "projhub/buildrules.h"
#include "projhub/modelentries.h"
#include "projhub/oneproject.h"
#include "projhub/pathhelpers.h"
#include "projhub/projectdata.h"
#include "projhub/sourcefile.h"
#include "projinternal.h"

namespace projhub {

namespace {

// The names of a list argument: one string or an array of strings.
StringArray CommandNames(const tagVARIANT& list) {
  StringArray names;
  std::string one;
  if (VariantTOCString(list, one)) {
    names.push_back(one);
  } else {
    VARIANT copy = list;
    SafeArrayToStringArray(&copy, names);
  }
  return names;
}

// The configuration's output folder as a full path with a backslash.
std::string CommandOutputFolder(const COneProjectData& p, const std::string& configuration) {
  std::string output;
  ReadMacroString(configuration.c_str(), "OUTPUT", output, p.GetProjectFilePath().c_str());
  const bool absolute = output.find(':') != std::string::npos || output.compare(0, 2, "\\\\") == 0;
  std::string folder = absolute ? output : p.GetProjectFolder() + output;
  return WithBackslash(FullPath(folder));
}

// The answer array into the result: a reference to an array, or a
// reference to a VARIANT that then holds the array.
BOOL StoreResult(const tagVARIANT& result, const StringArray& list) {
  if (result.vt == (VT_BYREF | VT_VARIANT) && result.pvarVal) {
    VARIANT* target = result.pvarVal;
    VariantClear(target);
    SAFEARRAY* array = nullptr;
    VARIANT slot;
    VariantInit(&slot);
    slot.vt = VT_BYREF | VT_ARRAY | VT_BSTR;
    slot.pparray = &array;
    if (!StringArrayToSafeArray(&slot, list)) return FALSE;
    target->vt = VT_ARRAY | VT_BSTR;
    target->parray = array;
    return TRUE;
  }
  VARIANT slot = result;
  StringArrayToSafeArray(&slot, list);
  return TRUE;
}

}  // namespace

BOOL ModelProjectCommand(int code, const tagVARIANT& a, const tagVARIANT& b, const tagVARIANT& c) {
  CProjectData& data = GetProjectData();
  data.ClearLastError();
  if (!data.IsWorkspaceOpen()) {
    data.SetLastError(kErrorNoWorkspace, 5031);
    return FALSE;
  }
  if (code == 1001 || code == 1002) {
    data.m_saveOpenState = code == 1002 ? TRUE : FALSE;
    return TRUE;
  }
  const StringArray names = CommandNames(a);
  std::string argument;
  VariantTOCString(b, argument);
  std::vector<COneProjectData*> projects;
  for (const std::string& name : names) {
    COneProjectData* p = FindProject(name.c_str());
    if (!p) {
      // Code 2001 and 2002 stop at the name only when they reach it.
      if (code == 2001 || code == 2002) break;
      return FALSE;
    }
    projects.push_back(p);
  }
  StringArray result;
  switch (code) {
    case 1:
      if (projects.empty()) return FALSE;
      projects.front()->GetLinkOrder(result, TRUE);
      return StoreResult(c, result);
    case 2:
      for (COneProjectData* p : projects) result.push_back(p->GetTempMakefile());
      return StoreResult(c, result);
    case 3:
      for (COneProjectData* p : projects) result.push_back(CommandOutputFolder(*p, ConfigurationOrFirst(*p, argument)));
      return StoreResult(c, result);
    case 4:
      for (COneProjectData* p : projects) result.push_back(p->GetProjectFolder() + "_FALTMP_\\");
      return StoreResult(c, result);
    case 2001:
    case 2002: {
      const int mode = code == 2001 ? MakeSingle : MakeFal;
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (i >= projects.size()) return FALSE;
        COneProjectData* p = projects[i];
        if (!p->IsMakefileStale(mode)) return TRUE;
        if (!CheckOutputCollisions(*p, ConfigurationOrFirst(*p, argument).c_str(), mode)) {
          StoreResult(c, {"1"});
          return FALSE;
        }
      }
      return TRUE;
    }
    case 10001:
      for (COneProjectData* p : projects) {
        const std::string configuration = ConfigurationOrFirst(*p, argument);
        p->DeleteIntermediateFiles(configuration.c_str());
        if (p->IsLibrary()) p->BackupLibraryOutput(configuration.c_str());
      }
      return TRUE;
    case 10002:
      for (COneProjectData* p : projects) data.RefreshProjectDependencies(p->m_output.c_str());
      return TRUE;
    case 10003:
    case 10004: {
      LONG handle = 0;
      if (b.vt == VT_I4) handle = b.lVal;
      std::string failed;
      data.RunDependencyUpdate(projects, HWND(static_cast<UINT_PTR>(handle)), code == 10004, false, failed);
      if (!failed.empty()) StoreResult(c, {failed});
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace projhub
