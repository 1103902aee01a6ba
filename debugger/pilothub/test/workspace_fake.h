// The host's workspace object as the profile members use it: the current
// project, its profile list and active profile, and the frame state files;
// every profile call is recorded.
#pragma once

#include <string>
#include <vector>

#include "com/server.h"
#include "oleaut/dispkit.h"
#include "zelt/workspace.h"

namespace phtest {

class FakeWorkspace;
const zo::DispatchTable& DispatchTableOf(FakeWorkspace*);

class FakeWorkspace : public zc::ComClass<FakeWorkspace, zo::DispatchImpl<zelt::IWorkspace, FakeWorkspace>> {
 public:
  std::string project = "D:\\work\\p.zep";
  std::string activeProfile;
  std::string profileList;  // ";"-separated
  std::string profileExt;
  std::vector<std::string> calls;      // "AddProfile <name> <flag>", "SaveFrameState <file>", ...
  std::string savedLayout = "layout";  // what SaveFrameState writes
  std::string loadedLayout;            // what LoadFrameState found ("" when none)
  int lockLevels = -1;                 // the debugger lock's levels at the last AddProfile

  HRESULT get_OpenWorkspaceFlag(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_OpenProjectFlag(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_WorkspaceName(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_CurrentProjectName(BSTR* result) override;
  HRESULT get_CurrentProfileExt(BSTR* result) override;
  HRESULT put_CurrentProfileExt(BSTR value) override;
  HRESULT CreateWorkspaceFile(BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT OpenWorkspace(BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT AddProject(BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT RemoveProject(BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT OpenProject(BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT AddProfile(BSTR project, BSTR profile, SHORT activate, SHORT* result) override;
  HRESULT SaveFrameState(BSTR root, BSTR file, SHORT* result) override;
  HRESULT LoadFrameState(BSTR root, BSTR file, SHORT* result) override;
  HRESULT GetProjectNames(VARIANT*, LONG*) override { return E_NOTIMPL; }
  HRESULT EntryProjectServer(BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT WriteWorkspaceString(BSTR, BSTR, BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT GetWorkspaceString(BSTR, BSTR, BSTR, BSTR*, LONG, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT RemoveProfile(BSTR project, BSTR profile, SHORT* result) override;
  HRESULT ActivateProfile(BSTR project, BSTR profile, SHORT* result) override;
  HRESULT GetActiveProfile(BSTR project, BSTR kind, BSTR* result) override;
  HRESULT GetProfileList(BSTR project, BSTR kind, BSTR* result) override;
  HRESULT SaveWorkspace(BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT WriteProjectString(BSTR, BSTR, BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT GetProjectString(BSTR, BSTR, BSTR, BSTR*, LONG, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT GetFunctionIdByName(BSTR, LONG*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetFunctionParams(LONG, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT CallFunction(LONG, VARIANT, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT RenameProject(BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
};

}  // namespace phtest
