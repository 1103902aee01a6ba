// Argument forms shared by the service and the script interface.
#pragma once

#include <string>

#include "com/base.h"
#include "projhub/pathhelpers.h"
#include "oleaut/bstr.h"
#include "projhub/projectdata.h"

namespace projhub {

// A BSTR argument as text; NULL reads as empty (the VARIANT form below
// keeps one name for both argument forms).
inline std::string TextOf(BSTR text) { return zo::AnsiFromBstr(text); }
// A VARIANT string argument (also by reference) as text; empty otherwise.
inline std::string TextOf(const VARIANT& value) {
  std::string text;
  if (!VariantTOCString(value, text)) text.clear();
  return text;
}
// Fails with 0x40031000 (text 5031) while no workspace is open.
inline bool WorkspaceOpen() {
  CProjectData& model = GetProjectData();
  if (model.IsWorkspaceOpen()) return true;
  model.SetLastError(kErrorNoWorkspace, 5031);
  return false;
}
// Fails with 0x40030005 (text 5050).
inline BOOL BadArgument() {
  GetProjectData().SetLastError(kErrorBadArgument, 5050);
  return FALSE;
}
inline HRESULT OkOrFalse(BOOL ok) { return ok ? S_OK : S_FALSE; }

}  // namespace projhub
