// ReachView's add-in shell: the connection to the host, the window command
// and the other coverage commands it registers, the notifications, the
// window service, the "Coverage" script object and the font object.
#pragma once

#include <string>

#include "addin/addin.h"
#include "addin/interfaces.h"
#include "dbgwin/barservice.h"
#include "dbgwin/connect.h"
#include "dbgwin/windowservice.h"
#include "reachview/service.h"
#include "window.h"

namespace reachview {

struct AddinState : dbgwin::AddinCore<IService, IDispatch> {
  pilothub::ICoverageCommand* coverage = nullptr;
  ICoverage* automation = nullptr;
  IDispatch* sourceService = nullptr;
  CCoverageBar* bar = nullptr;
  dbgwin::PendingShowStates pending;
};
AddinState& Addin();

BOOL GetCoverageBar();
void DestroyCoverageBar();
const dbgwin::BarAccess& CoverageBar();
// The window object of the bar (null without one).
CReachView* View();

ZELT_DBGWIN_ADDIN_SHELL_CLASSES("Service", "FontColor", "Version", "Coverage");

class CService : public zc::ComClass<CService, dbgwin::WindowService<IService, &CoverageBar, dbgwin::kVisibleToolBar>> {
 public:
  // Opens the bar and refreshes the view while its data updates itself.
  HRESULT OpenWindow() override;
  ZELT_REACHVIEW_SERVICE_OWN_MEMBERS(ZO_LIST_OVERRIDE)
};

class CCoverageAuto : public zc::ComClass<CCoverageAuto, zo::DispatchImpl<ICoverage>> {
 public:
  ZELT_REACHVIEW_COVERAGE_MEMBERS(ZO_LIST_OVERRIDE)
};

extern const zc::ServerInfo kReachViewServer;

}  // namespace reachview
