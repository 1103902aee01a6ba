#include "runctl/service.h"

#include "runctl/shell.h"
#include "ui/msgbox.h"

namespace runctl {
namespace {

constexpr LONG kNotifyExecuteRequested = 0x2015;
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
    {ExecCommand::Go, false, 1, true},      {ExecCommand::ResetGo, false, 1, true},
    {ExecCommand::Step, true, 2, true},     {ExecCommand::Stepi, true, 2, true},
    {ExecCommand::Next, true, 2, true},     {ExecCommand::Nexti, true, 2, true},
    {ExecCommand::Finish, false, 0, true},  {ExecCommand::Skip, false, 0, false},
    {ExecCommand::Skipi, false, 0, false},  {ExecCommand::MoveHere, false, 0, false},
    {ExecCommand::RunHere, false, 2, true}, {ExecCommand::RunTo, false, 0, true},
};

const CommandRow& RowOf(ExecCommand command) {
  for (const CommandRow& row : kRows)
    if (row.command == command) return row;
  return kRows[0];
}

std::string JoinTips(ServiceHost& host, const std::vector<UINT>& tips) {
  std::string text;
  for (std::size_t i = 0; i < tips.size(); ++i) text += (i ? "," : "") + host.Text(tips[i]);
  return text;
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
      {0x4, "H", 11314, "  "},    {0x8, "S", 11315, "  "},   {0x20, "G", 11316, "  "},     {0x40, "WP", 11317, "   "},
      {0x80, "E", 11318, "  "},   {0x200, "T", 11319, "  "}, {0x2000, "BE", 17548, "   "}, {0x100, "U", 11320, ""},
      {0x10000, "SE", 17599, ""}, {0x800, "F", 17730, ""},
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

HRESULT Service::Execute(ExecCommand command, LONG address) {
  const CommandRow& row = RowOf(command);
  if (row.traceWait && TraceStillUpdating()) {
    partners_.ShowErrorMessage(kTraceUpdatingMessage, 0);
    return S_FALSE;
  }
  if (busy) return kServiceBusy;
  const bool atCursor = command == ExecCommand::MoveHere || command == ExecCommand::RunHere;
  // A deferred command keeps the cursor captured when it was first asked.
  if (atCursor && !hasDeferred && !repeating_) CaptureCursorPosition();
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
  if (command == ExecCommand::ResetGo) RearmSoftBreaks();
  if (atCursor) {
    address = ResolveCursor();
    if (address == -1) return S_FALSE;
  }
  if (row.announce) host_.FireNotify(kNotifyExecuteRequested);
  return HostExecute(command, address);
}

HRESULT Service::HostExecute(ExecCommand command, LONG address) {
  const HRESULT hr = host_.Execute(command, address);
  if (FAILED(hr)) {
    ShowError(hr);
    return S_FALSE;
  }
  return S_OK;
}

HRESULT Service::Reset() {
  if (busy) return kServiceBusy;
  RearmSoftBreaks();
  return HostExecute(ExecCommand::Reset, -1);
}

HRESULT Service::Stop() {
  if (busy) return kServiceBusy;
  return HostExecute(ExecCommand::Stop, -1);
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

bool Service::CheckBrixID() {
  VARIANT argument, value;
  VariantInit(&argument);
  VariantInit(&value);
  const HRESULT hr = partners_.CallTargetFunction("CheckBrixID", argument, &value);
  const bool passed = SUCCEEDED(hr) && value.lVal == 0;
  VariantClear(&value);
  return passed;
}

HRESULT Service::OpenProfile(const std::string& path) { return FAILED(host_.ActivateProfile(path)) ? E_FAIL : S_OK; }

HRESULT Service::CheckCodeStart(LONG resetValue) {
  const SHORT value = static_cast<SHORT>(resetValue);
  if (value != 0) host_.ClearCodeStartAnswers();
  host_.CheckCodeStartAddress(0, value);
  return S_OK;
}

// ---- the source cursor

bool Service::GetCursorAddress(LONG& address) {
  if (!host_.DebuggerConnected()) return true;
  LONG at = -1;
  if (!host_.ActiveSourceAddress(at)) return false;
  address = at;
  return true;
}

bool Service::CursorProjectFile(bool testOnly) {
  const std::string file = host_.ActiveSourceFile();
  if (file.empty()) return false;
  if (host_.FindProjectFile(file) == 0) return false;
  if (!testOnly) cursor.file = file;
  return true;
}

void Service::CaptureCursorPosition() {
  cursor.connected = host_.DebuggerConnected();
  if (cursor.connected) {
    LONG address = -1;
    if (GetCursorAddress(address))
      cursor.address = address;
    else
      cursor.address = -1;
    return;
  }
  cursor.file.clear();
  CursorProjectFile(false);
  cursor.line = host_.ActiveSourceLine();
}

LONG Service::ResolveCursor() {
  if (cursor.connected) return cursor.address;
  std::optional<LONG> address = host_.StatementAddress(cursor.file, cursor.line);
  if (!address) {
    const std::size_t slash = cursor.file.find_last_of('\\');
    if (slash != std::string::npos) address = host_.StatementAddress(cursor.file.substr(slash + 1), cursor.line);
  }
  cursor.address = address ? *address : -1;
  // A later resolution of this capture gives the same answer.
  cursor.connected = true;
  return cursor.address;
}

// ---- software breaks after a new program

void Service::RearmSoftBreaks() {
  if (!partners_.LoadedProgramFlag()) return;
  for (ULONG event : host_.AllEvents()) {
    LONG start = 0;
    if (host_.IsSoftBreak(event) && host_.EventStart(event, start) && host_.IsPicSectionAddress(start))
      host_.EnableEvent(event);
  }
}

// ---- run-status panes

bool Service::AddRunStatusPanes() {
  if (!host_.AddRunPanes()) return false;
  return UpdateRunStatusPanes(IsMaskConnected());
}

bool Service::RemoveRunStatusPanes() { return host_.RemoveRunPanes(); }

bool Service::UpdateRunStatusPanes(bool running) {
  if (running) return host_.SetRunPanes(host_.Text(11321), host_.Text(11322), "", "");
  const StopFactor factor = MakeStopFactor(host_.StopBits());
  return host_.SetRunPanes(host_.Text(11323), host_.Text(11324), factor.text, JoinTips(host_, factor.tips));
}

}  // namespace runctl
