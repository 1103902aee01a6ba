// The frame's Options command.
#include "zelt/mainframe.h"
#include "zelt/optionpages.h"
#include "zelt/propsheet.h"
#include "zelt/workspacemgr.h"
#include "zelt/zeltapp.h"

namespace zelt {

void CMainFrame::OnOptions() {
  CZeltApp* app = GetZeltApp();
  CMySECWorkspaceMgrEx* workspace = WorkspaceManager();
  CMyPropertySheet sheet(TRUE, 13251);
  CPageWorkspace pageWorkspace;
  CPageFontColor pageFontColor;
  CPageSearch pageSearch;
  sheet.AddPage(&pageWorkspace);
  sheet.AddPage(&pageFontColor);
  sheet.AddPage(&pageSearch);
  auto* recent = app ? dynamic_cast<CMyRecentFileList*>(app->m_pRecentFileList) : nullptr;
  if (recent) pageWorkspace.m_nRecentFiles = static_cast<UINT>(recent->NextSize());
  if (workspace) {
    pageWorkspace.m_nRecentWorkspaces = workspace->RecentListSize();
    pageWorkspace.m_bReopenLast = workspace->LastActive() ? 1 : 0;
  }
  pageSearch.m_bShowNotFound = searchDialog_ ? 1 : 0;
  if (sheet.DoModal() != IDOK) return;
  if (recent) recent->SetNextSize(static_cast<int>(pageWorkspace.m_nRecentFiles));
  if (workspace) {
    workspace->WriteRecentListSize(pageWorkspace.m_nRecentWorkspaces);
    workspace->WriteLastActive(pageWorkspace.m_bReopenLast ? 1 : 0);
  }
  searchDialog_ = pageSearch.m_bShowNotFound ? TRUE : FALSE;
  if (app) app->WriteProfileInt("Settings", "SearchDialog", pageSearch.m_bShowNotFound);
}

}  // namespace zelt
