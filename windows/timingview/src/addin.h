// TimingView's add-in shell: the connection to the host and the debugger
// server, the window command, the notifications, the window service, the
// script objects and the font object, and the state they share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "addin/fontcolor.h"
#include "dbgfunc/commands.h"
#include "dbgwin/barservice.h"
#include "dbgwin/connect.h"
#include "dbgwin/windowaddin.h"
#include "dbgwin/windowservice.h"
#include "pilothub/manager.h"
#include "timingview/service.h"
#include "window.h"

namespace timingview {

inline constexpr LONG kWindowCommand = 39428;
// The server's answer for a section handle it does not know.
inline constexpr HRESULT kNoSuchSection = static_cast<HRESULT>(0x80049300);

struct AddinState : dbgwin::AddinCore<IService> {
  pilothub::IPerformanceCommand* performance = nullptr;
  IPerformances* performances = nullptr;
  CPerformanceBar* bar = nullptr;
  // The section handle the module reported last (0x2050 with value1 0).
  std::uint32_t lastHandle = 0;
  bool lastHandleSet = false;
};
AddinState& Addin();

// The manager, asked of the performance command object.
zc::ComPtr<pilothub::IManager> Manager();
// The timer command object (null when the host has none).
zc::ComPtr<pilothub::ITimerCommand> TimerCommand();
using Window = dbgwin::WindowAddin<&Addin, kBarId>;
void ShowError(HRESULT hr);

ZELT_DBGWIN_ADDIN_SHELL_CLASSES("Service", "Version", "FontColor", "Performances");

class CService
    : public zc::ComClass<CService,
                          dbgwin::WindowService<IService, &Window::Access, dbgwin::kMoveMember | dbgwin::kVisibleBar>> {
 public:
  ZELT_TIMINGVIEW_SERVICE_OWN_MEMBERS(ZO_LIST_OVERRIDE)
};

class CPerformanceAuto : public zc::ComClass<CPerformanceAuto, zo::DispatchImpl<IPerformances>> {
 public:
  ZELT_TIMINGVIEW_PERFORMANCES_MEMBERS(ZO_LIST_OVERRIDE)

 private:
  HRESULT Added(HRESULT hr, IDispatch** result);
  int showRequest_ = 0;  // 0 none, 2 minimised, 3 maximised, 9 restored
};

class CPerformanceItemAuto : public zc::ComClass<CPerformanceItemAuto, zo::DispatchImpl<IPerformance>> {
 public:
  ZELT_TIMINGVIEW_PERFORMANCE_MEMBERS(ZO_LIST_OVERRIDE)
  std::uint32_t handle = 0;
};

// A script object's failure report (E_FAIL); the server failure of hr.
HRESULT ScriptError(std::uint32_t code, const std::string& text = std::string());
HRESULT ScriptServerError(HRESULT hr);
HRESULT ArgumentError(int k);
// A new item object bound to a handle.
HRESULT NewItem(std::uint32_t handle, IDispatch** result);

extern const zc::ServerInfo kTimingViewServer;

}  // namespace timingview
