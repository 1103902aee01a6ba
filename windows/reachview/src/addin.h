// ReachView's add-in shell: the connection to the host, the window command
// and the other coverage commands it registers, the notifications, the
// window service, the "Coverage" script object and the font object.
#pragma once

#include <string>

#include "addin/addin.h"
#include "addin/interfaces.h"
#include "dbgwin/barservice.h"
#include "dbgwin/connect.h"
#include "dbgwin/windowaddin.h"
#include "dbgwin/windowservice.h"
#include "reachview/service.h"
#include "resources.h"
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

// The bar, made on first use; an unsaved measurement is offered for saving
// before the bar goes.
using Window = dbgwin::WindowAddin<&Addin, kBarId, &AddinState::pending, &CReachView::AskSaveOnClose>;

ZELT_DBGWIN_ADDIN_SHELL_CLASSES("Service", "FontColor", "Version", "Coverage");

class CService
    : public zc::ComClass<CService, dbgwin::WindowService<IService, &Window::Access, dbgwin::kVisibleToolBar>> {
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
