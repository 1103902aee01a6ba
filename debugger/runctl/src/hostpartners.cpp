#include "hostpartners.h"

#include <cctype>
#include <cstdint>
#include <iterator>

#include "addin/addin.h"
#include "com/objbase.h"
#include "conn/liveobjects.h"
#include "conn/objectcasts.h"
#include "cuehost/service.h"
#include "dialogs.h"
#include "mfc/app.h"
#include "dbgfunc/commands.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "pilothub/manager.h"
#include "res/res.h"
#include "symstore/iomf.h"
#include "symstore/omfplace.h"
#include "spacepane/service.h"
#include "textdesk/isourceservice.h"
#include "win/filesys.h"
#include "treedesk/service.h"
#include "ui/msgbox.h"
#include "ui/queue.h"
#include "win/clock.h"
#include "win/error.h"
#include "zelt/statusbar.h"
#include "zelt/workspace.h"

namespace runctl {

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

namespace {

void Drop(IDispatch*& object) {
  if (object) object->Release();
  object = nullptr;
}

symstore::IOmf* AsOmf(IDispatch* d) { return static_cast<symstore::IOmf*>(d); }

VARIANT UI4(ULONG value) { return conn::UI4Value(value); }

// Calls f with every element of a one-dimensional array VARIANT of T.
template <class T, class F>
void EachElement(const VARIANT& array, F f) {
  if (!(array.vt & VT_ARRAY) || !array.parray) return;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(array.parray, 1, &low);
  SafeArrayGetUBound(array.parray, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    T value{};
    if (SUCCEEDED(SafeArrayGetElement(array.parray, &i, &value))) f(value);
  }
}

constexpr GUID kTriggerAction = zc::MakeGuid("{BBB52A46-21C8-4511-A1E5-2FF7746948E2}");

constexpr GUID kSpacePaneService = zc::MakeGuid("{F32CD010-3DF1-11D4-95BB-0080451131D7}");
constexpr GUID kSpacePaneColors = zc::MakeGuid("{447CCF8A-1FD4-4A0A-8D2C-85F85EC8C1AC}");

}  // namespace

HostPartners::HostPartners(zaddin::IApplication* app) : app_(app) {}

HostPartners::~HostPartners() { Release(); }

bool HostPartners::Bind() {
  Release();
  manager_ = BindByName(app_, "PilotHubLib.Manager", pilothub::IID_IManager);
  execution_ = BindByName(app_, "PilotHubLib.ExecutionCommand", pilothub::IID_IExecutionCommand);
  event_ = BindByName(app_, "PilotHubLib.EventCommand", pilothub::IID_IEventCommand);
  memory_ = BindByName(app_, "PilotHubLib.MemoryCommand", pilothub::IID_IMemoryCommand);
  target_ = BindByName(app_, "PilotHubLib.TargetCommand", pilothub::IID_ITargetCommand);
  kavel_ = BindByName(app_, "PilotHubLib.TargetKavelCommand", pilothub::IID_ITargetKavelCommand);
  trace_ = BindByName(app_, "PilotHubLib.TraceCommand", pilothub::IID_ITraceCommand);
  registers_ = BindByName(app_, "PilotHubLib.RegisterCommand", pilothub::IID_IRegisterCommand);
  omf_ = BindByName(app_, "SymStore.Omf", symstore::IID_IOmf);
  space_ = BindByName(app_, "SpacePane.Service", kSpacePaneService);
  if (!space_) return false;
  spaceColors_ = BindByName(app_, "SpacePane.FontColorService", kSpacePaneColors);
  script_ = BindByName(app_, "CueHost.Service", cuehost::IID_IService);
  return script_ != nullptr;
}

void HostPartners::Release() {
  settings_.reset();
  commandHost_.reset();
  pages_.reset();
  conn_.reset();
  for (IDispatch** p : {&manager_, &execution_, &target_, &omf_, &space_, &spaceColors_, &script_, &event_, &memory_,
                        &kavel_, &trace_, &registers_})
    Drop(*p);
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
  return conn::ManagerConfigInt(manager_, section, key, fallback);
}

LONG HostPartners::TargetInfoWord0() { return AnswerOf(AsManager(manager_), &pilothub::IManager::GetTargetInfoWord0); }

bool HostPartners::LoadedProgramFlag() {
  return AnswerOf(AsManager(manager_), &pilothub::IManager::get_LoadedProgramFlag) != 0;
}

LONG HostPartners::LoadState() {
  return AnswerOf(AsExecution(execution_), &pilothub::IExecutionCommand::CanSetInterrupt);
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
  return conn::CallNamedFunction(target_, name, argument, value);
}

void HostPartners::ShowErrorMessage(LONG code, LONG parameter) { ShowErrorMessage(code, std::to_string(parameter)); }

std::string HostPartners::LoadedFileName() {
  if (!omf_) return {};
  BSTR name = nullptr;
  static_cast<symstore::IOmf*>(omf_)->GetFileName(&name);
  std::string text = zo::TakeText(name);
  return text;
}

// The object-file manager's base dialog from the stored bases (not the
// program's defaults).
HRESULT HostPartners::SetPicPidDefaults() {
  if (!omf_) return E_NOINTERFACE;
  VARIANT_BOOL changed = VARIANT_FALSE;
  return zo::Invoke(omf_, "AskPicBase", DISPATCH_METHOD,
                    {conn::VariantOf(VT_BOOL, &VARIANT::boolVal, VARIANT_FALSE),
                     conn::VariantOf(VT_BOOL | VT_BYREF, &VARIANT::pboolVal, &changed)});
}

void HostPartners::ShowSystemErrorMessage(HRESULT hr) {
  char text[512] = {};
  if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(hr), 0,
                      text, sizeof text, nullptr))
    std::snprintf(text, sizeof text, "Error 0x%08X", static_cast<unsigned>(hr));
  MessageBoxA(zui::QuestionOwner(), text, nullptr, MB_OK | MB_ICONERROR);
}

// ---- the service's side: debugger manager

bool HostPartners::DebuggerConnected() {
  return manager_ && execution_ && AsManager(manager_)->IsNotConnectedEx() == S_OK;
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

// The manager answers 1 (S_FALSE) for a profile without a file.
bool HostPartners::ProfileUntitled() { return manager_ && AsManager(manager_)->IsProfileUntitled() == S_FALSE; }

void HostPartners::ClearDebugOutput() {
  if (manager_) AsManager(manager_)->ClearDebugOutput();
}

void HostPartners::ActivateDebugOutput() {
  if (manager_) AsManager(manager_)->ActivateDebugOutput();
}

void HostPartners::RestoreWindowLayout() {
  if (manager_) AsManager(manager_)->RestoreWindowLayout();
}

LONG HostPartners::TargetInfoItem1() {
  SHORT value = 0;
  if (manager_) AsManager(manager_)->GetTargetInfoItem1(&value);
  return static_cast<USHORT>(value);
}

LONG HostPartners::MaxAddress() { return AnswerOf(AsManager(manager_), &pilothub::IManager::GetMaxAddress); }

std::string HostPartners::FormatAddress(LONG address) {
  BSTR text = nullptr;
  if (manager_) AsManager(manager_)->FormatAddress(address, &text);
  return zo::TakeText(text);
}

void HostPartners::SetScriptRunningFlag(bool on) {
  if (manager_) AsManager(manager_)->put_ScriptRunning(on ? VARIANT_TRUE : VARIANT_FALSE);
}

bool HostPartners::LoadPending() {
  return AnswerOf(AsManager(manager_), &pilothub::IManager::get_LoadPending) != VARIANT_FALSE;
}

void HostPartners::SetLoadPending(bool on) {
  if (manager_) AsManager(manager_)->put_LoadPending(on ? VARIANT_TRUE : VARIANT_FALSE);
}

void HostPartners::DiscardActiveProfile() {
  if (!manager_) return;
  BSTR name = nullptr;
  AsManager(manager_)->GetProfileFileName(&name);
  AsManager(manager_)->DiscardProfile(name);
  SysFreeString(name);
}

HRESULT HostPartners::ActivateProfile(const std::string& path) {
  if (!manager_) return E_FAIL;
  CComBSTR text(path);
  return AsManager(manager_)->ActivateProfile(text.m_str);
}

LONG HostPartners::ProfileInt(const std::string& section, const std::string& key, LONG fallback) {
  if (!manager_) return fallback;
  CComBSTR profile(""), s(section), k(key);
  LONG value = fallback;
  if (FAILED(AsManager(manager_)->GetProfileInt(profile.m_str, s.m_str, k.m_str, fallback, &value))) return fallback;
  return value;
}

std::string HostPartners::ProfileString(const std::string& section, const std::string& key) {
  if (!manager_) return {};
  CComBSTR profile(""), s(section), k(key), fallback("");
  BSTR value = nullptr;
  AsManager(manager_)->GetProfileString(profile.m_str, s.m_str, k.m_str, fallback.m_str, &value);
  return zo::TakeText(value);
}

void HostPartners::WriteProfileInt(const std::string& section, const std::string& key, LONG value) {
  if (!manager_) return;
  CComBSTR profile(""), s(section), k(key);
  AsManager(manager_)->WriteProfileInt(profile.m_str, s.m_str, k.m_str, value);
}

void HostPartners::WriteProfileString(const std::string& section, const std::string& key, const std::string& value) {
  if (!manager_) return;
  CComBSTR profile(""), s(section), k(key), v(value);
  AsManager(manager_)->WriteProfileString(profile.m_str, s.m_str, k.m_str, v.m_str);
}

// ---- execution commands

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
  VARIANT none;
  VariantInit(&none);
  return conn::CallNamedFunction(trace_, "get_OneStepUpdating", none, value);
}

LONG HostPartners::StopBits() {
  LONG bits = 0;
  if (!execution_ || AsExecution(execution_)->GetCpuStatus(&bits) == S_FALSE) return 0;
  return bits;
}

bool HostPartners::ReloadScriptFlag() {
  LONG flag = 0;
  if (execution_) AsExecution(execution_)->GetReloadScript(0, &flag);
  return flag != 0;
}

std::string HostPartners::LoadScriptFile(bool beforeLoad) {
  BSTR file = nullptr;
  if (execution_) AsExecution(execution_)->GetLoadScriptFile(beforeLoad ? 1 : 0, &file);
  return zo::TakeText(file);
}

void HostPartners::SetExecLoadFile(const std::string& path) {
  CComBSTR text(path);
  if (execution_) AsExecution(execution_)->SetLoadFile(text.m_str);
}

void HostPartners::ClearExecSyncBuilder() {
  if (execution_) AsExecution(execution_)->SetLoadFileSyncBuilder(0);
}

// ---- events

std::vector<ULONG> HostPartners::AllEvents() {
  std::vector<ULONG> ids;
  PagePartners().GetEventList(ids);
  return ids;
}

bool HostPartners::IsSoftBreak(ULONG event) { return event_ && AsEvent(event_)->IsSoftBreak(event) == S_OK; }

bool HostPartners::EventStart(ULONG event, LONG& start) {
  LONG end = 0;
  return event_ && AsEvent(event_)->GetEventAddressRange(event, &start, &end) == S_OK;
}

void HostPartners::EnableEvent(ULONG event) {
  if (event_) AsEvent(event_)->SetEventsEnabled(UI4(event), 0);
}

void HostPartners::EventLoadProfile() {
  if (!event_) return;
  pilothub::IDebugCommon* common = nullptr;
  if (SUCCEEDED(event_->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(&common))) && common) {
    common->LoadProfile();
    common->Release();
  }
}

// ---- target, Kavel target and memory

std::string HostPartners::BootProgramName() {
  BSTR name = nullptr;
  if (!target_ || FAILED(AsTarget(target_)->GetBootProgramPath(&name))) {
    SysFreeString(name);
    return {};
  }
  return zo::TakeText(name);
}

HRESULT HostPartners::GetBootRomAccess(SHORT& value) {
  value = -1;
  return kavel_ ? AsKavel(kavel_)->GetBootRomAccess(&value) : E_NOINTERFACE;
}

HRESULT HostPartners::SetBootRomAccess(LONG value) {
  return kavel_ ? AsKavel(kavel_)->SetBootRomAccess(value) : E_NOINTERFACE;
}

HRESULT HostPartners::GetBootRomArea(LONG& start, LONG& end) {
  return kavel_ ? AsKavel(kavel_)->GetBootRomArea(&start, &end) : E_NOINTERFACE;
}

HRESULT HostPartners::WriteMemoryWords(LONG address, const std::vector<ULONG>& words) {
  if (!memory_) return E_NOINTERFACE;
  VARIANT data = conn::UI4ListVariant(words);
  if (data.vt == VT_EMPTY) return E_OUTOFMEMORY;
  const HRESULT hr = AsMemory(memory_)->WriteMemoryArray(address, 2, data);
  VariantClear(&data);
  return hr;
}

bool HostPartners::ReadMemoryBytes(ULONG address, ULONG count, std::vector<BYTE>& bytes) {
  return conn::ReadTargetMemoryBytes(memory_, address, count, bytes);
}

HRESULT HostPartners::GetSecurityStatus(SHORT& value) {
  value = 0;
  return kavel_ ? AsKavel(kavel_)->GetFlashStatus(&value) : E_NOINTERFACE;
}

HRESULT HostPartners::GetPasswordCheck(SHORT& value) {
  value = 0;
  return kavel_ ? AsKavel(kavel_)->GetPasswordCheck(&value) : E_NOINTERFACE;
}

HRESULT HostPartners::SetStealClock(bool on) {
  return target_ ? AsTarget(target_)->SuspendControl(on ? 1 : 0) : E_NOINTERFACE;
}

// ---- object-file manager

namespace {

// The object-file manager's members of each value, in OmfValue's order:
// an address (a VARIANT of VT_UI4) or a number.
struct OmfMembers {
  HRESULT (symstore::IOmf::*putAddress)(VARIANT);
  HRESULT (symstore::IOmf::*getAddress)(VARIANT*);
  HRESULT (symstore::IOmf::*putNumber)(LONG);
  HRESULT (symstore::IOmf::*getNumber)(LONG*);
};

using symstore::IOmf;
constexpr OmfMembers kOmfMembers[] = {
    {&IOmf::PutObjectUpperAddress, &IOmf::GetObjectUpperAddress, nullptr, nullptr},
    {&IOmf::PutObjectLowerAddress, &IOmf::GetObjectLowerAddress, nullptr, nullptr},
    {nullptr, nullptr, &IOmf::PutObjectLoadMode, &IOmf::GetObjectLoadMode},
    {&IOmf::PutMemoryStartAddress, &IOmf::GetMemoryStartAddress, nullptr, nullptr},
    {&IOmf::PutMemoryEndAddress, &IOmf::GetMemoryEndAddress, nullptr, nullptr},
    {&IOmf::PutMemoryOffset, &IOmf::GetMemoryOffset, nullptr, nullptr},
    // The load write size is the object-file manager's access width.
    {nullptr, nullptr, &IOmf::PutAccessWidth, &IOmf::GetAccessWidth},
};

const OmfMembers* MembersOf(OmfValue which) {
  const auto index = static_cast<size_t>(which);
  return index < std::size(kOmfMembers) ? &kOmfMembers[index] : nullptr;
}

}  // namespace

HRESULT HostPartners::OmfPut(OmfValue which, ULONG value) {
  if (!omf_) return E_NOINTERFACE;
  IOmf* omf = AsOmf(omf_);
  const OmfMembers* members = MembersOf(which);
  if (!members) return E_INVALIDARG;
  return members->putAddress ? (omf->*members->putAddress)(UI4(value))
                             : (omf->*members->putNumber)(static_cast<LONG>(value));
}

HRESULT HostPartners::OmfGet(OmfValue which, ULONG& value) {
  if (!omf_) return E_NOINTERFACE;
  IOmf* omf = AsOmf(omf_);
  const OmfMembers* members = MembersOf(which);
  if (!members) return E_INVALIDARG;
  if (!members->getAddress) {
    LONG number = 0;
    const HRESULT hr = (omf->*members->getNumber)(&number);
    if (SUCCEEDED(hr)) value = static_cast<ULONG>(number);
    return hr;
  }
  VARIANT v;
  VariantInit(&v);
  const HRESULT hr = (omf->*members->getAddress)(&v);
  if (SUCCEEDED(hr) && SUCCEEDED(VariantChangeType(&v, &v, 0, VT_UI4))) value = v.ulVal;
  VariantClear(&v);
  return hr;
}

HRESULT HostPartners::OmfLoad(const std::string& path) {
  if (!omf_) return E_NOINTERFACE;
  CComBSTR text(path);
  return AsOmf(omf_)->Load(text.m_str);
}

HRESULT HostPartners::OmfLoadFile(const std::string& path, LONG maxAddress) {
  if (!omf_) return E_NOINTERFACE;
  CComBSTR text(path);
  return AsOmf(omf_)->LoadFile(text.m_str, maxAddress, 0, 0, 0);
}

HRESULT HostPartners::OmfFileName(std::string& path) {
  path.clear();
  if (!omf_) return E_NOINTERFACE;
  BSTR name = nullptr;
  const HRESULT hr = AsOmf(omf_)->GetFileName(&name);
  path = zo::TakeText(name);
  return hr;
}

void HostPartners::OmfPutFileName(const std::string& path) {
  CComBSTR text(path);
  if (omf_) AsOmf(omf_)->PutFileName(text.m_str);
}

bool HostPartners::IsPicSectionAddress(LONG address) {
  return omf_ && AsOmf(omf_)->IsPicSectionAddress(address) == S_OK;
}

std::optional<LONG> HostPartners::StatementAddress(const std::string& file, LONG line) {
  symstore::IOmfSource* source = nullptr;
  if (FAILED(CoCreateInstance(symstore::CLSID_OmfSource, nullptr, CLSCTX_INPROC_SERVER, symstore::IID_IOmfSource,
                              reinterpret_cast<void**>(&source))) ||
      !source)
    return std::nullopt;
  CComBSTR name(file);
  std::optional<LONG> answer;
  if (source->AttachByName(name.m_str) == S_OK) {
    LONG address = -1;
    if (source->IsStatementStart(line) == S_OK && source->GetLineAddressEx(line, 0, &address) == S_OK)
      answer = address;
    else
      answer = -1;
  }
  source->Release();
  return answer;
}

// ---- file view and source editor

bool HostPartners::BuildNeeded() {
  IDispatch* object = BindByName(app_, "TreeDesk.Service", treedesk::IID_IService);
  if (!object) return false;
  CComBSTR empty("");
  VARIANT_BOOL needs = VARIANT_FALSE;
  static_cast<treedesk::IService*>(object)->get_BuildStatus(empty.m_str, empty.m_str, &needs);
  object->Release();
  return needs != VARIANT_FALSE;
}

HRESULT HostPartners::BuildProject() {
  IDispatch* object = BindByName(app_, "TreeDesk.Service", treedesk::IID_IService);
  if (!object) return S_FALSE;
  CComBSTR empty("");
  const HRESULT hr = static_cast<treedesk::IService*>(object)->Build(empty.m_str, empty.m_str, 0);
  object->Release();
  return FAILED(hr) ? S_FALSE : hr;
}

std::vector<std::string> HostPartners::BuildFiles() {
  std::vector<std::string> files;
  IDispatch* object = BindByName(app_, "TreeDesk.Service", treedesk::IID_IService);
  if (!object) return files;
  CComBSTR empty("");
  VARIANT list;
  VariantInit(&list);
  if (SUCCEEDED(static_cast<treedesk::IService*>(object)->GetBuildFiles(empty.m_str, empty.m_str, &list))) {
    if ((list.vt & VT_TYPEMASK) == VT_BSTR) {
      EachElement<BSTR>(list, [&](BSTR text) { files.push_back(zo::TakeText(text)); });
    } else {
      EachElement<VARIANT>(list, [&](VARIANT item) {
        if (item.vt == VT_BSTR) files.push_back(zo::AnsiFromBstr(item.bstrVal));
        VariantClear(&item);
      });
    }
  }
  VariantClear(&list);
  object->Release();
  return files;
}

std::string HostPartners::BuildOutputFile() {
  IDispatch* object = BindByName(app_, "TreeDesk.Service", treedesk::IID_IService);
  if (!object) return {};
  CComBSTR empty("");
  BSTR path = nullptr;
  static_cast<treedesk::IService*>(object)->GetTargetFile(empty.m_str, empty.m_str, &path);
  object->Release();
  return zo::TakeText(path);
}

int HostPartners::FindProjectFile(const std::string& file) {
  // By name: the file view offers the member on its dispatch interface.
  IDispatch* object = nullptr;
  CComBSTR service("TreeDesk.Service");
  if (!app_ || FAILED(app_->get_Object(service.m_str, &object)) || !object) return -1;
  VARIANT name, found;
  VariantInit(&name);
  VariantInit(&found);
  name.vt = VT_BSTR;
  name.bstrVal = zo::BstrFromAnsi(file);
  const HRESULT hr = zo::Invoke(object, "FindProjectFile", DISPATCH_METHOD, {name}, &found);
  const bool belongs = SUCCEEDED(hr) && found.vt == VT_BOOL && found.boolVal == VARIANT_TRUE;
  VariantClear(&name);
  VariantClear(&found);
  object->Release();
  return belongs ? 1 : 0;
}

bool HostPartners::SaveModifiedDocuments() {
  IDispatch* object = BindByName(app_, textdesk::kSourceServiceObjectName, textdesk::IID_ISourceService);
  if (!object) return true;
  const HRESULT hr = static_cast<textdesk::ISourceService*>(object)->SaveSources();
  object->Release();
  return hr == S_OK;
}

namespace {
// A property of the source editor's service, by name: the editor may offer
// it on a newer interface than the one compiled in here.
HRESULT SourceProperty(zaddin::IApplication* app, const char* member, VARIANT* value) {
  if (!app) return E_NOINTERFACE;
  CComBSTR name(textdesk::kSourceServiceObjectName);
  IDispatch* object = nullptr;
  if (FAILED(app->get_Object(name.m_str, &object)) || !object) return E_NOINTERFACE;
  const HRESULT hr = zo::Invoke(object, member, DISPATCH_PROPERTYGET, {}, value);
  object->Release();
  return hr;
}
}  // namespace

bool HostPartners::ActiveSourceAddress(LONG& address) {
  CComVariant value;
  if (SourceProperty(app_, "ActiveLineAddress", &value) != S_OK || FAILED(VariantChangeType(&value, &value, 0, VT_I4)))
    return false;
  address = value.lVal;
  return true;
}

std::string HostPartners::ActiveSourceFile() {
  CComVariant value;
  if (FAILED(SourceProperty(app_, "ActiveFileName", &value)) || value.vt != VT_BSTR) return {};
  return zo::AnsiFromBstr(value.bstrVal);
}

LONG HostPartners::ActiveSourceLine() {
  CComVariant value;
  if (SourceProperty(app_, "ActiveLineNumber", &value) != S_OK || FAILED(VariantChangeType(&value, &value, 0, VT_I4)))
    return 0;
  return value.lVal;
}

bool HostPartners::FileTime(const std::string& path, unsigned long long& time) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
  time =
      (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  return true;
}

HRESULT HostPartners::RunScriptFile(const std::string& file) {
  if (!script_) return E_NOINTERFACE;
  CComBSTR path(file);
  return static_cast<cuehost::IService*>(script_)->RunScriptFile(path.m_str);
}

// ---- host, windows and dialogs

DWORD HostPartners::Now() { return GetTickCount(); }

void HostPartners::PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, HWND(), 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // The application's idle work, until it has none left.
  if (CWinThread* thread = AfxGetThread())
    for (LONG count = 0; thread->OnIdle(count); ++count) {
    }
}

void HostPartners::FireNotify(LONG id) { zaddin::NotifyAddins(app_, id); }

void HostPartners::ShowErrorMessage(LONG code, const std::string& parameter) {
  if (!manager_) return;
  CComBSTR text(parameter);
  AsManager(manager_)->ShowErrorMessage(code, text.m_str);
}

std::string HostPartners::Text(UINT id) {
  std::string text;
  zres::LoadText(zaddin::AddinResourceHandle(), id, text);
  return text;
}

int HostPartners::Ask(UINT text, bool yesNo) {
  return MessageBoxA(zui::QuestionOwner(), Text(text).c_str(), nullptr,
                     (yesNo ? MB_YESNO : MB_YESNOCANCEL) | MB_ICONQUESTION);
}

void HostPartners::ShowMessage(UINT text, UINT caption) {
  MessageBoxA(zui::QuestionOwner(), Text(text).c_str(), Text(caption).c_str(), MB_OK | MB_ICONERROR);
}

int HostPartners::ShowLoadConfirm(bool& dontAsk) {
  return RunLoadConfirmDialog(zaddin::AddinResourceHandle(), zui::QuestionOwner(), dontAsk);
}

int HostPartners::ShowBuildConfirm(const std::string& files, bool& remember) {
  return RunBuildConfirmDialog(zaddin::AddinResourceHandle(), zui::QuestionOwner(), files, remember);
}

bool HostPartners::ShowDebugMonitorWarning() {
  return RunDebugMonitorDialog(zaddin::AddinResourceHandle(), zui::QuestionOwner());
}

int HostPartners::ShowPasswordConfirm() {
  return RunPasswordConfirmDialog(zaddin::AddinResourceHandle(), zui::QuestionOwner());
}

bool HostPartners::ShowSecurityRelease(bool askOnce) {
  return RunSecurityReleaseDialog(zaddin::AddinResourceHandle(), zui::QuestionOwner(), askOnce,
                                  [this] { return service_ && service_->CheckBrixID(); });
}

void HostPartners::ShowRunToolBar() {
  if (!app_) return;
  CComBSTR name(Text(17362));
  LONG result = 0;
  app_->ShowToolBar(name.m_str, TRUE, &result);
}

void HostPartners::ActivateTab(const std::string& caption) {
  if (!space_) return;
  CComBSTR text(caption);
  static_cast<spacepane::IService*>(space_)->ActivateTab(text.m_str);
}

std::string HostPartners::ActiveTab() {
  if (!space_) return {};
  BSTR text = nullptr;
  static_cast<spacepane::IService*>(space_)->GetActiveTabName(&text);
  return zo::TakeText(text);
}

void HostPartners::ProfileFileType(bool add) {
  if (!app_) return;
  CComBSTR text(Text(17602));
  LONG result = 0;
  if (add)
    app_->AddOpenFileType(text.m_str, FALSE, 2, TRUE, cookie_, &result);
  else
    app_->RemoveOpenFileType(text.m_str, cookie_);
}

IDispatch* HostPartners::CreateWizardTemplate() {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID("PilotWizard.ProjectTemplate", &clsid))) return nullptr;
  IDispatch* wizard = nullptr;
  if (FAILED(
          CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&wizard))) ||
      !wizard)
    return nullptr;
  VARIANT application = conn::VariantOf(VT_DISPATCH, &VARIANT::pdispVal, app_);
  zo::Invoke(wizard, "Application", DISPATCH_PROPERTYPUT, {application});
  return wizard;
}

std::string HostPartners::CurrentProjectName() {
  IDispatch* object = BindByName(app_, "Zelt.Workspace", zelt::IID_IWorkspace);
  if (!object) return {};
  BSTR name = nullptr;
  static_cast<zelt::IWorkspace*>(object)->get_CurrentProjectName(&name);
  object->Release();
  return zo::TakeText(name);
}

void HostPartners::TriggerActions(bool reload) {
  IDispatch* trigger = BindByName(app_, "Trigger.TriggerAction", kTriggerAction);
  if (!trigger) return;
  zo::Invoke(trigger, reload ? "ReloadTriggerActions" : "ReleaseTriggerActions", DISPATCH_METHOD, {});
  trigger->Release();
}

namespace {

// A change of the status bar's two run panes ("Stop_Factor" and
// "CPU_Status"); false without the bar.
template <class Change>
bool ChangeRunPanes(zaddin::IApplication* app, Change change) {
  IDispatch* object = BindByName(app, "Zelt.StatusBarEx", zelt::IID_IStatusBarEx);
  if (!object) return false;
  CComBSTR stop("Stop_Factor"), cpu("CPU_Status");
  LONG result = 0;
  change(*static_cast<zelt::IStatusBarEx*>(object), stop.m_str, cpu.m_str, &result);
  object->Release();
  return true;
}

}  // namespace

bool HostPartners::AddRunPanes() {
  return ChangeRunPanes(app_, [](zelt::IStatusBarEx& bar, BSTR stop, BSTR cpu, LONG* result) {
    bar.AddPaneShare(stop, 90, result);
    bar.AddPaneShare(cpu, 20, result);
  });
}

bool HostPartners::RemoveRunPanes() {
  return ChangeRunPanes(app_, [](zelt::IStatusBarEx& bar, BSTR stop, BSTR cpu, LONG* result) {
    bar.DelPaneShare(stop, result);
    bar.DelPaneShare(cpu, result);
  });
}

bool HostPartners::SetRunPanes(const std::string& cpuText, const std::string& cpuTip, const std::string& stopText,
                               const std::string& stopTip) {
  CComBSTR st(stopText), sp(stopTip), ct(cpuText), cp(cpuTip);
  return ChangeRunPanes(app_, [&](zelt::IStatusBarEx& bar, BSTR stop, BSTR cpu, LONG* result) {
    bar.SetPaneTextShare(stop, st.m_str, result);
    bar.SetTipTextShare(stop, sp.m_str, result);
    bar.SetPaneTextShare(cpu, ct.m_str, result);
    bar.SetTipTextShare(cpu, cp.m_str, result);
  });
}

void HostPartners::ShowConnectFailure(LONG low, LONG high) {
  char text[512] = {};
  std::snprintf(text, sizeof text, Text(17620).c_str(), static_cast<int>(low), static_cast<int>(high));
  MessageBoxA(zui::QuestionOwner(), text, nullptr, MB_OK | MB_ICONERROR);
  IDispatch* log = nullptr;
  {
    CComBSTR name("LogPane.Service");
    if (app_ && SUCCEEDED(app_->get_Object(name.m_str, &log)) && log) {
      VARIANT page, reserved, code, message, module;
      for (VARIANT* v : {&page, &reserved, &code, &message, &module}) VariantInit(v);
      page.vt = message.vt = module.vt = VT_BSTR;
      page.bstrVal = zo::BstrFromAnsi(Text(11291));
      message.bstrVal = zo::BstrFromAnsi(text);
      module.bstrVal = zo::BstrFromAnsi("RunCtl");
      reserved.vt = code.vt = VT_I4;
      reserved.lVal = 0;
      code.lVal = 0x410B0200;
      zo::Invoke(log, "OutputMessage", DISPATCH_METHOD, {page, reserved, code, message, module});
      for (VARIANT* v : {&page, &reserved, &code, &message, &module}) VariantClear(v);
      log->Release();
    }
  }
}

}  // namespace runctl
