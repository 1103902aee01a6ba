#include "workspace_fake.h"

#include "dbglock/debuggerlock.h"
#include "oleaut/bstr.h"
#include "win/atomicfile.h"
#include "win/pathmap.h"

namespace phtest {

namespace {
HRESULT Give(BSTR* out, const std::string& text) {
  *out = zo::BstrFromAnsi(text);
  return S_OK;
}
}  // namespace

const zo::DispatchTable& DispatchTableOf(FakeWorkspace*) {
  static const zo::DispatchTable table("IWorkspace", zelt::IID_IWorkspace, {});
  return table;
}

HRESULT FakeWorkspace::get_CurrentProjectName(BSTR* result) { return Give(result, project); }
HRESULT FakeWorkspace::get_CurrentProfileExt(BSTR* result) { return Give(result, profileExt); }
HRESULT FakeWorkspace::put_CurrentProfileExt(BSTR value) {
  profileExt = zo::AnsiFromBstr(value);
  return S_OK;
}
HRESULT FakeWorkspace::AddProfile(BSTR project, BSTR profile, SHORT activate, SHORT* result) {
  calls.push_back("AddProfile " + zo::AnsiFromBstr(project) + "|" + zo::AnsiFromBstr(profile) + "|" +
                  std::to_string(activate));
  lockLevels = zdbg::DebuggerLockLevels();
  *result = TRUE;
  return S_OK;
}
HRESULT FakeWorkspace::RemoveProfile(BSTR project, BSTR profile, SHORT* result) {
  calls.push_back("RemoveProfile " + zo::AnsiFromBstr(project) + "|" + zo::AnsiFromBstr(profile));
  *result = TRUE;
  return S_OK;
}
HRESULT FakeWorkspace::ActivateProfile(BSTR project, BSTR profile, SHORT* result) {
  calls.push_back("ActivateProfile " + zo::AnsiFromBstr(project) + "|" + zo::AnsiFromBstr(profile));
  *result = TRUE;
  return S_OK;
}
HRESULT FakeWorkspace::GetActiveProfile(BSTR, BSTR, BSTR* result) { return Give(result, activeProfile); }
HRESULT FakeWorkspace::GetProfileList(BSTR, BSTR, BSTR* result) { return Give(result, profileList); }
HRESULT FakeWorkspace::SaveFrameState(BSTR, BSTR file, SHORT* result) {
  calls.push_back("SaveFrameState " + zo::AnsiFromBstr(file));
  *result = zw::WriteFileAtomic(zw::ToNative(zo::AnsiFromBstr(file)), savedLayout) ? TRUE : FALSE;
  return S_OK;
}
HRESULT FakeWorkspace::LoadFrameState(BSTR, BSTR file, SHORT* result) {
  calls.push_back("LoadFrameState " + zo::AnsiFromBstr(file));
  loadedLayout.clear();
  *result = zw::ReadWholeFile(zw::ToNative(zo::AnsiFromBstr(file)), loadedLayout) ? TRUE : FALSE;
  return S_OK;
}

}  // namespace phtest
