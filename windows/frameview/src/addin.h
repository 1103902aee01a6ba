// FrameView's add-in shell: the connection to the host and the debugger
// server, the one call-stack window and its state in the debugger profile,
// the notifications, the window service and the script object.
#pragma once

#include <vector>

#include "addin/addin.h"
#include "addin/fontcolor.h"
#include "dbgfunc/commands.h"
#include "dbgwin/barservice.h"
#include "dbgwin/connect.h"
#include "dbgwin/windowbar.h"
#include "dbgwin/windowaddin.h"
#include "dbgwin/windowservice.h"
#include "frameview/service.h"
#include "pilothub/manager.h"

class CFrameView;

namespace frameview {

inline constexpr UINT kBarId = 9001;
inline constexpr DWORD kErrorBase = 0xE1070000;

class CCallStackBar : public dbgwin::ViewBar<CFrameView> {
  DECLARE_DYNAMIC(CCallStackBar)
 public:
  CCallStackBar();
  BOOL CreateBar(CFrameWnd* pFrame, UINT nID);
  // A stop or run start while the bar was hidden: its rows are another
  // stop's, rebuilt when the bar shows again.
  bool stale = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

struct AddinState : dbgwin::AddinCore<IService> {
  pilothub::IManager* manager = nullptr;
  pilothub::IExecutionCommand* execution = nullptr;
  pilothub::IEventCommand* events = nullptr;
  IDispatch* callStackAuto = nullptr;
  CCallStackBar* bar = nullptr;
  bool linkSuspended = false;
};
AddinState& Addin();

// The manager's run state: S_OK of IsStopped means running.
bool TargetRunning();
// What the script object keeps for hidden bars (null before it exists).
dbgwin::PendingShowStates* ShowStates();
// The bar, made on first use (only in the toolkit's MDI frame).
using Window = dbgwin::WindowAddin<&Addin, kBarId, &ShowStates>;

ZELT_DBGWIN_ADDIN_SHELL_CLASSES();

class CService : public zc::ComClass<CService, dbgwin::WindowService<IService, &Window::Access, dbgwin::kMoveMember>> {
 public:
  HRESULT get_ToolBar(VARIANT_BOOL* shown) override;
  HRESULT put_ToolBar(VARIANT_BOOL shown) override;
};

class CCallStackAuto : public zc::ComClass<CCallStackAuto, zo::DispatchImpl<ICallStack>> {
 public:
  ZELT_FRAMEVIEW_CALLSTACK_MEMBERS(ZO_LIST_OVERRIDE)
  dbgwin::PendingShowStates& showStates() { return showStates_; }

 private:
  dbgwin::PendingShowStates showStates_;
};

extern const zc::ServerInfo kFrameViewServer;

}  // namespace frameview
