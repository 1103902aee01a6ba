// ProbeStateView's add-in shell: the connection to the host and the
// debugger server, the window command and the filter and detail commands,
// the frames and target-status notifications, the window service and the
// "EmulatorStatus" script object.
#pragma once

#include <string>

#include "addin/addin.h"
#include "addin/fontcolor.h"
#include "dbgfunc/commands.h"
#include "dbgwin/barservice.h"
#include "dbgwin/connect.h"
#include "dbgwin/windowaddin.h"
#include "dbgwin/windowservice.h"
#include "pilothub/manager.h"
#include "probestateview/service.h"
#include "statuswnd.h"

namespace probestateview {

inline constexpr LONG kWindowCommand = 39416;
inline constexpr IID kIidStatusBarEx = zc::MakeGuid("{4B6D9EB6-14CE-11D4-9F1D-080090000177}");

struct AddinState : dbgwin::AddinCore<IService> {
  pilothub::ITargetCommand* target = nullptr;
  pilothub::ITargetKavelCommand* kavel = nullptr;
  pilothub::IManager* manager = nullptr;
  IEmulatorStatus* automation = nullptr;
  CEmulatorStatusBar* bar = nullptr;
  bool hold = false;
};
AddinState& Addin();

// What the script object keeps for a hidden bar (null before it exists).
dbgwin::PendingShowStates* Pending();
using Window = dbgwin::WindowAddin<&Addin, kBarId, &Pending>;

ZELT_DBGWIN_ADDIN_SHELL_CLASSES("Service", "Version", "FontColor", "EmulatorStatus");

class CService
    : public zc::ComClass<CService, dbgwin::WindowService<IService, &Window::Access, dbgwin::kVisibleToolBar>> {
 public:
  // Shows an MDI-child window only.
  HRESULT ShowWindow(SHORT nCmdShow) override;
};

class CEmulatorStatusAuto : public zc::ComClass<CEmulatorStatusAuto, zo::DispatchImpl<IEmulatorStatus>> {
 public:
  ZELT_PROBESTATEVIEW_AUTO_MEMBERS(ZO_LIST_OVERRIDE)
  // What a hidden MDI-child window waits for (3 maximise, 2 minimise, 9 restore).
  dbgwin::PendingShowStates pending;
};

extern const zc::ServerInfo kProbeStateViewServer;

}  // namespace probestateview
