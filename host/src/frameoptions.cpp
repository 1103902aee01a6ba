// The frame's Options and Customize commands.
#include <map>

#include "zelt/customize.h"
#include "zelt/mainframe.h"
#include "zelt/servermgr.h"
#include "zelt/optionpages.h"
#include "zelt/propsheet.h"
#include "zelt/workspacemgr.h"
#include "zelt/zeltapp.h"

namespace zelt {

// The pages are filled from the live state before DoModal and read back only after IDOK, so Cancel
// leaves the recent file list, the workspace settings and the profile as they were. The app, the
// recent list and the workspace manager may each be missing; reading back makes the same tests as
// filling.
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
  // The cast gives null when the app's list is of another class; the page then keeps its own count
  // and none is written back.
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

void CMainFrame::OnCustomize() {
  CZeltApp* app = GetZeltApp();
  CServerManager* manager = Manager();
  CMySECWorkspaceMgrEx* workspace = WorkspaceManager();

  // The shortcut page is handed pointers to the command list and the table, so both are declared
  // before the sheet and outlive it.
  CMySECCommandList commands;
  if (manager) commands.Build(::GetMenu(m_hWnd), *manager, HostString);
  SECShortcutTable table;
  if (app) app->LoadShortcuts(table);

  CMySECToolBarSheet sheet(20538, this);
  CPageShortcut pageShortcut(&commands, &table);
  pageShortcut.m_bContextMenuAccel = contextmenuAccelKey_ ? 1 : 0;
  sheet.AddPage(&pageShortcut);
  CMySECToolBarsPage pageBars;
  CMySECToolBarCmdPage pageCommands;
  // Without an active project the sheet has only the shortcut and user tool pages.
  if (workspace && !workspace->ActiveProject().empty()) {
    pageBars.SetManager(toolBarManager_.get());
    sheet.AddPage(&pageBars);
    pageCommands.SetManager(toolBarManager_.get());
    struct Fixed {
      UINT title;
      std::vector<UINT> ids;
    };
    const Fixed fixed[] = {
        {13241, {57600, 57601, 57603, 54001, 57607, 57609}},
        {13242, {57643, 57644, 57635, 57634, 57637, 57632, 54003, 54033, 54029, 54030, 54034, 54035}},
        {13258, {54000, 54002}},
        {13224, {54016}},
        {13220, {43044, 43045, 43046, 43047, 43048, 43049, 43050, 43051, 43052}},
        {13265, {57650, 57651, 57652, 54004, 54038}},
        {13243, {57667, 54037, 57664}},
    };
    // Groups are keyed by their text, so a host title and an add-in category that read alike
    // become one group, with the host's ids first. The map also hands the groups over in sorted
    // order of name.
    std::map<std::string, std::vector<UINT>> groups;
    for (const Fixed& f : fixed) {
      std::string name = HostString(f.title);
      auto& ids = groups[name];
      ids.insert(ids.end(), f.ids.begin(), f.ids.end());
    }
    for (int i = 0; manager && i < manager->GetCount(); ++i)
      for (const CServer::Cmd& cmd : manager->GetAt(i)->commands) {
        // A command needs a picture or a combo box to be offered as a button.
        if (!cmd.hasImage && !cmd.combo) continue;
        // "&Debug" and "Debug" are one category, shown without the mark.
        const std::string name =
            cmd.category.empty() ? HostString(13228) : std::string(SECCommandList::CleanMenuText(cmd.category.c_str()));
        groups[name].push_back(static_cast<UINT>(cmd.id));
      }
    for (const auto& [name, ids] : groups)
      pageCommands.DefineBtnGroup(name.c_str(), static_cast<int>(ids.size()), ids.data());
    sheet.AddPage(&pageCommands);
  }
  CPageMySECUserTools pageTools(&userTools_);
  sheet.AddPage(&pageTools);
  sheet.DoModal();
  // The choice is taken over however the sheet was closed, since DoModal's result is not tested.
  contextmenuAccelKey_ = pageShortcut.m_bContextMenuAccel ? TRUE : FALSE;
  if (app) app->WriteProfileInt("Settings", "ContextmenuAccelKey", pageShortcut.m_bContextMenuAccel);
}

}  // namespace zelt
