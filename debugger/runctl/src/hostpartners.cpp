#include "hostpartners.h"

#include <cstdint>

#include "addin/addin.h"
#include "cuehost/service.h"
#include "dbgfunc/commands.h"
#include "oleaut/bstr.h"
#include "oleaut/invoke.h"
#include "pilothub/manager.h"
#include "res/res.h"
#include "symstore/iomf.h"
#include "treedesk/service.h"
#include "ui/msgbox.h"
#include "ui/queue.h"
#include "win/clock.h"
#include "win/error.h"
#include "zelt/statusbar.h"
#include "zelt/workspace.h"

namespace runctl {
namespace {

// A partner asked from the host by name and queried for iid; counted.
IDispatch* BindByName(zaddin::IApplication* app, const char* name, const IID& iid) {
  if (!app) return nullptr;
  CComBSTR text(name);
  IDispatch* object = nullptr;
  if (FAILED(app->get_Object(text.m_str, &object)) || !object) return nullptr;
  IDispatch* typed = nullptr;
  if (FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&typed)))) typed = nullptr;
  object->Release();
  return typed;
}

void Drop(IDispatch*& object) {
  if (object) object->Release();
  object = nullptr;
}

pilothub::IManager* AsManager(IDispatch* d) { return static_cast<pilothub::IManager*>(d); }
pilothub::IExecutionCommand* AsExecution(IDispatch* d) { return static_cast<pilothub::IExecutionCommand*>(d); }

constexpr GUID kSpacePaneService = zc::MakeGuid("{F32CD010-3DF1-11D4-95BB-0080451131D7}");
constexpr GUID kSpacePaneColors = zc::MakeGuid("{447CCF8A-1FD4-4A0A-8D2C-85F85EC8C1AC}");

}  // namespace

HostPartners::HostPartners(zaddin::IApplication* app) : app_(app) {}

HostPartners::~HostPartners() { Release(); }

bool HostPartners::Bind() {
  Release();
  manager_ = BindByName(app_, "PilotHubLib.Manager", pilothub::IID_IManager);
  execution_ = BindByName(app_, "PilotHubLib.ExecutionCommand", pilothub::IID_IExecutionCommand);
  target_ = BindByName(app_, "PilotHubLib.TargetCommand", pilothub::IID_ITargetCommand);
  omf_ = BindByName(app_, "SymStore.Omf", symstore::IID_IOmf);
  space_ = BindByName(app_, "SpacePane.Service", kSpacePaneService);
  if (!space_) return false;
  spaceColors_ = BindByName(app_, "SpacePane.FontColorService", kSpacePaneColors);
  script_ = BindByName(app_, "CueHost.Service", cuehost::IID_IService);
  return script_ != nullptr;
}

void HostPartners::Release() {
  for (IDispatch** p : {&manager_, &execution_, &target_, &omf_, &space_, &spaceColors_, &script_}) Drop(*p);
}

bool HostPartners::WorkspaceOpen() {
  IDispatch* object = BindByName(app_, "Zelt.Workspace", zelt::IID_IWorkspace);
  if (!object) return false;
  SHORT open = 0;
  static_cast<zelt::IWorkspace*>(object)->get_OpenWorkspaceFlag(&open);
  object->Release();
  return open != 0;
}

bool HostPartners::BuildRunning() {
  IDispatch* object = BindByName(app_, "TreeDesk.Service", treedesk::IID_IService);
  if (!object) return false;
  VARIANT_BOOL building = VARIANT_FALSE;
  static_cast<treedesk::IService*>(object)->IsBuilding(&building);
  object->Release();
  return building != VARIANT_FALSE;
}

HRESULT HostPartners::ShowModePane(bool, bool debugMode) {
  IDispatch* object = BindByName(app_, "Zelt.StatusBarEx", zelt::IID_IStatusBarEx);
  if (!object) return E_NOINTERFACE;
  auto* bar = static_cast<zelt::IStatusBarEx*>(object);
  CComBSTR pane("ModeStatus"), blank(" ");
  std::string tip;
  zres::LoadText(zaddin::AddinResourceHandle(), debugMode ? 17681 : 17680, tip);
  CComBSTR tipText(tip);
  LONG result = 0;
  bar->AddPaneShare(pane.m_str, 16, &result);
  HICON icon = LoadIconA(zaddin::AddinResourceHandle(), debugMode ? "IDI_RUNCTL_DEBUGMODE" : "IDI_RUNCTL_BUILDMODE");
  bar->SetIconShare(pane.m_str, static_cast<LONG>(static_cast<std::uint32_t>(icon)), &result);
  bar->SetPaneTextShare(pane.m_str, blank.m_str, &result);
  bar->SetTipTextShare(pane.m_str, tipText.m_str, &result);
  object->Release();
  return S_OK;
}

void HostPartners::DeleteModePane() {
  IDispatch* object = BindByName(app_, "Zelt.StatusBarEx", zelt::IID_IStatusBarEx);
  if (!object) return;
  CComBSTR pane("ModeStatus");
  LONG result = 0;
  static_cast<zelt::IStatusBarEx*>(object)->DelPaneShare(pane.m_str, &result);
  object->Release();
}

bool HostPartners::ScriptRunning() {
  if (!script_) return false;
  SHORT state = 0;
  static_cast<cuehost::IService*>(script_)->get_ScriptState(&state);
  return state != 0;
}

bool HostPartners::TargetConnected() { return manager_ && AsManager(manager_)->IsNotConnected() == S_OK; }

bool HostPartners::TargetRunning() { return execution_ && AsExecution(execution_)->IsStopped() == S_OK; }

LONG HostPartners::ConfigInt(const std::string& section, const std::string& key, LONG fallback) {
  if (!manager_) return fallback;
  CComBSTR s(section), k(key);
  LONG value = fallback;
  if (FAILED(AsManager(manager_)->GetConfigInt(s.m_str, k.m_str, fallback, &value))) return fallback;
  return value;
}

LONG HostPartners::TargetInfoWord0() {
  SHORT value = 0;
  if (manager_) AsManager(manager_)->GetTargetInfoWord0(&value);
  return value;
}

bool HostPartners::LoadedProgramFlag() {
  SHORT value = 0;
  if (manager_) AsManager(manager_)->get_LoadedProgramFlag(&value);
  return value != 0;
}

LONG HostPartners::LoadState() {
  LONG value = 0;
  if (execution_) AsExecution(execution_)->CanSetInterrupt(&value);
  return value;
}

HRESULT HostPartners::GetInterrupt(LONG& value) {
  value = 0;
  return execution_ ? AsExecution(execution_)->GetInterrupt(&value) : E_NOINTERFACE;
}
HRESULT HostPartners::SetInterrupt(LONG value) {
  return execution_ ? AsExecution(execution_)->SetInterrupt(value) : E_NOINTERFACE;
}
HRESULT HostPartners::GetStepInterrupt(LONG& value) {
  value = 0;
  return execution_ ? AsExecution(execution_)->GetStepInterrupt(&value) : E_NOINTERFACE;
}
HRESULT HostPartners::SetStepInterrupt(LONG value) {
  return execution_ ? AsExecution(execution_)->SetStepInterrupt(value) : E_NOINTERFACE;
}

HRESULT HostPartners::CallTargetFunction(const std::string& name, const VARIANT& argument, VARIANT* value) {
  if (!target_) return DISP_E_UNKNOWNNAME;
  pilothub::IDebugCommon* common = nullptr;
  if (FAILED(target_->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(&common))) || !common)
    return E_NOINTERFACE;
  CComBSTR text(name);
  LONG id = -1;
  HRESULT hr = common->GetFunctionIdByName(text.m_str, &id);
  if (FAILED(hr) || id < 0) {
    common->Release();
    return DISP_E_UNKNOWNNAME;
  }
  hr = common->CallFunction(id, argument, value);
  common->Release();
  return hr;
}

void HostPartners::ShowErrorMessage(LONG code, LONG parameter) {
  if (!manager_) return;
  CComBSTR text(std::to_string(parameter));
  AsManager(manager_)->ShowErrorMessage(code, text.m_str);
}

std::string HostPartners::LoadedFileName() {
  if (!omf_) return {};
  BSTR name = nullptr;
  static_cast<symstore::IOmf*>(omf_)->GetFileName(&name);
  std::string text = zo::AnsiFromBstr(name);
  SysFreeString(name);
  return text;
}

HRESULT HostPartners::SetPicPidDefaults() {
  if (!omf_) return E_NOINTERFACE;
  VARIANT zero;
  VariantInit(&zero);
  zero.vt = VT_I4;
  zero.lVal = 0;
  return zo::Invoke(omf_, "SetPicPidDefaults", DISPATCH_METHOD, {zero});
}

void HostPartners::ShowSystemErrorMessage(HRESULT hr) {
  char text[512] = {};
  if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(hr), 0,
                      text, sizeof text, nullptr))
    std::snprintf(text, sizeof text, "Error 0x%08X", static_cast<unsigned>(hr));
  MessageBoxA(HWND(), text, "RunCtl", MB_OK | MB_ICONERROR);
}

// ---- the service's side

bool HostPartners::DebuggerConnected() {
  return manager_ && execution_ && AsManager(manager_)->IsNotConnectedEx() == S_OK;
}

HRESULT HostPartners::Execute(ExecCommand command, LONG address) {
  if (!execution_) return E_NOINTERFACE;
  pilothub::IExecutionCommand* e = AsExecution(execution_);
  switch (command) {
    case ExecCommand::Go:
      return e->Go();
    case ExecCommand::ResetGo:
      return e->ResetGo();
    case ExecCommand::Step:
      return e->Step();
    case ExecCommand::Stepi:
      return e->Stepi();
    case ExecCommand::Next:
      return e->Next();
    case ExecCommand::Nexti:
      return e->Nexti();
    case ExecCommand::Finish:
      return e->Finish();
    case ExecCommand::Skip:
      return e->Skip();
    case ExecCommand::Skipi:
      return e->Skipi();
    case ExecCommand::MoveHere:
      return e->SetProgramCounter(address);
    case ExecCommand::RunHere:
    case ExecCommand::RunTo:
      return e->GoToAddress(address);
    case ExecCommand::Reset:
      return e->Reset();
    case ExecCommand::Stop:
      return e->Stop();
  }
  return E_INVALIDARG;
}

HRESULT HostPartners::OneStepUpdating(VARIANT* value) {
  // The trace command object is not bound here yet: nothing updates.
  (void)value;
  return DISP_E_UNKNOWNNAME;
}

DWORD HostPartners::Now() { return GetTickCount(); }

void HostPartners::PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, HWND(), 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void HostPartners::FireNotify(LONG id) {
  if (!app_) return;
  VARIANT empty;
  VariantInit(&empty);
  LONG result = 0;
  app_->CallNotify(id, empty, empty, 0, &result);
}

HRESULT HostPartners::ConnectActiveProfile() {
  return manager_ ? AsManager(manager_)->ConnectActiveProfile() : S_FALSE;
}

void HostPartners::ResetSession() {
  if (manager_) AsManager(manager_)->ResetSession();
}

void HostPartners::CloseSession() {
  if (manager_) AsManager(manager_)->CloseSession();
}

bool HostPartners::BuildNeeded() {
  IDispatch* object = BindByName(app_, "TreeDesk.Service", treedesk::IID_IService);
  if (!object) return false;
  CComBSTR empty("");
  VARIANT_BOOL needs = VARIANT_FALSE;
  static_cast<treedesk::IService*>(object)->get_BuildStatus(empty.m_str, empty.m_str, &needs);
  object->Release();
  return needs != VARIANT_FALSE;
}

int HostPartners::AskBuild() { return Ask(11270); }

int HostPartners::Ask(UINT text) {
  std::string question;
  zres::LoadText(zaddin::AddinResourceHandle(), text, question);
  return MessageBoxA(HWND(), question.c_str(), "RunCtl", MB_YESNOCANCEL | MB_ICONQUESTION);
}

HRESULT HostPartners::BuildProject() {
  IDispatch* object = BindByName(app_, "TreeDesk.Service", treedesk::IID_IService);
  if (!object) return E_NOINTERFACE;
  CComBSTR empty("");
  const HRESULT hr = static_cast<treedesk::IService*>(object)->Build(empty.m_str, empty.m_str, 0);
  object->Release();
  return hr;
}

bool HostPartners::LoadProgram(bool) {
  // Program loading joins with the object-file manager's load support.
  return true;
}

bool HostPartners::SyncWithBuilder() { return false; }

HRESULT HostPartners::RunScriptFile(const std::string& file) {
  if (!script_) return E_NOINTERFACE;
  CComBSTR path(file);
  return static_cast<cuehost::IService*>(script_)->RunScriptFile(path.m_str);
}

void HostPartners::ShowMessage(UINT text, UINT caption) {
  std::string message, title;
  zres::LoadText(zaddin::AddinResourceHandle(), text, message);
  zres::LoadText(zaddin::AddinResourceHandle(), caption, title);
  MessageBoxA(HWND(), message.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace runctl
