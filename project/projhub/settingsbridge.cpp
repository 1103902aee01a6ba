// What the model asks of the build-settings add-in and the file view: the
// memory-model question, and the follow-up of a CPU family change.
#include "settingsbridge.h"

#include <string>

#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "shell.h"
#include "treedesk/service.h"

namespace projhub {

namespace {

// The build-settings service; connected through the file view for the
// CPU when no one has connected it yet (`cookie` then set).
IDispatch* BuildSettingsService(const std::string& cpu, LONG& cookie) {
  cookie = 0;
  if (IDispatch* service = HostObject("OptDeck.Service")) return service;
  auto* view = static_cast<treedesk::IService*>(Shell().partners[kFileView]);
  if (!view) return nullptr;
  BSTR name = zo::BstrFromAnsi(cpu);
  LONG connected = 0;
  const HRESULT hr = view->ConnectBuildSettings(name, &connected);
  SysFreeString(name);
  if (hr != S_OK) return nullptr;
  cookie = connected;
  return HostObject("OptDeck.Service");
}

void DisconnectOwn(LONG cookie) {
  zaddin::IApplication* app = zaddin::State().app;
  if (!cookie || !app) return;
  LONG result = 0;
  app->Disconnect(cookie, &result);
}

}  // namespace

BOOL AskBuildSettingsMemoryModel(const std::string& cpu, const std::string& options) {
  LONG cookie = 0;
  IDispatch* service = BuildSettingsService(cpu, cookie);
  BOOL answer = FALSE;
  if (service) {
    CComVariant text(options.c_str()), result;
    if (zo::Invoke(service, "LacksNbOption", DISPATCH_METHOD, {text}, &result) == S_OK && result.vt == VT_BOOL)
      answer = result.boolVal == VARIANT_TRUE ? TRUE : FALSE;
    service->Release();
  }
  DisconnectOwn(cookie);
  return answer;
}

void FollowFamilyChange(COneProjectData& project, bool lacksCodeBank) {
  // The family's build settings follow: the file view connects the
  // settings add-in of the new CPU, which warns of a missing code bank
  // before it is disconnected; the file view is drawn again.
  LONG cookie = 0;
  if (IDispatch* service = BuildSettingsService(project.m_cpu, cookie)) {
    if (lacksCodeBank) zo::Invoke(service, "ShowNotSupported", DISPATCH_METHOD);
    service->Release();
  }
  DisconnectOwn(cookie);
  GetProjectData().RefreshFileView();
}

void InstallSettingsBridge() {
  GetProjectData().m_pMemoryModelCheck = &AskBuildSettingsMemoryModel;
  GetProjectData().m_pOnFamilyChange = &FollowFamilyChange;
}

void RemoveSettingsBridge() {
  GetProjectData().m_pMemoryModelCheck = nullptr;
  GetProjectData().m_pOnFamilyChange = nullptr;
}

}  // namespace projhub
