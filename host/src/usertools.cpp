// The frame's user tools: the tools file, the end of the Tools menu and
// the commands that start the tools.
#include "mfc/waitcursor.h"
#include "toolkit/usertool.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "zelt/mainframe.h"
#include "zelt/zeltapp.h"

namespace zelt {

std::string CMainFrame::UserToolsFile() {
  CZeltApp* app = GetZeltApp();
  return (app ? app->GetProgramFolder() : std::string()) + "\\Tools.dat";
}

void CMainFrame::LoadUserTools() {
  FreeUserTools();
  SECUserTool::ReadUserToolFile(UserToolsFile().c_str(), userTools_);
}

void CMainFrame::FreeUserTools() {
  for (INT_PTR i = 0; i < userTools_.GetSize(); ++i) delete userTools_[i];
  userTools_.RemoveAll();
}

void CMainFrame::RebuildToolsMenu(HMENU popup) {
  int count = ::GetMenuItemCount(popup);
  for (int i = 0; i < count; ++i) {
    if (::GetMenuItemID(popup, i) != kFirstUserTool) continue;
    while (::GetMenuItemCount(popup) > i) ::DeleteMenu(popup, static_cast<UINT>(i), MF_BYPOSITION);
    break;
  }
  count = ::GetMenuItemCount(popup);
  bool lastIsSeparator =
      count > 0 && (::GetMenuState(popup, static_cast<UINT>(count - 1), MF_BYPOSITION) & MF_SEPARATOR);
  if (userTools_.GetSize() == 0) {
    if (count > 1 && lastIsSeparator) ::DeleteMenu(popup, static_cast<UINT>(count - 1), MF_BYPOSITION);
    return;
  }
  if (!lastIsSeparator) ::AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
  for (INT_PTR i = 0; i < userTools_.GetSize() && i <= kLastUserTool - kFirstUserTool; ++i) {
    auto* tool = dynamic_cast<SECUserTool*>(userTools_[i]);
    UINT id = kFirstUserTool + static_cast<UINT>(i);
    std::string text =
        std::string(tool ? static_cast<const char*>(tool->GetMenuText()) : "") + "\t" + KeyText(static_cast<LONG>(id));
    ::AppendMenuA(popup, MF_STRING, id, text.c_str());
  }
}

void CMainFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  HMENU popup = pPopupMenu ? pPopupMenu->GetSafeHmenu() : HMENU();
  bool tools = false;
  for (int i = 0; !bSysMenu && popup && i < ::GetMenuItemCount(popup); ++i)
    if (::GetMenuItemID(popup, i) == 54011) tools = true;
  if (tools) RebuildToolsMenu(popup);
  SECMDIFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
  if (!bSysMenu && popup) ShowAddinKeyTexts(popup);
}

BOOL CMainFrame::OnUserTool(UINT nID) {
  INT_PTR index = static_cast<INT_PTR>(nID) - kFirstUserTool;
  if (index >= userTools_.GetSize()) return TRUE;
  auto* tool = dynamic_cast<SECUserTool*>(userTools_[index]);
  BOOL started = FALSE;
  {
    CWaitCursor wait;
    started = tool && tool->Execute();
  }
  if (!started) {
    CZeltApp* app = GetZeltApp();
    if (app) app->ShowMessage(app->LoadString(13225), MB_OK | MB_ICONERROR);
  }
  return TRUE;
}

void CMainFrame::OnUpdateUserTool(CCmdUI* pCmdUI) {
  pCmdUI->Enable(static_cast<INT_PTR>(pCmdUI->m_nID) - kFirstUserTool < userTools_.GetSize());
}

}  // namespace zelt
