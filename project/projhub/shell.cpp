/*
 * Binds ProjHub to its host: it fetches the workspace and the partner services by name, offers
 * ProjHub's own service and project objects, and passes script errors on. ConnectShell takes the
 * workspace and creates the own objects; the partners follow when CCommand::Notify receives the
 * start-up notification and calls BindPartners. The counted pointers live in the one ShellState
 * that Shell() returns, while the project model and the output service hold plain copies of some
 * of them. Those copies therefore have to be cleared before the counted pointer is released, as
 * BindPartner and ReleaseShell do.
 */
#include "shell.h"

#include "settingsbridge.h"
#include "vault.h"

#include "compilerunner/service.h"
#include "cuehost/service.h"
#include "faulthelp/service.h"
#include "logpane/service.h"
#include "objects.h"
#include "oleaut/bstr.h"
#include "projhub/cputools.h"
#include "projhub/pathhelpers.h"
#include "projhub/prjsvcprofile.h"
#include "projhub/projectdata.h"
#include "projhub/textutils.h"
#include "treedesk/service.h"
#include "versionvault/provider.h"
#include "win/module.h"
#include "zelt/workspace.h"

namespace projhub {

namespace {

struct PartnerEntry {
  const char* name;
  const IID* iid;
  bool refetch;  // fetched again at every start-up notification
};

// Indexed by Partner, so the rows must stay in the order of that enumeration; a swapped row would
// query an object for another partner's interface.
const PartnerEntry kPartners[kPartnerCount] = {
    {"CompileRunner.Service", &compilerunner::IID_IService, false},
    {"TreeDesk.Service", &treedesk::IID_IService, false},
    {"LogPane.Service", &logpane::IID_IService, true},
    {"VersionVault.Provider", &versionvault::IID_IProvider, false},
    {"FaultHelp.Service", &faulthelp::IID_IService, true},
    {"CueHost.Service", &cuehost::IID_IService, false},
};

template <class T>
void ReleaseAndClear(T*& pointer) {
  // Accepts NULL and leaves NULL behind, so a second call on the same pointer releases nothing
  // twice.
  if (pointer) pointer->Release();
  pointer = nullptr;
}

// A new object of the class, offered under `name`; NULL on failure.
template <class Class, class Interface>
Interface* CreateOwnObject(const char* name) {
  Interface* object = nullptr;
  if (FAILED(Class::CreateComObject(nullptr, zc::IidOf<Interface>(), reinterpret_cast<void**>(&object))) || !object)
    return nullptr;
  zaddin::OfferObject(name, object);
  return object;
}

// Replaces the module's extension with "RES.DLL": a module at C:\App\ProjHub.dll gives
// C:\App\ProjHubRES.DLL. A path without a dot gets the suffix appended as it is.
std::string ModuleResourcePath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(zaddin::AddinModule(), path, sizeof path);
  std::string text = path;
  std::size_t dot = text.rfind('.');
  if (dot != std::string::npos) text.resize(dot);
  return text + "RES.DLL";
}

// A VT_BSTR value (also by reference) as text; empty for anything else.
bool StringArgument(const VARIANT& value, std::string& text) { return VariantTOCString(value, text) != 0; }

}  // namespace

IDispatch* HostObject(const char* name) {
  zaddin::IApplication* app = zaddin::State().app;
  if (!app) return nullptr;
  BSTR text = zo::BstrFromAnsi(name);
  IDispatch* object = nullptr;
  HRESULT hr = app->get_Object(text, &object);
  SysFreeString(text);
  if (FAILED(hr)) {
    // A failed call may still have filled the pointer; its reference is dropped so that the caller
    // sees either a counted object or NULL.
    if (object) object->Release();
    return nullptr;
  }
  return object;
}

ShellState& Shell() {
  static ShellState state;
  return state;
}

const char* PartnerName(Partner partner) { return kPartners[partner].name; }

IUnknown* BindPartner(Partner partner) {
  ShellState& shell = Shell();
  // The users of these two partners hold uncounted copies, which are withdrawn before the release
  // below and set again only after the new interface was obtained. A failed fetch thus leaves them
  // at NULL.
  if (partner == kOutput) SetOutputService(nullptr);
  if (partner == kVersionControl) GetProjectData().m_pSccProvider = nullptr;
  ReleaseAndClear(shell.partners[partner]);
  IDispatch* object = HostObject(kPartners[partner].name);
  if (!object) return nullptr;
  IUnknown* typed = nullptr;
  if (FAILED(object->QueryInterface(*kPartners[partner].iid, reinterpret_cast<void**>(&typed)))) typed = nullptr;
  // The query took its own reference for `typed`, so the dispatch pointer can go whether or not
  // the query succeeded.
  object->Release();
  shell.partners[partner] = typed;
  if (partner == kOutput) SetOutputService(static_cast<logpane::IService*>(typed));
  if (partner == kVersionControl) GetProjectData().m_pSccProvider = static_cast<versionvault::IProvider*>(typed);
  return typed;
}

void BindPartners() {
  ShellState& shell = Shell();
  for (int i = 0; i < kPartnerCount; ++i) {
    // On a second start-up notification with all six bound, only the two rows marked refetch,
    // LogPane and FaultHelp, are bound again; a partner whose earlier fetch failed is also
    // retried.
    if (shell.partners[i] && !kPartners[i].refetch) continue;
    BindPartner(static_cast<Partner>(i));
  }
}

void ReleaseShell() {
  ShellState& shell = Shell();
  ReleaseAndClear(shell.partners[kBuildService]);
  ReleaseAndClear(shell.partners[kFileView]);
  ReleaseAndClear(shell.partners[kScriptHost]);
  // The model's copy goes first, since releasing the shell's reference may destroy the workspace.
  GetProjectData().m_pWorkspace = nullptr;
  ReleaseAndClear(shell.workspace);
  ReleaseAndClear(shell.service);
  ReleaseAndClear(shell.project);
  GetProjectData().m_pSccProvider = nullptr;
  RemoveSettingsBridge();
  GetProjectData().m_pVault = nullptr;
  GetProjectData().m_pVersionControl = nullptr;
  ReleaseAndClear(shell.partners[kVersionControl]);
  SetOutputService(nullptr);
  ReleaseAndClear(shell.partners[kOutput]);
  ReleaseAndClear(shell.partners[kMessageHelp]);
}

void ReportProjectError(DWORD code, const char* text) {
  ShellState& shell = Shell();
  // Keeps the low word only: 0x80070057 becomes 0x0057 + 0x40040000 = 0x40040057.
  const LONG messageCode = static_cast<LONG>((code & 0xFFFF) + 0x40040000);
  BSTR message = zo::BstrFromAnsi(text ? text : "");
  BSTR module = zo::BstrFromAnsi("ProjHub");
  if (auto* output = static_cast<logpane::IService*>(shell.partners[kOutput])) {
    BSTR tab = zo::BstrFromAnsi(LoadResourceText(13702));
    output->OutputMessage(tab, 0, messageCode, message, module);
    SysFreeString(tab);
  }
  if (auto* script = static_cast<cuehost::IService*>(shell.partners[kScriptHost]))
    script->AddMessage(&IID_IProject, module, message, nullptr, 0, messageCode, 0);
  SysFreeString(module);
  SysFreeString(message);
}

void ReportProjectErrorById(DWORD code, UINT textId) { ReportProjectError(code, LoadResourceText(textId).c_str()); }

// ---- Connect ----

HRESULT ConnectShell(zaddin::IApplication*, bool, LONG) {
  ShellState& shell = Shell();
  if (HINSTANCE resources = zaddin::AddinResourceHandle()) SetResourceModule(resources);
  CPrjSvcProFile& settings = PrjSvcProFile();
  settings.m_strResourcePath = ModuleResourcePath();
  settings.Load();
  // The CPU tools are loaded once per process, while the settings above are read again at each
  // connection.
  static bool toolsLoaded = false;
  if (!toolsLoaded) {
    CPUTools().Load();
    toolsLoaded = true;
  }
  bool ok = false;
  if (IDispatch* object = HostObject("Zelt.Workspace")) {
    zelt::IWorkspace* workspace = nullptr;
    if (SUCCEEDED(object->QueryInterface(zelt::IID_IWorkspace, reinterpret_cast<void**>(&workspace))) && workspace) {
      // A reconnection without a disconnection in between would otherwise leak the former
      // workspace.
      ReleaseAndClear(shell.workspace);
      shell.workspace = workspace;
      GetProjectData().m_pWorkspace = workspace;
      ok = true;
    }
    object->Release();
  }
  ReleaseAndClear(shell.service);
  ReleaseAndClear(shell.project);
  InstallSettingsBridge();
  // Both model pointers refer to the same binding object; ReleaseShell clears them without
  // releasing it.
  GetProjectData().m_pVault = &VaultBinding();
  GetProjectData().m_pVersionControl = &VaultBinding();
  shell.service = CreateOwnObject<CService, IService>("Service");
  shell.project = CreateOwnObject<CProject, IProject>("Project");
  // A missing workspace or own object yields S_FALSE, which is still a success code, and what was
  // obtained stays held.
  return ok && shell.service && shell.project ? S_OK : S_FALSE;
}

void DisconnectShell() { ReleaseShell(); }

// ---- Command ----

HRESULT CCommand::Notify(LONG id, const VARIANT& v1, const VARIANT&) {
  CProjectData& model = GetProjectData();
  std::string text;
  switch (id) {
    case NOTIFY_STARTUP_DONE:
      BindPartners();
      break;
    case NOTIFY_TARGET_CONNECTED:
      Shell().targetConnected = true;
      break;
    case NOTIFY_TARGET_DISCONNECTED:
      Shell().targetConnected = false;
      break;
    case NOTIFY_FAMILY_TREE_BEGIN:
      // An argument that is not text leaves the previous filter in place, unlike the refresh
      // below, which then runs with an empty string.
      if (StringArgument(v1, text)) model.m_strFamilyFilter = text;
      break;
    case NOTIFY_FAMILY_TREE_END:
      model.m_trees[0].Clear();
      break;
    case NOTIFY_PROJECT_REFRESH:
      if (!StringArgument(v1, text)) text.clear();
      model.RefreshProjects(text.c_str());
      break;
    default:
      break;
  }
  return S_OK;
}

const zc::ClassEntry kProjHubClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect"), zc::ClassOf<CCommand>(CLSID_Command, "Command"),
    zc::ClassOf<CService>(CLSID_Service, "Service"), zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version"),
    zc::ClassOf<CProject>(CLSID_Project, "Project"),
};

const zc::ServerInfo kProjHubServer =
    zc::MakeServerInfo("ProjHub", LIBID_ProjHub, kProjHubClasses, "ProjHub Type Library");

}  // namespace projhub
