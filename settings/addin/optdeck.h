// The build-settings add-in: its service, the Connect and Command objects,
// the first build-settings dialog and the functions the pages share.
#pragma once

#include <mfc/cstring.h>
#include <mfc/dialog.h>

#include <string>

#include "addin/addin.h"
#include "settings/service.h"
#include "com/server.h"
#include "oleaut/dispkit.h"
#include "prjsetdlg.h"
#include "settingsmodel.h"
#include "variant.h"

namespace faulthelp {
struct IService;
}
namespace projhub {
struct IService;
}

namespace settings {

const IID& ServiceIid();
const zo::DispatchTable& DispatchTableOf(IService*);

class CService : public zc::ComClass<CService, zo::DispatchImpl<IService>> {
 public:
  HRESULT ShowBuildSettings() override;
  HRESULT LacksNbOption(BSTR options, VARIANT_BOOL* result) override;
  HRESULT ShowNotSupported() override;
};

// The add-in's connection work, run by its Connect object.
HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);
void DisconnectShell();
using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Addin, ConnectShell, DisconnectShell>;

class CCommand : public zc::ComClass<CCommand, zaddin::CommandBase> {};

// The Version object: the add-in's version record, answered as the suite's
// IVersion and as the variant's own IVersion identity.
class CVersion : public zc::ComClass<CVersion, zo::DispatchImpl<zaddin::IVersion>> {
 public:
  HRESULT GetFileVersion(LONG* pFileVersionMS, LONG* pFileVersionLS) override;
  HRESULT get_VersionInfo(BSTR* pVal) override;
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);
};

// The partners bound at connection (null otherwise).
projhub::IService* ProjectService();
faulthelp::IService* MessageHelpService();

// The settings copy while the dialog runs; null otherwise.
CAllProjectData* DialogProjectData();

// The resource module of the add-in (tests set their own).
HINSTANCE ResourceModule();
void SetResourceModule(HINSTANCE module);

// Module load: the memory-model strings of the Kavel variant.
void LoadMemoryModelStrings();
extern CString LibraryNameNc0, LibraryNameNc1, LibraryNameNc2, LibraryNameNc3;
extern CString ConvertOptionNc0, ConvertOptionNc1, ConvertOptionNc2, ConvertOptionNc3;

// A message box through the message-help service (caption, text, owner,
// style, help id); the button pressed, 0 without the service.
int ShowMessageWithHelp(HWND owner, const char* text, UINT style, UINT helpId, const char* caption);
// A warning box with string `id` and the variant's warning caption.
int ShowWarningMessage(HWND owner, UINT id);
// `path` made absolute against the folder of the file `base`.
BOOL MakeAbsolutePath(const char* base, const char* path, CString& result);

// The project service as the settings model's store.
class ProjHubStore : public ISettingsStore {
 public:
  explicit ProjHubStore(projhub::IService* service) : m_service(service) {}
  CString ProjectData(long command, const CString& project) override;
  CString GetProjectKey(const CString& project, const CString& section, const CString& key) override;
  bool SetProjectKey(const CString& project, const CString& section, const CString& key, const CString& value) override;
  bool FileData(long command, const CString& configuration, HTREEITEM item, CString& result) override;
  bool GetProjectString(const CString& project, const CString& section, std::vector<CString>& keys,
                        std::vector<CString>& values) override;
  bool PutProjectString(const CString& project, const CString& section, const std::vector<CString>& keys,
                        const std::vector<CString>& values) override;

 private:
  projhub::IService* m_service;
};

// The COM classes of the current variant's module.
const zc::ServerInfo& VariantServerInfo(const AddinVariant& variant);

}  // namespace settings

ZC_DECLARE_INTERFACE(settings::IService, IDispatch, settings::ServiceIid());
