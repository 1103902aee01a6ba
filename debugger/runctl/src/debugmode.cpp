#include <string>

#include "dbgfunc/targetkind.h"
#include "conn/liveobjects.h"
#include "oleaut/bstr.h"
#include "oleaut/invoke.h"
#include "runctl/service.h"
#include "ui/msgbox.h"

namespace runctl {
namespace {

constexpr LONG kNotifyDebugStarted = 0x2071;

// Connection failures that the connection error dialog shows.
bool IsConnectDialogError(HRESULT hr) { return (hr & 0x40000) && ((hr >> 8) & 0xFF) == 0x50; }

// Failures the error display rule sends to the manager (already shown by it).
bool IsManagerError(HRESULT hr) { return (hr & 0x7F0000) == 0x40000 && ((hr >> 8) & 0xFF) >= 2; }

HRESULT PutText(IDispatch* object, const char* name, const std::string& text) {
  VARIANT value = conn::VariantOf(VT_BSTR, &VARIANT::bstrVal, zo::BstrFromAnsi(text));
  const HRESULT hr = zo::Invoke(object, name, DISPATCH_PROPERTYPUT, {value});
  VariantClear(&value);
  return hr;
}

}  // namespace

std::string Service::ProfileTargetType() {
  std::string type = host_.ProfileString("Connection", "TargetType2");
  if (type.empty()) type = host_.ProfileString("Connection", "TargetType");
  return type;
}

bool Service::DebugMonitorWarningPasses(const std::string& targetType) {
  if (targetType.find("Debug") == std::string::npos || targetType.find("Monitor") == std::string::npos) return true;
  if (partners_.ConfigInt("DebugMonitor", "ConnectCheck", 1) != 1) return true;
  if (host_.ProfileInt("Connection2", "CheckDebugMonitor", 0) != 0) return true;
  host_.WriteProfileInt("Connection2", "CheckDebugMonitor", 1);
  return host_.ShowDebugMonitorWarning();
}

HRESULT Service::SetDebugMode(bool on) {
  if (busy) return kServiceBusy;
  if (!on) return LeaveDebugMode();
  if (!DebugMonitorWarningPasses(ProfileTargetType())) return S_FALSE;
  if (!host_.Reconnecting()) host_.ClearDebugOutput();
  ReadLoadFileFromProfile();
  if (syncWithBuilder) {
    const int check = CheckBuildBeforeRun();
    // The start goes on, if at all, when the build ends.
    if (check == 6 || check == 2) return S_OK;
  }
  connectPending = true;
  return ContinueDebugStart();
}

bool Service::RunSettingsWizard() {
  IDispatch* wizard = host_.CreateWizardTemplate();
  if (!wizard) return false;
  bool created = false;
  VARIANT count;
  VariantInit(&count);
  if (SUCCEEDED(zo::Invoke(wizard, "TypeKindCnt", DISPATCH_PROPERTYGET, {}, &count)) &&
      !(count.vt == VT_I4 && count.lVal == 0) && count.vt != VT_EMPTY) {
    const std::string project = host_.CurrentProjectName();
    const std::size_t slash = project.find_last_of('\\');
    const std::string folder = slash == std::string::npos ? std::string() : project.substr(0, slash);
    std::string name = slash == std::string::npos ? project : project.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.resize(dot);
    PutText(wizard, "Name", name);
    PutText(wizard, "Folder", folder);
    PutText(wizard, "AddToProject", name);
    VARIANT kind, result;
    VariantInit(&kind);
    VariantInit(&result);
    kind.vt = VT_I4;
    kind.lVal = 0;
    if (SUCCEEDED(zo::Invoke(wizard, "CreateFile", DISPATCH_METHOD, {kind}, &result))) {
      created = (result.vt == VT_BOOL && result.boolVal != VARIANT_FALSE) ||
                ((result.vt == VT_I4 || result.vt == VT_INT) && result.lVal != 0);
    }
    VariantClear(&result);
  }
  VariantClear(&count);
  wizard->Release();
  return created;
}

HRESULT Service::ContinueDebugStart() {
  if (!connectPending) return 0;
  const bool activated = connectOnActivate;
  connectPending = false;
  lastStartOk = true;
  bool shown = false;
  if (activated) {
    lastLoadAnswer = IDYES;
    lastStartOk = LoadProgram(true);
    if (!IsMaskConnected()) connectOnActivate = false;
    host_.ShowRunToolBar();
  } else {
    host_.ActivateDebugOutput();
    if (DebugMode()) {
      if (syncWithBuilder) {
        const int check = CheckBuildBeforeRun();
        if (check == 6 || check == 2) return 0;
      }
      if (ConfirmReload(shown)) lastStartOk = LoadProgram(false);
    } else {
      if (!host_.Reconnecting()) host_.ClearDebugOutput();
      const bool untitled = host_.ProfileUntitled();
      if (untitled && !RunSettingsWizard()) return 1;
      // A finished wizard has connected; an existing profile the person took for use instead is
      // listed and connects as a listed one does.
      if (!untitled || (!host_.ProfileUntitled() && !host_.DebuggerConnected())) {
        // The manager ends its connection with a profile-list notice that
        // carries a start request; this start loads the program itself.
        connecting = true;
        const HRESULT hr = host_.ConnectActiveProfile();
        connecting = false;
        if (hr == S_FALSE) return 1;
        if (FAILED(hr)) {
          if (IsConnectDialogError(hr))
            host_.ShowConnectErrorDialog(hr);
          else if (!IsManagerError(hr))
            partners_.ShowSystemErrorMessage(hr);
          lastStartOk = false;
          return hr;
        }
        ReadLoadFileFromProfile();
        lastStartOk = LoadProgram(true);
      }
    }
    host_.ActivateTab(host_.TreeTabCaption());
  }
  host_.FireNotify(kNotifyDebugStarted);
  if (hasDeferred && lastStartOk) {
    // A load question just answered is not asked again by the repeated run.
    const bool temporary = shown && !loadConfirmRemembered;
    if (temporary) loadConfirmRemembered = true;
    const ExecCommand command = deferred;
    hasDeferred = false;
    repeating_ = true;
    Execute(command);
    repeating_ = false;
    if (temporary) loadConfirmRemembered = false;
  }
  hasDeferred = false;
  if (activated) return 0;
  return lastStartOk ? 0 : 1;
}

int Service::PrepareToRun() {
  if (DebugMode()) {
    if (syncWithBuilder) {
      const int check = CheckBuildBeforeRun();
      if (check != 7) return check;
    }
    bool shown = false;
    if (ConfirmReload(shown) && !LoadProgram(false)) return 2;
    return 7;
  }
  const HRESULT hr = SetDebugMode(true);
  if (hr != S_OK) return 2;
  // A start that waits for its build comes first: its run is deferred,
  // not dropped because the start has not succeeded yet.
  if (connectPending) return 6;
  // A cancelled build question leaves build mode on: nothing to run.
  if (!lastStartOk || !DebugMode()) return 2;
  return 7;
}

bool Service::ConfirmStopTarget() {
  if (!partners_.TargetRunning()) return true;
  const int answer = partners_.TargetInfoWord0() == dbgfunc::kTargetSimulator ? IDYES : host_.Ask(11271);
  if (answer == IDCANCEL) return false;
  if (answer == IDNO || targetBusy) return true;
  const HRESULT hr = host_.Execute(ExecCommand::Stop, -1);
  if (FAILED(hr)) ShowError(hr);
  return true;
}

bool Service::QueryLeaveDebugMode(bool stopTarget) {
  if (!DebugMode()) return true;
  if (host_.Ask(11272, true) != IDYES) return false;
  return stopTarget ? ConfirmStopTarget() : true;
}

HRESULT Service::LeaveDebugMode() {
  if (host_.TargetInfoItem1() == 0x690 && partners_.TargetInfoWord0() == 4 &&
      host_.ProfileInt("Connect", "DisplayDialog", 0) != 0 && PasswordDiffers()) {
    if (host_.ShowPasswordConfirm() == IDNO) return S_FALSE;
  }
  if (!ConfirmStopTarget()) return S_FALSE;
  if (connectOnActivate) {
    connectOnActivate = false;
    host_.DiscardActiveProfile();
  }
  host_.ResetSession();
  host_.CloseSession();
  loadFile.clear();
  hasDeferred = false;
  syncWithBuilder = false;
  loadConfirmRemembered = false;
  buildConfirmMode = 2;
  return S_OK;
}

}  // namespace runctl
