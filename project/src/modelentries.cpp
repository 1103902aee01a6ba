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

BOOL ModelOpenProject() { return NotCarried(); }
BOOL ModelPutProjectData(int, const std::string&, const tagVARIANT&, const std::string&) { return NotCarried(); }
BOOL ModelSetProjectKey(const std::string&, const std::string&, const std::string&, const std::string&) {
  return NotCarried();
}
BOOL ModelAddLinkProject(const std::string&, const std::string&) { return NotCarried(); }
BOOL ModelRemoveLinkProject(const std::string&, const std::string&) { return NotCarried(); }
BOOL ModelGetItemPath(const tagVARIANT&, std::string&) { return NotCarried(); }
BOOL ModelReloadProject(const std::string&, const tagVARIANT&) { return NotCarried(); }
BOOL ModelOpenWorkspace(const std::string&) { return NotCarried(); }
BOOL ModelSaveWorkspace(int) { return NotCarried(); }
BOOL ModelSetItemText(const tagVARIANT&, const std::string&) { return NotCarried(); }
BOOL ModelCreateProject(int, tagVARIANT*[6], int) { return NotCarried(); }
BOOL ModelProjectCommand(int, const tagVARIANT&, const tagVARIANT&, const tagVARIANT&) { return NotCarried(); }

}  // namespace projhub
