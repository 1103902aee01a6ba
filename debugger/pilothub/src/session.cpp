// The manager's session: the operations over all twelve command objects,
// the session members, the host's events and the members that answer as
// with no profile and no target.
#include "addin/interfaces.h"
#include "dbgfunc/commands.h"
#include "manager.h"
#include "mfc/waitcursor.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/session.h"
#include "textutil.h"

namespace pilothub {

namespace {

// The order in which the manager initialises, terminates and loads.
constexpr const char* kCommandOrder[] = {"ExecutionCommand", "MemoryCommand",      "RegisterCommand",
                                         "EventCommand",     "TraceCommand",       "TimerCommand",
                                         "PerformanceCommand", "CoverageCommand",  "TargetCommand",
                                         "TargetKavelCommand", "TuningCommand",    "RamtraceCommand"};

// The order of creation, in which host events are passed on.
constexpr const char* kCreationOrder[] = {"TargetCommand",      "TargetKavelCommand", "ExecutionCommand",
                                          "MemoryCommand",      "RegisterCommand",    "EventCommand",
                                          "TraceCommand",       "TimerCommand",       "PerformanceCommand",
                                          "CoverageCommand",    "TuningCommand",      "RamtraceCommand"};

constexpr ULONG SecondByte(HRESULT hr) { return (static_cast<ULONG>(hr) >> 8) & 0xFF; }
constexpr bool Facility4(HRESULT hr) { return (static_cast<ULONG>(hr) & 0x40000u) != 0; }
constexpr bool ToleratedLoad(HRESULT hr) { return Facility4(hr) && SecondByte(hr) == 0x21; }
constexpr bool ToleratedSave(HRESULT hr) { return Facility4(hr) && SecondByte(hr) == 0x20; }

// Events of the host that move the modules.
constexpr LONG kHostExit = 0x1000;
constexpr LONG kAllConnected = 0x100C;
constexpr LONG kProjectListLoaded = 0x3200;
constexpr LONG kKeptKind = 0x2402;
constexpr LONG kKeptText2031 = 0x2031;
constexpr LONG kKeptText2750 = 0x2750;

std::string TextOfVariant(const VARIANT& v) {
  const VARIANT* p = &v;
  while (p->vt == (VT_BYREF | VT_VARIANT) && p->pvarVal) p = p->pvarVal;
  if (p->vt == VT_BSTR) return TextOf(p->bstrVal);
  if (p->vt == (VT_BSTR | VT_BYREF) && p->pbstrVal) return TextOf(*p->pbstrVal);
  return {};
}

LONG IntOfVariant(const VARIANT& v) {
  CComVariant copy;
  if (FAILED(VariantChangeType(&copy, &v, 0, VT_I4))) return 0;
  return copy.lVal;
}

}  // namespace

// --- all twelve command objects ---

HRESULT CManager::InitializeCommands() {
  CWaitCursor wait;
  HRESULT result = S_OK;
  for (const char* name : kCommandOrder) {
    IDebugCommon* common = Common(name);
    const HRESULT hr = common ? common->Initialize() : E_NOINTERFACE;
    if (common) common->Release();
    const bool counted = NoCaseEqual(name, "RegisterCommand") || NoCaseEqual(name, "EventCommand") ||
                         NoCaseEqual(name, "TargetKavelCommand");
    if (counted && FAILED(hr)) result = hr;
  }
  return result;
}

void CManager::TerminateCommands() {
  CWaitCursor wait;
  for (const char* name : kCommandOrder)
    if (IDebugCommon* common = Common(name)) {
      common->Terminate();
      common->Release();
    }
}

bool CManager::LoadProfileIntoCommands(int mode, HRESULT* reported) {
  if (reported) *reported = S_OK;
  CWaitCursor wait;
  SharedFlags& flags = Flags();
  const bool pending = flags.loadPending;
  flags.loadPending = true;
  struct Restore {
    SharedFlags& flags;
    bool value;
    ~Restore() { flags.loadPending = value; }
  } restore{flags, pending};

  const auto load = [&](const char* name) {
    IDebugCommon* common = Common(name);
    const HRESULT hr = common ? common->LoadProfile() : E_NOINTERFACE;
    if (common) common->Release();
    return hr;
  };
  const auto report = [&](HRESULT hr) {
    if (reported) *reported = hr;
  };
  if (mode == 1 || mode == 2) {
    HRESULT hr = load("TargetCommand");
    if (FAILED(hr)) {
      if (Facility4(hr) && SecondByte(hr) == 0x9C) report(hr);
      if (!ToleratedLoad(hr)) return false;
    }
    hr = load("TargetKavelCommand");
    if (FAILED(hr)) {
      report(hr);
      if (!ToleratedLoad(hr)) return false;
    }
    hr = load("MemoryCommand");
    if (FAILED(hr)) {
      if (!ToleratedLoad(hr)) return false;
      if (mode == 2) {
        report(kMemoryLoadRefused);
        return false;
      }
    }
    hr = load("ExecutionCommand");
    if (FAILED(hr) && !ToleratedLoad(hr)) return false;
  }
  for (const char* name : {"RegisterCommand", "EventCommand", "TraceCommand", "TimerCommand", "PerformanceCommand",
                           "CoverageCommand", "TuningCommand"}) {
    const HRESULT hr = load(name);
    if (FAILED(hr) && !ToleratedLoad(hr)) return false;
  }
  const HRESULT hr = load("RamtraceCommand");
  return SUCCEEDED(hr) || ToleratedLoad(hr);
}

bool CManager::SaveProfileFromCommands(bool flag) {
  CWaitCursor wait;
  std::vector<const char*> names;
  if (flag) names = {"ExecutionCommand", "MemoryCommand"};
  for (const char* name : {"RegisterCommand", "EventCommand", "TraceCommand", "TimerCommand", "PerformanceCommand",
                           "CoverageCommand", "TargetCommand", "TargetKavelCommand", "TuningCommand",
                           "RamtraceCommand"})
    names.push_back(name);
  for (const char* name : names) {
    IDebugCommon* common = Common(name);
    const HRESULT hr = common ? common->SaveProfile() : E_NOINTERFACE;
    if (common) common->Release();
    if (FAILED(hr) && !ToleratedSave(hr)) return false;
  }
  return true;
}

HRESULT CManager::SaveCommandSettings() { return SaveProfileFromCommands(true) ? S_OK : kSaveSettingsFailed; }

// --- session members ---

void CManager::Notify(long id, const VARIANT& first) {
  auto* app = static_cast<zaddin::IApplication*>(HostApplication());
  if (!app) return;
  VARIANT second;
  VariantInit(&second);
  LONG result = 0;
  app->CallNotify(id, first, second, 0, &result);
}

HRESULT CManager::CloseSession() {
  CWaitCursor wait;
  if (IsNotConnectedEx() == S_FALSE) return S_FALSE;
  SaveProfileFromCommands(true);
  Disconnect();
  LoadProfileIntoCommands(1);
  VARIANT empty;
  VariantInit(&empty);
  Notify(kNotifySessionClosed, empty);
  return S_OK;
}

HRESULT CManager::ReleaseSession() {
  if (IsNotConnected() == S_OK) {
    ResetSession();
    Disconnect();
  }
  TerminateCommands();
  loaded_ = nullptr;
  profiles_.clear();
  NewSessionTable();
  VARIANT empty;
  VariantInit(&empty);
  Notify(kNotifySessionClosed, empty);
  return S_OK;
}

HRESULT CManager::ResetSession() {
  CWaitCursor wait;
  VARIANT empty;
  VariantInit(&empty);
  Notify(kNotifySessionReset, empty);
  CComVariant kind(profileKind_.c_str());
  Notify(kNotifyProfileKind, kind);
  profileKind_.clear();
  return S_OK;
}

// --- host events ---

HRESULT CManager::OnNotify(LONG id, VARIANT value1, VARIANT value2) {
  switch (id) {
    case kAllConnected:
      BindOutput();
      [[fallthrough]];
    case kProjectListLoaded:
      LoadProcessorDefinition(true);
      LoadFunctionModules();
      break;
    case kNotifyProfileKind:
      if (NoCaseEqual(TextOfVariant(value1), "zbp")) LoadFunctionModules();
      break;
    case kKeptKind:
      keptKind_ = IntOfVariant(value1);
      break;
    case kKeptText2031:
      keptText2031_ = TextOfVariant(value1);
      break;
    case kKeptText2750:
      keptText2750_ = TextOfVariant(value1);
      break;
    default:
      break;
  }
  for (const char* name : kCreationOrder)
    if (IDebugCommon* common = Common(name)) {
      common->OnNotify(id, value1, value2);
      common->Release();
    }
  if (id == kHostExit) {
    ReleaseSession();
    DiscardProcessorDefinition();
    DropFunctionModules();
  }
  return S_OK;
}

// --- members that wait for the profile tables and the connection ---

HRESULT CManager::GetUsbUniqNameArray(BSTR, VARIANT*) { return kNotCarriedOut; }
HRESULT CManager::Connect(BSTR, SHORT, BSTR, LONG, LONG, LONG) { return static_cast<HRESULT>(0x80045000); }
HRESULT CManager::Disconnect() { return S_OK; }
HRESULT CManager::InitializeTarget() { return S_FALSE; }
HRESULT CManager::ConnectActiveProfile() {
  CWaitCursor wait;
  return kNotCarriedOut;
}
HRESULT CManager::EnableConnection(SHORT kind, LONG* enabled) {
  if (enabled && kind != -1) *enabled = TRUE;
  return S_OK;
}
void CManager::OpenConnectLogIfClosed() {}
void CManager::CloseConnectLogUnlessKept() {}
HRESULT CManager::ShowFirmwareError(BSTR, LONG) { return S_OK; }
HRESULT CManager::WriteConnectLog(BSTR) { return S_OK; }
HRESULT CManager::WriteSecurityCode(BSTR) { return kNotCarriedOut; }
HRESULT CManager::CheckSecurityCode() { return kNotCarriedOut; }

}  // namespace pilothub
