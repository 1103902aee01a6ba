// The host's tool-bar classes: the manager whose bars are the frame's
// custom tool bars, those bars, and the system tool bars add-ins assemble
// before they are created.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/cmdlist.h"
#include "toolkit/tbmgr.h"

namespace zelt {

class CMySECCustomToolBar : public SECCustomToolBar {
  DECLARE_DYNCREATE(CMySECCustomToolBar)
 public:
  CMySECCustomToolBar();
  ~CMySECCustomToolBar() override;
  // Keys go through the frame's accelerators first, so shortcuts work
  // while a control on the bar has the focus.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Edit commands go to a focused edit field; commands the bar leaves
  // unhandled go to its owner (or parent).
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CMySECToolBarManager : public SECToolBarManager {
  DECLARE_DYNAMIC(CMySECToolBarManager)
 public:
  explicit CMySECToolBarManager(CFrameWnd* pFrameWnd);
  // The new bar is shown or hidden as the caller asks.
  SECCustomToolBar* CreateUserToolBar(LPCSTR lpszTitle = nullptr, BOOL bVisible = TRUE) override;
};

class CServerManager;

// The commands offered for key binding: the frame's menu without the
// workspace-list and project-menu items, then every add-in command as
// "<library>:<text>".
class CMySECCommandList : public SECCommandList {
 public:
  BOOL ExcludeCommand(UINT nID) const override;
  // description(id): the id's string resource ("" when none).
  void Build(HMENU menu, const CServerManager& manager, const std::function<std::string(UINT)>& description);
};

// A tool bar an add-in is assembling.
struct CSystemToolBarItem {
  UINT id = 0;
  std::string name;
  std::vector<UINT> buttons;
  DWORD dockStyle = CBRS_ALIGN_ANY;
  UINT dockBarId = 0xE81B;
  UINT neighbourId = 0;
  BOOL docked = TRUE;
  BOOL visible = TRUE;
};

}  // namespace zelt
