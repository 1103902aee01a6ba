// InstrView's add-in shell: the connection to the host and the debugger
// server, the show command, the notifications, the window service and the
// script object.
#pragma once

#include <vector>

#include "addin/addin.h"
#include "addin/fontcolor.h"
#include "assemblebar.h"
#include "context.h"
#include "dbgwin/barservice.h"
#include "dbgwin/connect.h"
#include "dbgwin/windowaddin.h"
#include "dbgwin/windowservice.h"

class CAssembleView;

namespace instrview {

// What the service keeps for hidden bars (null before it exists).
dbgwin::PendingShowStates* ShowStates();
// The bar, made in the main frame on first need (null without a frame).
using Window = dbgwin::WindowAddin<&Addin, CAssembleBar::kBarId, &ShowStates>;

ZELT_DBGWIN_ADDIN_SHELL_CLASSES();

class CService : public zc::ComClass<CService, dbgwin::WindowService<IService, &Window::Access, dbgwin::kMoveMember>> {
 public:
  HRESULT OpenWindow() override;
  HRESULT put_Docking(VARIANT_BOOL docked) override;
  ZELT_DBGWIN_VISIBLE_MEMBERS(ZO_LIST_OVERRIDE)
  ZELT_INSTRVIEW_SERVICE_OWN_MEMBERS(ZO_LIST_OVERRIDE)
  dbgwin::PendingShowStates& showStates() { return showStates_; }

 private:
  dbgwin::PendingShowStates showStates_;
  BOOL viewOption_ = FALSE;
};

class CAssembleAuto : public zc::ComClass<CAssembleAuto, zo::DispatchImpl<IAssemble>> {
 public:
  ZELT_INSTRVIEW_ASSEMBLE_MEMBERS(ZO_LIST_OVERRIDE)
};

std::vector<zaddin::ColorItem>& ColorItems();

extern const zc::ServerInfo kInstrViewServer;

}  // namespace instrview
