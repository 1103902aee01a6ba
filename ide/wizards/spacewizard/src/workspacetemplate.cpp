/*
 * Creates a workspace file through the host's automation objects and offers the wizard as a COM
 * class. The host is handed over in put_Application, the single kind is described by
 * get_TypeKindCnt and GetTypeKind, and CreateFile joins folder_ and name_ and drives
 * Zelt.Workspace. The application must be set first, since CreateFile gets the workspace object
 * from host_. The table at the end ties the classes to their CLSIDs for the module's entry points.
 */
#include "workspacetemplate.h"

#include "addin/addin.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"

namespace spacewizard {

namespace {

inline constexpr CLSID CLSID_WorkspaceTemplate = zc::MakeGuid("{134DACC7-9BB0-4093-9978-AD21BA99C3EE}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{B35469A0-7E85-4CB4-8C6B-22305959984D}");
inline constexpr IID LIBID_SpaceWizard = zc::MakeGuid("{966178DD-DF63-4319-89D7-96D7D2E145A1}");

}  // namespace

HRESULT CWorkspaceTemplate::get_TypeKindCnt(LONG* value) {
  if (!value) return E_POINTER;
  *value = 1;
  return S_OK;
}

HRESULT CWorkspaceTemplate::put_Application(IUnknown* value) {
  host_.Attach(value);
  return S_OK;
}

HRESULT CWorkspaceTemplate::GetTypeKind(BSTR* name, LONG* bitmapId, LONG kind) {
  if (kind != 0) return S_OK;  // other kinds leave the outputs as they are
  if (name) {
    // The old string is freed before it is replaced, so callers must pass null or a valid BSTR in
    // *name, never an uninitialised pointer.
    SysFreeString(*name);
    *name = zo::BstrFromAnsi(wizardkit::LoadWizardString(kKindName).c_str());
  }
  if (bitmapId) *bitmapId = kKindBitmap;
  return S_OK;
}

std::string CWorkspaceTemplate::WorkspacePath(std::string folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return wizardkit::NormaliseFolder(folder) + name;
}

HRESULT CWorkspaceTemplate::CreateFile(LONG, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  *result = VARIANT_FALSE;
  zc::ComPtr<IDispatch> workspace = host_.Object("Zelt.Workspace");
  // A missing workspace object is reported through the result, which stays VARIANT_FALSE, and not
  // through the HRESULT.
  if (!workspace) return S_OK;
  const std::string path = WorkspacePath(folder_, name_);
  if (!wizardkit::CallBool(workspace.Get(), "CreateWorkspaceFile", {CComVariant(path.c_str())})) return S_OK;
  wizardkit::CallMember(workspace.Get(), "OpenWorkspace", {CComVariant(path.c_str())});
  wizardkit::CallMember(workspace.Get(), "SaveWorkspace", {CComVariant(path.c_str())});
  *result = VARIANT_TRUE;
  return S_OK;
}

// The Version object answers the library's file version and a null
// VersionInfo.
class CSpaceVersion : public zc::ComClass<CSpaceVersion, zo::DispatchImpl<zaddin::IVersion>> {
 public:
  HRESULT GetFileVersion(LONG* ms, LONG* ls) override { return zaddin::AddinVersion(ms, ls, false); }
  HRESULT get_VersionInfo(BSTR* value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    return S_OK;
  }
};

namespace {
const zc::ClassEntry kSpaceWizardClasses[] = {
    zc::ClassOf<CWorkspaceTemplate>(CLSID_WorkspaceTemplate, "WorkspaceTemplate").Threading("Apartment"),
    zc::ClassOf<CSpaceVersion>(CLSID_Version, "Version").Threading("Apartment"),
};
}  // namespace

const zc::ServerInfo kSpaceWizardServer =
    zc::MakeServerInfo("SpaceWizard", LIBID_SpaceWizard, kSpaceWizardClasses, "SpaceWizard Type Library");

}  // namespace spacewizard
