#include "runctl/service.h"

#include "runctl/shell.h"
#include "ui/msgbox.h"

namespace runctl {
namespace {

constexpr LONG kNotifyQueryCloseWorkspace = 4110;
constexpr LONG kNotifyQueryCloseProject = 4111;
constexpr LONG kNotifyQueryExit = 4112;
constexpr LONG kNotifyRunEnd = 0x2011;
constexpr LONG kNotifyExecuteRequested = 0x2015;
constexpr LONG kNotifyPodMessage = 0x2720;
constexpr LONG kNotifyLoadEnd = 0x2801;
constexpr LONG kNotifyLoadFailed = 0x2802;
constexpr LONG kNotifyLoadAborted = 0x2811;
constexpr LONG kNotifyBootLoad = 0x2822;
constexpr LONG kScriptBusyMessage = static_cast<LONG>(0xE10BFF00);
constexpr LONG kScriptFailedMessage = static_cast<LONG>(0xE10B4100);
constexpr LONG kNotifyDebugStarted = 0x2071;
constexpr LONG kNotifyScriptStart = 0x2900;
constexpr LONG kNotifyScriptEnd = 0x2901;
constexpr LONG kNotifyBuildDone = 0x3101;
constexpr LONG kNotifyBuildCancelled = 0x3102;
constexpr LONG kNotifyBuildFailed = 0x3103;
constexpr DWORD kTraceWaitMs = 500;

struct CommandRow {
  ExecCommand command;
  bool traceWait;
  // Deferral on a started build: 0 none (drops a pending one), 1 always,
  // 2 only outside debug mode.
  int defer;
  bool announce;
};

constexpr CommandRow kRows[] = {
    {ExecCommand::Go, false, 1, true},        {ExecCommand::ResetGo, false, 1, true},
    {ExecCommand::Step, true, 2, true},       {ExecCommand::Stepi, true, 2, true},
    {ExecCommand::Next, true, 2, true},       {ExecCommand::Nexti, true, 2, true},
    {ExecCommand::Finish, false, 0, true},    {ExecCommand::Skip, false, 0, false},
    {ExecCommand::Skipi, false, 0, false},    {ExecCommand::MoveHere, false, 0, false},
    {ExecCommand::RunHere, false, 2, true},   {ExecCommand::RunTo, false, 0, true},
};

const CommandRow& RowOf(ExecCommand command) {
  for (const CommandRow& row : kRows)
    if (row.command == command) return row;
  return kRows[0];
}

}  // namespace

StopFactor MakeStopFactor(LONG bits) {
  struct Letter {
    LONG bit;
    const char* letters;
    UINT tip;
    const char* blank;  // placeholder when clear
  };
  static constexpr Letter kLetters[] = {
      {0x4, "H", 11314, "  "},    {0x8, "S", 11315, "  "},      {0x20, "G", 11316, "  "},
      {0x40, "WP", 11317, "   "}, {0x80, "E", 11318, "  "},     {0x200, "T", 11319, "  "},
      {0x2000, "BE", 17548, "   "}, {0x100, "U", 11320, ""},    {0x10000, "SE", 17599, ""},
      {0x800, "F", 17730, ""},
  };
  StopFactor factor;
  bool present = false;
  for (const Letter& l : kLetters) {
    if (bits & l.bit) {
      if (present) factor.text += ' ';
      factor.text += l.letters;
      factor.tips.push_back(l.tip);
      present = true;
    } else {
      factor.text += l.blank;
    }
  }
  if (factor.tips.empty()) factor.tips.push_back(17468);
  return factor;
}

Service::Service(Partners& partners, ServiceHost& host) : partners_(partners), host_(host) {}

bool Service::DebugMode() { return host_.DebuggerConnected(); }

void Service::ShowError(HRESULT hr) { ShowFailure(partners_, hr); }

bool Service::TraceStillUpdating() {
  const DWORD start = host_.Now();
  for (;;) {
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = host_.OneStepUpdating(&value);
    const bool updating = SUCCEEDED(hr) && value.vt == VT_UI4 && value.ulVal != 0;
    VariantClear(&value);
    if (!updating) return false;
    if (host_.Now() - start >= kTraceWaitMs) return true;
    host_.PumpMessages();
  }
}

int Service::CheckBuildBeforeRun() {
  if (!host_.BuildNeeded()) return 7;
  int answer = IDYES;
  if (buildConfirmMode == 7) return 7;
  if (buildConfirmMode != 6) answer = host_.AskBuild();
  if (answer == IDCANCEL) return 2;
  if (answer == IDNO) return 7;
  // S_FALSE: the file view started no build.
  if (host_.BuildProject() != S_OK) return 2;
  return 6;
}

HRESULT Service::SetDebugMode(bool on) {
  if (busy) return kServiceBusy;
  if (on) {
    if (DebugMode()) return S_OK;
    if (host_.SyncWithBuilder()) {
      const int check = CheckBuildBeforeRun();
      if (check == 6) {
        // The start goes on when the build has ended.
        connectPending = true;
        return S_OK;
      }
      if (check == 2) return S_OK;
    }
    connectPending = true;
    const HRESULT hr = ContinueDebugStart();
    return hr == 0 ? S_OK : (FAILED(hr) ? hr : S_FALSE);
  }
  if (!DebugMode()) return S_OK;
  if (partners_.TargetConnected() && partners_.TargetRunning()) {
    // A simulator is stopped without asking.
    const int answer = partners_.TargetInfoWord0() == 2 ? IDYES : host_.Ask(11271);
    if (answer == IDCANCEL) return S_FALSE;
    if (answer == IDYES) Stop();
  }
  host_.ResetSession();
  host_.CloseSession();
  hasDeferred = false;
  buildConfirmMode = 2;
  return S_OK;
}

HRESULT Service::ContinueDebugStart() {
  if (!connectPending) return 0;
  connectPending = false;
  lastStartOk = true;
  if (!DebugMode()) {
    const HRESULT hr = host_.ConnectActiveProfile();
    if (hr == S_FALSE) return 1;
    if (FAILED(hr)) {
      ShowError(hr);
      lastStartOk = false;
      return hr;
    }
    lastStartOk = host_.LoadProgram(true);
  }
  host_.FireNotify(kNotifyDebugStarted);
  if (hasDeferred && lastStartOk) {
    const ExecCommand command = deferred;
    hasDeferred = false;
    Execute(command);
  }
  return lastStartOk ? 0 : 1;
}

int Service::PrepareToRun() {
  if (DebugMode()) {
    if (host_.SyncWithBuilder()) {
      const int check = CheckBuildBeforeRun();
      if (check != 7) return check;
    }
    return 7;
  }
  const HRESULT hr = SetDebugMode(true);
  if (hr != S_OK) return 2;
  // A start that waits for its build comes first: its run is deferred,
  // not dropped because the start has not succeeded yet.
  if (connectPending) return 6;
  if (!lastStartOk) return 2;
  return 7;
}

HRESULT Service::Execute(ExecCommand command, LONG address) {
  const CommandRow& row = RowOf(command);
  if (row.traceWait && TraceStillUpdating()) {
    partners_.ShowErrorMessage(kTraceUpdatingMessage, 0);
    return S_FALSE;
  }
  if (busy) return kServiceBusy;
  const int prepared = PrepareToRun();
  if (prepared == 6) {
    if (row.defer == 1 || (row.defer == 2 && !DebugMode())) {
      hasDeferred = true;
      deferred = command;
    } else {
      hasDeferred = false;
    }
    return S_OK;
  }
  if (prepared == 2) return S_FALSE;
  if (command == ExecCommand::MoveHere || command == ExecCommand::RunHere) {
    if (!GetCursorAddress(address) || address == -1) return S_FALSE;
  }
  if (row.announce) host_.FireNotify(kNotifyExecuteRequested);
  const HRESULT hr = host_.Execute(command, address);
  if (FAILED(hr)) {
    ShowError(hr);
    return S_FALSE;
  }
  return S_OK;
}

HRESULT Service::Reset() {
  if (busy) return kServiceBusy;
  const HRESULT hr = host_.Execute(ExecCommand::Reset, -1);
  if (FAILED(hr)) {
    ShowError(hr);
    return S_FALSE;
  }
  return S_OK;
}

HRESULT Service::Stop() {
  if (busy) return kServiceBusy;
  const HRESULT hr = host_.Execute(ExecCommand::Stop, -1);
  if (FAILED(hr)) {
    ShowError(hr);
    return S_FALSE;
  }
  return S_OK;
}

HRESULT Service::ReloadProgram() {
  if (busy) return kServiceBusy;
  return host_.LoadProgram(false) ? S_OK : S_FALSE;
}

bool Service::IsMaskConnected() {
  VARIANT argument, value;
  VariantInit(&argument);
  VariantInit(&value);
  const HRESULT hr = partners_.CallTargetFunction("GetMaskConnectStatus", argument, &value);
  const bool on = SUCCEEDED(hr) && value.vt != VT_EMPTY && value.lVal != 0;
  VariantClear(&value);
  return on;
}

bool Service::GetCursorAddress(LONG& address) {
  if (!host_.DebuggerConnected()) return true;
  address = -1;
  return false;
}

void Service::RunStopScript() {
  if (stopScriptFile.empty() || !host_.HasScriptHost()) return;
  if (scriptRunning) {
    partners_.ShowErrorMessage(kScriptBusyMessage, 0);
    return;
  }
  scriptRunning = true;
  busy = true;
  if (FAILED(host_.RunScriptFile(stopScriptFile))) {
    partners_.ShowErrorMessage(kScriptFailedMessage, 0);
    scriptRunning = false;
  }
  // The script-end notification ends the wait; so does a script host that
  // reports no script any more, in case that notification never comes.
  while (scriptRunning && host_.ScriptHostRunning()) host_.PumpMessages();
  scriptRunning = false;
  busy = false;
}

HRESULT Service::OnNotify(LONG id, const VARIANT& v1, const VARIANT&) {
  switch (id) {
    case kNotifyQueryCloseWorkspace:
    case kNotifyQueryCloseProject:
    case kNotifyQueryExit:
      if (DebugMode() && host_.ScriptHostRunning()) return S_FALSE;
      break;
    case kNotifyRunEnd:
      if (!bootLoadActive && !(v1.vt == VT_I4 && (v1.lVal & 1))) RunStopScript();
      break;
    case kNotifyPodMessage:
      if (v1.vt == VT_I4 && v1.lVal == -3) host_.ShowMessage(17747, 17736);
      break;
    case kNotifyBootLoad:
      bootLoadActive = true;
      break;
    case kNotifyLoadEnd:
    case kNotifyLoadFailed:
    case kNotifyLoadAborted:
      bootLoadActive = false;
      break;
    case kNotifyScriptStart:
      scriptRunning = true;
      break;
    case kNotifyScriptEnd:
      scriptRunning = false;
      break;
    case kNotifyBuildDone:
      if (connectPending) {
        if (host_.BuildNeeded() && buildConfirmMode != 2) buildConfirmMode = 4;
        ContinueDebugStart();
      }
      break;
    case kNotifyBuildCancelled:
    case kNotifyBuildFailed:
      hasDeferred = false;
      connectPending = false;
      break;
    case NOTIFY_DEBUG_OFF:
      hasDeferred = false;
      buildConfirmMode = 2;
      break;
    default:
      break;
  }
  return S_OK;
}

}  // namespace runctl
