#include <cstdio>

#include "addin/addin.h"
#include "dbgfunc/commands.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/manager.h"
#include "pilotwizard.h"
#include "treedesk/service.h"
#include "ui/msgbox.h"
#include "win/file.h"
#include "win/kobject.h"
#include "win/text.h"
#include "oleaut/invoke.h"

#undef CreateFile

namespace pilotwizard {

namespace {

constexpr CLSID CLSID_ProjectTemplate = zc::MakeGuid("{61868FF1-EDD2-11D3-8DA1-00A0C960D5B5}");
constexpr CLSID CLSID_Version = zc::MakeGuid("{B53DB763-7829-11D4-8DA1-00A0C960D5B5}");
constexpr IID LIBID_PilotWizard = zc::MakeGuid("{61868FE3-EDD2-11D3-8DA1-00A0C960D5B5}");

SheetRunner& Runner() {
  static SheetRunner runner = &RunProfileWizard;
  return runner;
}

// The object the host names, asked for the interface (null without it).
zc::ComPtr<IDispatch> BindDispatch(const char* name, const IID& iid) {
  zc::ComPtr<IDispatch> bound;
  zc::ComPtr<IDispatch> object = TheBindings().host.Object(name);
  IDispatch* found = nullptr;
  if (object && SUCCEEDED(object->QueryInterface(iid, reinterpret_cast<void**>(&found))) && found) bound.Attach(found);
  return bound;
}

pilothub::IManager* Manager() { return static_cast<pilothub::IManager*>(TheBindings().manager.Get()); }

int Ask(UINT text, UINT style) {
  return MessageBoxA(HWND(), wizardkit::LoadWizardString(text).c_str(), nullptr, style);
}

}  // namespace

void Bindings::Reset() {
  host.Reset();
  manager.Reset();
  target.Reset();
  kavelTarget.Reset();
  fileView.Reset();
}

Bindings& TheBindings() {
  static Bindings bindings;
  return bindings;
}

void SetSheetRunner(SheetRunner runner) { Runner() = runner ? std::move(runner) : SheetRunner(&RunProfileWizard); }

std::string ProfilePathFor(const std::string& name, const std::string& folder) {
  std::string file = name;
  const size_t n = file.size();
  const bool hasExtension = n > 4 && file[n - 4] == '.' && zw::EqualNoCase(file.c_str() + n - 3, "zdp");
  if (!hasExtension) file += !file.empty() && file.back() == '.' ? "zdp" : ".zdp";
  std::string path = folder;
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + file;
}

std::string ProjectPathFor(const std::string& folder, const std::string& project) {
  std::string path = folder;
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + project;
}

CProjectTemplate::CProjectTemplate() { createType_ = 2; }

CProjectTemplate::~CProjectTemplate() { TheBindings().Reset(); }

HRESULT CProjectTemplate::get_TypeKindCnt(LONG* value) {
  if (!value) return E_POINTER;
  *value = projectOpen_ ? 1 : 0;
  return S_OK;
}

HRESULT CProjectTemplate::put_Application(IUnknown* value) {
  Bindings& b = TheBindings();
  b.Reset();
  if (!b.host.Attach(value)) return S_OK;
  // Each binding only when the one before it was had.
  if (!(b.manager = BindDispatch("PilotHubLib.Manager", pilothub::IID_IManager))) return S_OK;
  if (!(b.target = BindDispatch("PilotHubLib.TargetCommand", pilothub::IID_ITargetCommand))) return S_OK;
  if (!(b.kavelTarget = BindDispatch("PilotHubLib.TargetKavelCommand", pilothub::IID_ITargetKavelCommand))) return S_OK;
  if (zc::ComPtr<IDispatch> workspace = b.host.Object("Zelt.Workspace")) {
    // The flag is read as a byte: 0xFF (TRUE) when a project is open.
    CComVariant open;
    if (SUCCEEDED(zo::Invoke(workspace.Get(), "OpenProjectFlag", DISPATCH_PROPERTYGET, {}, &open)) &&
        SUCCEEDED(VariantChangeType(&open, &open, 0, VT_I4)) && (open.lVal & 0xFF) == 0xFF)
      projectOpen_ = true;
  }
  b.fileView = BindDispatch("TreeDesk.Service", treedesk::IID_IService);
  return S_OK;
}

bool CProjectTemplate::ScriptRuns() const {
  zc::ComPtr<IDispatch> cue = TheBindings().host.Object("CueHost.Service");
  CComVariant state;
  return cue && SUCCEEDED(zo::Invoke(cue.Get(), "ScriptState", DISPATCH_PROPERTYGET, {}, &state)) &&
         SUCCEEDED(VariantChangeType(&state, &state, 0, VT_I4)) && state.lVal == -1;
}

HRESULT CProjectTemplate::CreateFile(LONG, VARIANT_BOOL* result) {
  if (!result) return E_POINTER;
  *result = NewProfile() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

bool CProjectTemplate::NewProfile() {
  zc::ComPtr<IDispatch> workspace = TheBindings().host.Object("Zelt.Workspace");
  if (!workspace) return false;
  pilothub::IManager* manager = Manager();
  // Without the manager there is no session to check and no table to
  // prepare; without a name there is no file.
  if (!manager || name_.empty()) return false;

  const std::string project = ProjectPathFor(folder_, addToProject_);
  std::string currentName = wizardkit::GetText(workspace.Get(), "CurrentProjectName");
  if (currentName.size() > 3) currentName.resize(currentName.size() - 4);
  if (currentName.empty() || !zw::EqualNoCase(currentName, project)) {
    if (!wizardkit::CallBool(workspace.Get(), "OpenProject", {CComVariant(project.c_str())})) return false;
  }

  if (manager->IsNotConnectedEx() == S_OK) {
    if (Ask(kAskConnected, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    // The slot answers S_OK while the program runs.
    if (manager->IsStopped() == S_OK) {
      const int answer = Ask(kAskRunning, MB_YESNOCANCEL | MB_ICONQUESTION);
      if (answer == IDCANCEL) return false;
      if (answer == IDYES) {
        BSTR name = zo::BstrFromAnsi("ExecutionCommand");
        IDispatch* object = nullptr;
        manager->GetCommandObject(name, &object);
        SysFreeString(name);
        pilothub::IExecutionCommand* execution = nullptr;
        if (object &&
            SUCCEEDED(object->QueryInterface(pilothub::IID_IExecutionCommand, reinterpret_cast<void**>(&execution))) &&
            execution) {
          execution->Stop();
          execution->Release();
        }
        if (object) object->Release();
      }
    }
  }

  const std::string path = ProfilePathFor(name_, folder_);
  const HANDLE existing = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    CloseHandle(existing);
    // A profile of that name is offered for use (it is what a session that ended unsaved left); No
    // makes it anew, Cancel makes nothing.
    const int answer = Ask(kAskOverwrite, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return true;
    if (answer == IDYES) {
      BSTR file = zo::BstrFromAnsi(path);
      const HRESULT hr = manager->AddProfile(file, 1);
      SysFreeString(file);
      return SUCCEEDED(hr);
    }
  }

  manager->ActivateDebugOutput();
  manager->ClearDebugOutput();
  BSTR file = zo::BstrFromAnsi(path);
  manager->CopyProfile(file);
  const bool finished = Runner()(path);
  if (finished && TheBindings().host.CallNotify(kNotifyProfileWizardDone, "", "")) {
    SysFreeString(file);
    return true;
  }
  // The debugger server drops the prepared table, disconnects and returns
  // to the profile that was active (ReloadProfile).
  manager->DiscardProfile(file);
  SysFreeString(file);
  return false;
}

HRESULT CProjectTemplate::GetTypeKind(BSTR* name, LONG* bitmapId, LONG) {
  if (name) {
    SysFreeString(*name);
    *name = zo::BstrFromAnsi(wizardkit::LoadWizardString(kKindName).c_str());
  }
  if (bitmapId) *bitmapId = kKindBitmap;
  return S_OK;
}

HRESULT CProjectTemplate::Enabled(LONG, wizardkit::ProjectField field, bool& enabled) {
  using Field = wizardkit::ProjectField;
  switch (field) {
    case Field::Name:
      enabled = !ScriptRuns() && projectOpen_;
      break;
    case Field::AddToWorkspace:
    case Field::AddToProject:
      enabled = !ScriptRuns();
      break;
    default:
      enabled = false;
      break;
  }
  return S_OK;
}

namespace {
const zc::ClassEntry kPilotWizardClasses[] = {
    zc::ClassOf<CProjectTemplate>(CLSID_ProjectTemplate, "ProjectTemplate").Threading("Apartment"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version").Threading("Apartment"),
};
}  // namespace

const zc::ServerInfo kPilotWizardServer =
    zc::MakeServerInfo("PilotWizard", LIBID_PilotWizard, kPilotWizardClasses, "PilotWizard Type Library");

}  // namespace pilotwizard
