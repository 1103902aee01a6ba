// The manager's session: the operations over all twelve command objects,
// the session members, the host's events and the members that answer as
// with no profile and no target.
#include "addin/interfaces.h"
#include "dbgfunc/commands.h"
#include "dbglock/debuggerlock.h"
#include "manager.h"
#include "mfc/waitcursor.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/session.h"
#include "textutil.h"
#include "win/text.h"

namespace pilothub {

namespace {

// The order in which the manager initialises, terminates and loads.
constexpr const char* kCommandOrder[] = {"ExecutionCommand",   "MemoryCommand",   "RegisterCommand",
                                         "EventCommand",       "TraceCommand",    "TimerCommand",
                                         "PerformanceCommand", "CoverageCommand", "TargetCommand",
                                         "TargetKavelCommand", "TuningCommand",   "RamtraceCommand"};

// The order of creation, in which host events are passed on.
constexpr const char* kCreationOrder[] = {"TargetCommand",   "TargetKavelCommand", "ExecutionCommand",
                                          "MemoryCommand",   "RegisterCommand",    "EventCommand",
                                          "TraceCommand",    "TimerCommand",       "PerformanceCommand",
                                          "CoverageCommand", "TuningCommand",      "RamtraceCommand"};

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
    const bool counted = zw::EqualNoCase(name, "RegisterCommand") || zw::EqualNoCase(name, "EventCommand") ||
                         zw::EqualNoCase(name, "TargetKavelCommand");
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
  for (const char* name :
       {"RegisterCommand", "EventCommand", "TraceCommand", "TimerCommand", "PerformanceCommand", "CoverageCommand",
        "TargetCommand", "TargetKavelCommand", "TuningCommand", "RamtraceCommand"})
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
  VARIANT second;
  VariantInit(&second);
  NotifyHost(id, first, second);
}

HRESULT CManager::CloseSessionUnderLock() {
  CWaitCursor wait;
  if (IsNotConnectedEx() == S_FALSE) return S_FALSE;
  DisconnectConditionalAddins();
  DisconnectSessionAddins();
  SaveProfileFromCommands(true);
  Disconnect();
  CloseConnectLog(true);
  LoadProfileIntoCommands(1);
  VARIANT empty;
  VariantInit(&empty);
  Notify(kNotifySessionClosed, empty);
  return S_OK;
}

HRESULT CManager::ReleaseSessionUnderLock() {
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

HRESULT CManager::ResetSessionUnderLock() {
  CWaitCursor wait;
  VARIANT empty;
  VariantInit(&empty);
  Notify(kNotifySessionReset, empty);
  SaveWindowLayout();
  DisconnectConditionalAddins();
  DisconnectSessionAddins();
  CComVariant kind(profileKind_.c_str());
  Notify(kNotifyProfileKind, kind);
  profileKind_.clear();
  return S_OK;
}

// --- host events ---

namespace {
// The first value of a message the target side handed over: {code, text}.
bool HandedMessage(const VARIANT& v, LONG& code, std::string& text) {
  const VARIANT* p = &v;
  while (p->vt == (VT_BYREF | VT_VARIANT) && p->pvarVal) p = p->pvarVal;
  if (p->vt != (VT_ARRAY | VT_VARIANT) || !p->parray) return false;
  LONG index = 0;
  CComVariant first, second;
  if (FAILED(SafeArrayGetElement(p->parray, &index, &first))) return false;
  index = 1;
  if (FAILED(SafeArrayGetElement(p->parray, &index, &second))) return false;
  code = IntOfVariant(first);
  text = TextOfVariant(second);
  return true;
}
}  // namespace

HRESULT CManager::OnNotifyUnderLock(LONG id, VARIANT value1, VARIANT value2) {
  VARIANT empty;
  VariantInit(&empty);
  switch (id) {
    case kHostExit:
      // The session and the modules go first: the command objects see the
      // exit with empty lists.
      CloseConnectLog(false);
      ReleaseSession();
      ClearDebugOutput();
      DiscardProcessorDefinition();
      DropFunctionModules();
      break;
    case 0x1002:
      ReleaseSession();
      ClearDebugOutput();
      break;
    case 0x1003:
      LoadWorkspaceProfiles();
      break;
    case 0x100B:
      NotifyHost(0x200C, empty, value2);
      SaveAllProfiles();
      break;
    case kAllConnected:
      BindOutput();
      if (!output_) return S_FALSE;
      LoadProcessorDefinition(true);
      LoadFunctionModules();
      break;
    case 0x1011:
    case 0x1012: {
      if (zw::EqualNoCase(CurrentProfileKind(), "zdp")) SaveWindowLayout();
      if (id == 0x1011) {
        if (AnyTableModified()) return S_FALSE;
        break;
      }
      const std::vector<std::string> paths = ProjectProfilePaths();
      if (paths.empty()) return S_OK;
      for (const std::string& path : paths)
        if (CProfileTable* t = FindTable(path, false); t && t->IsModified()) return S_FALSE;
      break;
    }
    case kNotifyProfileKind: {
      const std::string from = TextOfVariant(value1), to = TextOfVariant(value2);
      if (zw::EqualNoCase(from, "zbp")) LoadFunctionModules();
      if (zw::EqualNoCase(from, "zdp") && zw::EqualNoCase(to, "zdp")) return S_OK;
      if (zw::EqualNoCase(from, "zdp")) RestoreLayoutOfCurrent();
      if (zw::EqualNoCase(to, "zdp") && !zw::EqualNoCase(from, "zdp")) SaveWindowLayout();
      break;
    }
    case 0x200A:
      return AdoptSessionProfile();
    case 0x2030:
      if (IntOfVariant(value1) == 2) return S_OK;
      [[fallthrough]];
    case 0x2022:
      if (CProfileTable* t = CurrentTable()) t->SetModified(1);
      break;
    case 0x2050:
      if (const LONG v = IntOfVariant(value1); v == 2 || v == 3) return S_OK;
      if (CProfileTable* t = CurrentTable()) t->SetModified(1);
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
    case 0x2200:
      if (StandAlone()) {
        standAlone_ = false;
        CComVariant four(SHORT{4});
        NotifyHost(0x2403, four, empty);
      }
      break;
    case 0x2302:
    case 0x2304: {
      // Messages of the target's threads, handed to this thread.
      LONG code = 0;
      std::string text;
      if (!HandedMessage(value1, code, text)) break;
      if (id == 0x2304) {
        BSTR parameter = zo::BstrFromAnsi(text);
        ShowErrorMessage(code, parameter);
        SysFreeString(parameter);
      } else {
        CallOutput("OutputMessage", {CComVariant(PageName().c_str()), CComVariant(LONG{0}), CComVariant(code),
                                     CComVariant(text.c_str()), CComVariant("PilotHubLib")});
      }
      return S_OK;
    }
    case 0x2712:
      CheckTargetEndian(loaded_ ? loaded_->ReadNumber("Connection", "Endian", 0) : 0);
      break;
    case 0x2800:
      ActivateDebugOutput();
      Flags().loadedProgramFlag = 0;
      NotifyEmpty(0x2073);
      Flags().loadPending = true;
      Flags().loading = true;
      SaveProfileFromCommands(true);
      break;
    case 0x2801: {
      Flags().loading = false;
      if (IDispatch* omf = HostObject("SymStore.Omf")) {
        // The program's default position-independent bases; "changed" tells
        // whether a program with such defaults is loaded.
        CComVariant useDefaults;
        useDefaults.vt = VT_BOOL;
        useDefaults.boolVal = VARIANT_TRUE;
        VARIANT_BOOL changed = VARIANT_FALSE;
        VARIANT changedRef;
        changedRef.vt = VT_BOOL | VT_BYREF;
        changedRef.pboolVal = &changed;
        if (zo::Invoke(omf, "AskPicBase", DISPATCH_METHOD, {useDefaults, changedRef}) == S_OK &&
            changed == VARIANT_TRUE)
          Flags().loadedProgramFlag = 1;
        omf->Release();
      }
      NotifyEmpty(0x2070);
      Flags().loadRefreshing = true;
      LoadProfileIntoCommands(0);
      Flags().loadRefreshing = false;
      Flags().loadPending = false;
      NotifyEmpty(0x200B);
      break;
    }
    case 0x2802:
      Flags().loading = false;
      break;
    case 0x2810:
      ActivateDebugOutput();
      Flags().loadPending = true;
      break;
    case 0x2820:
      ActivateDebugOutput();
      break;
    case 0x2822:
      UpdateConditionalAddins();
      break;
    case kProjectListLoaded:
      LoadProcessorDefinition(true);
      LoadFunctionModules();
      break;
    default:
      break;
  }
  HRESULT answer = S_OK;
  for (const char* name : kCreationOrder)
    if (IDebugCommon* common = Common(name)) {
      // A command object whose function objects all declined did not answer.
      const HRESULT hr = common->OnNotify(id, value1, value2);
      common->Release();
      if (hr != S_OK && hr != dbgfunc::kNotHandled) {
        answer = hr;
        break;
      }
    }
  return answer;
}

// --- members that wait for the profile tables and the connection ---

}  // namespace pilothub
