// The model entries not carried yet: each fails with 0x40030005.
#include "projhub/modelentries.h"

#include "projhub/projectdata.h"

namespace projhub {

namespace {

BOOL NotCarried() {
  GetProjectData().SetLastError(kErrorBadArgument, 5050);
  return FALSE;
}

}  // namespace

BOOL ModelGetItemPath(const tagVARIANT&, std::string&) { return NotCarried(); }
BOOL ModelReloadProject(const std::string&, const tagVARIANT&) { return NotCarried(); }
BOOL ModelSetItemText(const tagVARIANT&, const std::string&) { return NotCarried(); }

}  // namespace projhub
