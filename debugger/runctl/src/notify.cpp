#include <string>

#include "addin/scriptargs.h"
#include "oleaut/bstr.h"
#include "runctl/service.h"

namespace runctl {
namespace {

enum : LONG {
  kHostExit = 4096,
  kWorkspaceOpened = 4097,
  kWorkspaceClose = 4098,
  kProjectClose = 4100,
  kOpenFileAsType = 4101,
  kQueryCloseWorkspace = 4110,
  kQueryCloseProject = 4111,
  kQueryExit = 4112,
  kPowerEvent = 4120,
  kTargetConnected = 0x2000,
  kTargetDisconnected = 0x2001,
  kAddinsUnloading = 0x2003,
  kProfilesChanged = 0x2008,
  kSaveTreeState = 0x200C,
  kRunStart = 0x2010,
  kRunEnd = 0x2011,
  kEventCounts = 0x2014,
  kSessionStarted = 0x2072,
  kTargetTypeCheck = 0x2074,
  kTargetState = 0x2400,
  kCommunication = 0x2406,
  kConnectFailure = 0x2712,
  kSecurity = 0x2713,
  kSecurityReleased = 0x2711,
  kPodMessage = 0x2720,
  kPodLost = 0x2730,
  kLoadStart = 0x2800,
  kLoadEnd = 0x2801,
  kLoadFailed = 0x2802,
  kLoadObject = 0x2810,
  kLoadAborted = 0x2811,
  kBootLoad = 0x2822,
  kScriptStart = 0x2900,
  kScriptEnd = 0x2901,
  kBuildDone = 0x3101,
  kBuildCancelled = 0x3102,
  kBuildFailed = 0x3103,
};

using zaddin::Deref;

LONG LongOf(const VARIANT& value) {
  const VARIANT& v = Deref(value);
  switch (v.vt) {
    case VT_I4:
    case VT_INT:
    case VT_UI4:
    case VT_UINT:
      return v.lVal;
    case VT_I2:
    case VT_BOOL:
      return v.iVal;
    case VT_UI2:
      return v.uiVal;
    case VT_I1:
      return v.cVal;
    case VT_UI1:
      return v.bVal;
    default:
      return 0;
  }
}

bool IsString(const VARIANT& v) { return v.vt == VT_BSTR; }

}  // namespace

HRESULT Service::OpenProfileFile(const VARIANT& pathValue, const VARIANT& typeValue) {
  std::string path = zo::AnsiFromBstr(pathValue.bstrVal);
  const std::string type = zo::AnsiFromBstr(typeValue.bstrVal);
  if (path.empty() || type.empty()) return S_FALSE;
  const std::size_t slash = path.find_last_of("\\/");
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    if (type != host_.Text(17519)) return S_FALSE;
    path += ".zdp";
  }
  if (!QueryLeaveDebugMode(false)) return S_FALSE;
  if (DebugMode()) {
    const HRESULT hr = SetDebugMode(false);
    if (FAILED(hr)) return hr;
  }
  // The file joins the project's profiles as the tree's add command adds
  // one; the added file is the one activated.
  std::string added;
  if (!treeAddProfile || !treeAddProfile(path, added)) return S_FALSE;
  HRESULT hr = OpenProfile(added);
  if (SUCCEEDED(hr)) hr = SetDebugMode(true);
  return hr;
}

HRESULT Service::OnNotify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  if (treeNotify) {
    const bool query = id == kQueryCloseWorkspace || id == kQueryCloseProject || id == kQueryExit;
    treeNotify(id, LongOf(v1), query && DebugMode() && host_.ScriptHostRunning());
  }
  switch (id) {
    case kHostExit:
    case kWorkspaceClose:
      host_.ProfileFileType(false);
      break;
    case kWorkspaceOpened:
      host_.ProfileFileType(true);
      break;
    case kProjectClose:
      if (DebugMode() && SetDebugMode(false) != S_OK) return S_FALSE;
      break;
    case kOpenFileAsType:
      if (IsString(v1) && IsString(v2)) {
        const HRESULT hr = OpenProfileFile(v1, v2);
        if (FAILED(hr)) ShowError(hr);
      }
      break;
    case kQueryCloseWorkspace:
    case kQueryCloseProject:
    case kQueryExit:
      if (DebugMode() && host_.ScriptHostRunning()) return S_FALSE;
      if (!QueryLeaveDebugMode(true)) return S_FALSE;
      break;
    case kPowerEvent: {
      const LONG event = LongOf(v1);
      if (event == 4) {
        host_.SetStealClock(false);
      } else if (event == 7) {
        const HRESULT hr = host_.SetStealClock(true);
        if (FAILED(hr)) host_.SuspendModeFlow(hr);
      }
      break;
    }
    case kTargetConnected:
      AddRunStatusPanes();
      host_.ResetBreakpointQuestion();
      host_.ClearCodeStartAnswers();
      break;
    case kTargetDisconnected:
      if (connectOnActivate) {
        connectOnActivate = false;
        host_.DiscardActiveProfile();
      }
      RemoveRunStatusPanes();
      break;
    case kProfilesChanged: {
      stopScriptFile = host_.ProfileString("Execution", "StopScriptFile");
      const VARIANT& start = Deref(v1);
      if (start.vt == VT_BOOL && start.boolVal != VARIANT_FALSE && !connecting) {
        connectOnActivate = true;
        ReadLoadFileFromProfile();
        if (syncWithBuilder) {
          const int check = CheckBuildBeforeRun();
          if (check == 6) return S_OK;
          if (check == 2) {
            connectOnActivate = false;
            return S_FALSE;
          }
        }
        connectPending = true;
        return ContinueDebugStart();
      }
      break;
    }
    case kRunStart:
      UpdateRunStatusPanes(true);
      break;
    case kRunEnd:
      UpdateRunStatusPanes(false);
      if (!bootLoadActive && !(v1.vt == VT_I4 && (v1.lVal & 1))) RunStopScript();
      break;
    case kEventCounts:
      host_.DisableActiveEvents();
      break;
    case kSessionStarted:
      if (static_cast<SHORT>(LongOf(v1)) != 0) return host_.BoardPasswordCheck() ? S_OK : S_FALSE;
      {
        SHORT check = 0;
        if (SUCCEEDED(host_.GetPasswordCheck(check)) && check != 0 && host_.FlashPasswordDialogs()) {
          const bool pending = host_.LoadPending();
          host_.SetLoadPending(true);
          Reset();
          host_.SetLoadPending(pending);
          return S_FALSE;
        }
      }
      break;
    case kTargetTypeCheck:
      if (IsString(v1) && !DebugMonitorWarningPasses(zo::AnsiFromBstr(v1.bstrVal))) return S_FALSE;
      break;
    case kCommunication: {
      const LONG value = LongOf(v1);
      if (value == 0 || value == 2 || value == 3) host_.CommunicationDisorder(value);
      break;
    }
    case kConnectFailure:
      if (LongOf(v1) != 0) {
        const ULONG both = static_cast<ULONG>(LongOf(v2));
        host_.ShowConnectFailure(static_cast<LONG>(both & 0xFFFF), static_cast<LONG>(both >> 16));
        if (connectOnActivate) {
          connectOnActivate = false;
          host_.DiscardActiveProfile();
        } else {
          SetDebugMode(false);
        }
      } else {
        connectOnActivate = false;
      }
      break;
    case kSecurity:
      if (IsMaskConnected()) {
        const bool once = partners_.ConfigInt("MaskConnect", "ConnectType", 1) == 2;
        if (host_.ShowSecurityRelease(once)) {
          host_.FireNotify(kSecurityReleased);
          return S_OK;
        }
        if (connectOnActivate) {
          connectOnActivate = false;
          host_.DiscardActiveProfile();
        }
        return S_FALSE;
      }
      break;
    case kPodMessage:
      if (LongOf(v1) == -3) host_.ShowMessage(17747, 17736);
      // Several pods fit: the user picks one; Cancel refuses.
      if (LongOf(v1) == -2 && !host_.ShowPodNameDialog()) return S_FALSE;
      break;
    case kPodLost:
      host_.ShowMessage(17777, 17736);
      break;
    case kLoadStart:
      if (!connectOnActivate) host_.CheckCodeStartAddress(0, 0);
      break;
    case kLoadEnd:
    case kLoadFailed: {
      EndBootRomGuard();
      std::string file;
      host_.OmfFileName(file);
      SetLoadFile(file, host_.ProfileInt("Program", "LoadFileSyncBuilder", 1) != 0, true);
      bootLoadActive = false;
      break;
    }
    case kLoadObject:
      if (!connectOnActivate && !bootProgramLoading) host_.CheckCodeStartAddress(0, 0);
      break;
    case kLoadAborted:
      bootLoadActive = false;
      EndBootRomGuard();
      break;
    case kBootLoad:
      bootLoadActive = true;
      BeginBootRomGuard();
      break;
    case kScriptStart:
      scriptRunning = true;
      break;
    case kScriptEnd:
      scriptRunning = false;
      break;
    case kBuildDone:
      if (connectPending) {
        if (host_.BuildNeeded() && buildConfirmMode != 2) buildConfirmMode = 4;
        ContinueDebugStart();
      } else if (DebugMode()) {
        bool shown = false;
        if (ConfirmReload(shown)) LoadProgram(false);
      }
      break;
    case kBuildCancelled:
    case kBuildFailed:
      hasDeferred = false;
      connectPending = false;
      if (connectOnActivate) {
        connectOnActivate = false;
        host_.DiscardActiveProfile();
      }
      break;
    default:
      break;
  }
  if (!treeView || id < 0x2000 || id > 0x2FFF) return S_OK;
  switch (id) {
    case kTargetConnected:
      tabAtConnection = host_.ActiveTab();
      break;
    case kTargetDisconnected:
      host_.ActivateTab(host_.TreeTabCaption());
      if (!tabAtConnection.empty()) host_.ActivateTab(tabAtConnection);
      break;
    case kAddinsUnloading:
    case kSaveTreeState:
      host_.TriggerActions(false);
      break;
    case kTargetState:
      if (LongOf(v1) == 6) UpdateRunStatusPanes(partners_.TargetRunning());
      break;
    default:
      break;
  }
  return S_OK;
}

}  // namespace runctl
