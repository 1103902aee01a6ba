// The file view's commands: their enable rules and actions, the context
// menu, deleting nodes, opening files, the project-data commands and the
// new file in a project.
#include <algorithm>
#include <cstdint>
#include <map>

#include "builddialogs.h"
#include "fileview.h"
#include "internal.h"
#include "mfc/app.h"
#include "mfc/cmdtarget.h"
#include "mfc/globals.h"
#include "mfc/waitcursor.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "operations.h"
#include "prjsvc.h"
#include "projhub/fileitem.h"
#include "projectdialogs.h"
#include "shell.h"
#include "res/res.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "win/filesys.h"

namespace treedesk {

namespace {

constexpr UINT kContextMenu = 4403;
constexpr LONG kYes = 6;
constexpr LONG kResetLinkerFile = 20;

bool FileExists(const std::string& path) {
  return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string MenuText(HMENU menu, UINT item, UINT flags) {
  char text[512] = {};
  ::GetMenuStringA(menu, item, text, sizeof text, flags);
  return text;
}

void SetMenuText(HMENU menu, UINT id, const std::string& text) {
  ::ModifyMenuA(menu, id, MF_BYCOMMAND | MF_STRING, id, text.c_str());
}

// The listing's base name put in front of the caption's first ".".
void NameListingEntry(HMENU menu, const std::string& listing) {
  std::string caption = MenuText(menu, 36690, MF_BYCOMMAND);
  const size_t dot = caption.find('.');
  const std::string base = kbg::StemOf(listing);
  if (dot == std::string::npos || base.empty()) return;
  caption.insert(dot, base);
  SetMenuText(menu, 36690, caption);
}

void ApplyKeyTexts(HMENU menu, zaddin::IApplication* host) {
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      ApplyKeyTexts(sub, host);
      continue;
    }
    const UINT id = ::GetMenuItemID(menu, i);
    if (id == 0 || id == static_cast<UINT>(-1) || !host) continue;
    BSTR key = nullptr;
    host->GetAccelKeyString(static_cast<LONG>(CFileView::KeyTextCommand(id)), &key);
    const std::string keyText = zo::TakeText(key);
    const std::string caption = MenuText(menu, static_cast<UINT>(i), MF_BYPOSITION);
    const size_t tab = caption.find_last_of('\t');
    std::string changed = (tab == std::string::npos ? caption : caption.substr(0, tab)) + "\t" + keyText;
    while (!changed.empty() && (changed.back() == ' ' || changed.back() == '\t')) changed.pop_back();
    if (changed != caption) ::ModifyMenuA(menu, static_cast<UINT>(i), MF_BYPOSITION | MF_STRING, id, changed.c_str());
  }
}

HWND MenuOwner(CWnd* view) {
  CWnd* main = AfxGetMainWnd();
  return main && main->GetSafeHwnd() ? main->GetSafeHwnd() : view->GetSafeHwnd();
}

}  // namespace

// ---- command table

bool CFileView::IsViewCommand(UINT id) {
  if (id >= 36672 && id <= 36703) return true;
  switch (id) {
    case 36613:
    case 36614:
    case 36615:
    case 43041:
    case 43042:
    case 54000:
    case 54002:
    case 57632:
    case 57634:
    case 57635:
    case 57637:
    case 57642:
    case 57602:
    case 57603:
    case 57604:
    case 57607:
    case 57609:
    case 57636:
    case 57641:
    case 57643:
    case 57644:
    case 57648:
    case 57653:
    case 32774:
    case 32775:
      return true;
    default:
      return false;
  }
}

UINT CFileView::KeyTextCommand(UINT id) {
  static const std::map<UINT, UINT> kMainCommands = {{36672, 36705}, {36673, 36706}, {36675, 36714}, {36676, 36713},
                                                     {36677, 43042}, {36678, 43041}, {36679, 54002}, {36680, 36715},
                                                     {36681, 36716}, {36684, 36711}, {36686, 36704}, {36699, 54000}};
  auto found = kMainCommands.find(id);
  return found == kMainCommands.end() ? id : found->second;
}

std::vector<HTREEITEM> CFileView::SelectedNodes() const {
  std::vector<HTREEITEM> nodes;
  for (HTREEITEM node = GetFirstSelectedItem(); node; node = GetNextSelectedItem(node)) nodes.push_back(node);
  return nodes;
}

bool CFileView::CanDeleteSelection() const {
  const std::vector<HTREEITEM> nodes = SelectedNodes();
  if (nodes.empty()) return false;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const int kind = NodeKind(nodes[i]);
    if (kind == kNodeWorkspace || kind == kNodeDependencyGroup || kind == kNodeDependency || kind == kNodeFunction)
      return false;
    if (i > 0 && kind != kNodeProject) return false;
  }
  return true;
}

bool CFileView::IsCommandEnabled(UINT id) {
  ShellState& shell = Shell();
  const bool building = front && front->IsBuilding();
  const bool notBusy = shell.status.GetScriptRunning() == 0 && busyAtMenu == 0 && !building;
  const int selected = static_cast<int>(GetSelectedCount());
  switch (id) {
    case 36672:
    case 36673:
    case 36683:
    case 36675:
    case 36680:
    case 36682:
    case 36687:
      return notBusy;
    case 36686:
      return notBusy && cSourceCount <= 1 && (contextCSource || contextKind == kNodeCustomBuild);
    case 36681:
    case 36685:
      return notBusy && front && front->insertDialog;
    case 36676:
      return notBusy && front && front->projectDialog;
    case 36679:
      return notBusy && selected <= 1;
    case 54002:
      return true;
    case 36684:
      return notBusy && selected <= 1;
    case 36692:
    case 36693:
    case 36699:
    case 54000:
    case 36678:
    case 43041:
    case 57642:
      return true;
    case 36688:
      return notBusy && outputCounts[3] != 0;
    case 36690:
      return outputCounts[2] != 0;
    case 36694: {
      std::string projectName, file;
      if (!front || !GetProjectNameOfItem(contextNode, projectName)) return false;
      return front->GetProjectData(122, projectName, front->activeTarget, file) && FileExists(file);
    }
    case 36698:
      return notBusy && selected == 1 && EqualNoCase(ExtensionOf(NodeText(GetFirstSelectedItem())), "zis");
    case 36702:
    case 36703:
      return selectedAtMenu == 1;
    case 36689:
      return notBusy && outputCounts[0] != 0;
    case 36691:
      return notBusy && linkerFileFlag;
    case 36695: {
      if (!notBusy || !front) return false;
      for (HTREEITEM node : SelectedNodes()) {
        std::string target;
        const std::string name = ProjectNameOfText(NodeText(node));
        if (NodeKind(node) == kNodeProject && CPrjSvc::IsAbsProject(name) &&
            front->GetProjectData(113, name, front->activeTarget, target) && FileExists(target))
          return true;
      }
      return false;
    }
    case 36696:
    case 36697:
    case 36700:
    case 36701:
      return notBusy && selected == 1;
    case 36613:
      return OperateUIPopupProjectRename(*this, shell.status).Enabled();
    case 36614:
      return OperateUIPopupProjectRemove(*this, shell.status).Enabled();
    case 36615:
      return OperateUIPopupProjectCopy(*this, shell.status).Enabled();
    case 36677:
    case 43042:
      return notBusy && front && front->tabs;
    case 57632:
      return CanDeleteSelection();
    case 57634:
    case 57635:
      return CanCopySelection();
    case 57637:
      return CanPaste();
    default:
      return false;
  }
}

bool CFileView::RunCommand(UINT id) {
  if (!front || !IsCommandEnabled(id)) return false;
  CPrjSvc& f = *front;
  switch (id) {
    case 36672:
      return RequestBuild(kBuild);
    case 36673:
      return RequestBuild(kRebuild);
    case 36683:
      return RequestBuild(kClean);
    case 36686:
      return RequestBuild(kCompile);
    case 36675:
      newDialogFlag = 2;
      if (f.host) f.host->FileNewDialog(f.projects.empty() ? 2 : 6, 0);
      newDialogFlag = 0;
      return true;
    case 36680:
      return f.NewFolder();
    case 54002:
      contextNode = GetFirstSelectedItem();
      [[fallthrough]];
    case 36679: {
      int image = 0, selectedImage = 0;
      if (!contextNode || !GetItemImage(contextNode, image, selectedImage)) return false;
      ShowProperties(image, selectedImage);
      return true;
    }
    case 36676: {
      const bool done = f.InsertProject();
      if (!done) f.ShowMessageText(GetSafeHwnd(), f.lastErrorText, f.lastErrorCode, 0, kMbIconExclamation);
      return done;
    }
    case 36681:
    case 36685: {
      const bool done = id == 36681 ? f.InsertFiles(false) : f.InsertFilesToFolder();
      if (!done) f.ShowMessageText(GetSafeHwnd(), f.lastErrorText, f.lastErrorCode, 0, kMbIconExclamation);
      SetFocus();
      return done;
    }
    case 36682: {
      // The host makes the project its current one and tells the add-ins;
      // the project service follows the host's current project.
      std::string projectName;
      if (!GetProjectNameOfItem(contextNode, projectName)) return false;
      f.OpenProjectInHost(projectName);
      return true;
    }
    case 36684: {
      std::string projectName;
      if (!GetProjectNameOfItem(GetFirstSelectedItem(), projectName)) return false;
      f.ShowBuildSettings(projectName);
      return true;
    }
    case 36687:
    case 36692:
    case 36693: {
      Shell().externalEditor = f.readExternalEditor ? f.readExternalEditor() : 0;
      const SHORT kept = Shell().externalEditor;
      if (id == 36692) Shell().externalEditor = -1;
      if (id == 36693) Shell().externalEditor = 0;
      openMode = id == 36687 ? 1 : id == 36692 ? 3 : 2;
      f.OpenSelectedFiles();
      openMode = 0;
      Shell().externalEditor = kept;
      return true;
    }
    case 36688:
    case 36690:
    case 36694:
      OpenOutputs(id);
      return true;
    case 36698: {
      std::string path;
      if (!f.host || !f.GetItemPath(HandleArg(contextNode), path)) return false;
      CComBSTR text(path);
      LONG result = 0;
      f.host->OpenFile(text.m_str, 2, &result);
      return true;
    }
    case 36702:
    case 36703: {
      const DWORD_PTR data = contextNode && NodeKind(contextNode) == kNodeFunction ? GetItemData(contextNode) : 0;
      if (!data || !f.sources) return false;
      const auto* place = static_cast<const projhub::CFunctionPlace*>(
          reinterpret_cast<const projhub::CBuilderFileInfo*>(data)->m_pData);
      if (!place) return false;
      CComBSTR path(place->m_path), none("");
      return f.sources->OpenSource(id == 36702 ? 8 : 7, path.m_str, none.m_str, place->m_line, -1) == S_OK;
    }
    case 36689:
      return true;
    case 36691: {
      std::string projectName, path;
      if (!GetProjectNameOfItem(contextNode, projectName) || !f.GetItemPath(HandleArg(contextNode), path)) return false;
      f.PutProjectData(19, projectName, f.activeTarget, path);
      DrawBuildCheck();
      return true;
    }
    case 36695: {
      std::vector<std::string> names;
      for (HTREEITEM node : SelectedNodes()) {
        std::string target;
        const std::string name = ProjectNameOfText(NodeText(node));
        if (NodeKind(node) == kNodeProject && CPrjSvc::IsAbsProject(name) &&
            f.GetProjectData(113, name, f.activeTarget, target) && FileExists(target))
          names.push_back(name);
      }
      return f.RequestStandaloneBuild(names);
    }
    case 36696:
    case 36697:
      NewFileInProject();
      return true;
    case 36699:
    case 54000:
      if (f.project) f.project->RefreshFileView();
      return true;
    case 36700:
      RunProjectDataCommands(1009, 1011);
      return true;
    case 36701:
      RunProjectDataCommands(1010, 1012);
      return true;
    case 36613: {
      HTREEITEM node = GetFirstSelectedItem();
      std::string oldName;
      if (!GetProjectNameOfItem(node, oldName)) return false;
      CDlgProjectRename dialog(&f, this);
      dialog.name = oldName;
      if (DoTreeDeskModal(dialog) != IDOK || dialog.name == oldName) return false;
      return OperateProjectRename(f, this, oldName, dialog.name).Run();
    }
    case 36614: {
      if (f.ShowMessage(GetSafeHwnd(), 4456, 0, kMbYesNoExclamation) != kYes) {
        SetFocus();
        return false;
      }
      std::vector<std::string> names;
      for (HTREEITEM node : SelectedNodes()) {
        std::string name;
        if (!GetProjectNameOfItem(node, name)) continue;
        names.push_back(name);
        f.DeleteItems({HandleArg(node)});
      }
      return OperateProjectRemove(f, names).Run();
    }
    case 36615: {
      std::string name;
      if (!GetProjectNameOfItem(GetFirstSelectedItem(), name)) return false;
      return OperateProjectCopy(f, name).Run();
    }
    case 36677:
    case 43042:
      f.tabs->SetDocked(f.tabs->Docked() == 0);
      return true;
    case 36678:
    case 43041:
      if (f.tabs) f.tabs->Hide();
      return true;
    case 57632:
      DeleteSelection();
      return true;
    case 57634:
      return CopySelection(copyList) != 0;
    case 57635:
      CutSelection();
      return true;
    case 57637:
      PasteSelection();
      return true;
    case 57642:
      SelectAllNodes();
      return true;
    default:
      return false;
  }
}

BOOL CFileView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (IsViewCommand(nID) && !pHandlerInfo) {
    if (nCode == CN_UPDATE_COMMAND_UI) {
      static_cast<CCmdUI*>(pExtra)->Enable(IsCommandEnabled(nID));
      return TRUE;
    }
    if (nCode == CN_COMMAND) {
      RunCommand(nID);
      return TRUE;
    }
  }
  return SECTreeCtrl::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- context menu

HMENU CFileView::BuildContextMenu(HMENU menu, UINT originFlags) {
  const bool dependencyView = (originFlags & 0x10) != 0;
  linkerFileFlag = false;
  const std::vector<HTREEITEM> nodes = SelectedNodes();
  if (nodes.size() == 1 && front) {
    std::string path, projectName, configurations, lcf;
    if (front->GetItemPath(HandleArg(nodes[0]), path) && EqualNoCase(ExtensionOf(path), "lcf") &&
        GetProjectNameOfItem(nodes[0], projectName) && front->GetProjectData(6, projectName, "", configurations)) {
      const std::vector<std::string> own = SplitList(configurations);
      const bool activeIsOwn = std::any_of(own.begin(), own.end(),
                                           [&](const std::string& c) { return EqualNoCase(c, front->activeTarget); });
      if (activeIsOwn && front->GetProjectData(19, projectName, front->activeTarget, lcf) && !EqualNoCase(lcf, path))
        linkerFileFlag = true;
    }
  }
  cSourceCount = 0;
  std::vector<LONG> items;
  for (HTREEITEM node : nodes) {
    if (IsCSourceItem(node)) ++cSourceCount;
    items.push_back(HandleArg(node));
  }
  std::vector<LONG> counts(4, 0);
  if (front && !items.empty()) front->GetBuildCountsOf(items, counts);
  for (size_t i = 0; i < 4; ++i) outputCounts[i] = counts[i];
  contextKind = contextNode ? NodeKind(contextNode) : -1;
  contextCSource = contextNode && IsCSourceItem(contextNode);
  busyAtMenu = front && front->IsBuilding() ? 1 : 0;
  Shell().status.SetBusy(busyAtMenu);
  selectedAtMenu = static_cast<LONG>(nodes.size());

  int position = 5;
  bool dropFirst = false, dropRefresh = false, dropCompile = false, nameListing = false;
  switch (contextKind) {
    case kNodeWorkspace:
      position = 0;
      break;
    case kNodeProject:
      position = dependencyView ? 6 : 1;
      break;
    case kNodeFolder:
      position = 2;
      break;
    case kNodeDependencyGroup:
      position = 5;
      dropRefresh = true;
      break;
    case kNodeFunction:
      position = 7;
      break;
    case -1:
      position = 5;
      dropFirst = true;
      break;
    default:
      if (IsFileKind(contextKind)) {
        position = 3;
      } else if (dependencyView) {
        position = 6;
      } else {
        position = 5;
        dropFirst = true;
        dropRefresh = true;
      }
      break;
  }
  HMENU sub = ::GetSubMenu(menu, position);
  if (!sub) return HMENU();
  if (dropFirst) ::DeleteMenu(sub, 0, MF_BYPOSITION);
  if (dropRefresh) ::DeleteMenu(sub, 36699, MF_BYCOMMAND);
  if (contextCSource) {
    if (nodes.size() == 1) SetMenuText(sub, 36686, MenuText(sub, 36686, MF_BYCOMMAND) + " " + NodeText(nodes[0]));
    std::string family, listing, projectName;
    GetProjectNameOfItem(contextNode, projectName);
    if (front) front->GetProjectData(16, projectName, "", family);
    nameListing = counts[1] == 1 && nodes.size() == 1 && family != "Vorn";
  } else if (position == 3) {
    dropCompile = true;
    nameListing = counts[1] != 0;
  }
  if (position == 3) {
    if (nameListing && front) {
      std::string listing;
      front->GetFileData(11, HandleArg(contextNode), listing);
      NameListingEntry(sub, listing);
    } else {
      ::DeleteMenu(sub, 36690, MF_BYCOMMAND);
    }
  }
  if (dropCompile) ::EnableMenuItem(sub, 36689, MF_BYCOMMAND | MF_GRAYED);
  LONG bits = 0;
  if (front) front->GetMenuStatus(bits);
  versionControlFlags = bits;
  if (!(bits & 1)) ::DeleteMenu(sub, 36723, MF_BYCOMMAND);
  if (!(bits & 4)) {
    ::DeleteMenu(sub, 36720, MF_BYCOMMAND);
    ::DeleteMenu(sub, 36721, MF_BYCOMMAND);
  }
  if (!(bits & 2)) ::DeleteMenu(sub, 36719, MF_BYCOMMAND);
  ::DeleteMenu(sub, 36689, MF_BYCOMMAND);
  if (dependencyView) ::DeleteMenu(sub, 36699, MF_BYCOMMAND);
  MendSeparators(sub);
  if (front && front->tabs && front->tabs->Docked() == -1) ::CheckMenuItem(sub, 36677, MF_BYCOMMAND | MF_CHECKED);
  ApplyKeyTexts(sub, front ? front->host.Get() : nullptr);
  return sub;
}

void CFileView::MendSeparators(HMENU menu) {
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i + 1 < count; ++i) {
    if (::GetSubMenu(menu, i) || ::GetSubMenu(menu, i + 1)) continue;
    if (::GetMenuItemID(menu, i) == ::GetMenuItemID(menu, i + 1)) {
      ::DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
      return;
    }
  }
}

void CFileView::ShowContextMenu(CPoint point, UINT originFlags) {
  CloseLabelTip();
  // The menu's commands come back through the host's routing to the
  // active docking window: the view, also when a source window was the
  // last one the mouse activated.
  MarkActiveDockWindow();
  CPoint screen = point;
  if ((originFlags & 0xF) == 1) {
    contextNode = GetFirstSelectedItem();
    screen = CPoint(0, 0);
    ClientToScreen(&screen);
  } else {
    CPoint client = point;
    ScreenToClient(&client);
    UINT where = 0;
    HTREEITEM hit = HitTest(client, &where);
    contextNode = hit && (where & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMINDENT)) ? hit : HTREEITEM();
    // A right click on a node outside the selection selects it alone, so
    // that the menu's commands act on what was clicked.
    if (contextNode && !IsSelected(contextNode)) {
      ClearSelection();
      SelectItem(contextNode);
      Invalidate();
    }
  }
  HMENU menu = ResourceModule() ? ::LoadMenuA(ResourceModule(), MAKEINTRESOURCEA(kContextMenu)) : HMENU();
  if (!menu) return;
  if (HMENU sub = BuildContextMenu(menu, originFlags))
    ::TrackPopupMenu(sub, TPM_RIGHTBUTTON, screen.x, screen.y, 0, MenuOwner(this), nullptr);
  ::DestroyMenu(menu);
}

// ---- deleting

void CFileView::DeleteSelection() {
  if (!front) return;
  CPrjSvc& f = *front;
  const std::vector<HTREEITEM> nodes = SelectedNodes();
  if (nodes.empty() || !CanDeleteSelection()) return;
  UINT question = 0;
  switch (NodeKind(nodes[0])) {
    case kNodeProject:
      question = 4456;
      break;
    case kNodeFolder:
      question = 4454;
      break;
    case kNodeLinkProject:
      question = 4455;
      break;
    default:
      question = IsFileKind(NodeKind(nodes[0])) ? 4453 : 0;
      break;
  }
  if (!question) {
    ::MessageBeep(0);
    SetFocus();
    return;
  }
  if (f.ShowMessage(GetSafeHwnd(), question, 0, kMbYesNoExclamation) != kYes) {
    SetFocus();
    return;
  }
  CWaitCursor wait;
  std::map<std::string, std::vector<LONG>> fileGroups;
  std::vector<HTREEITEM> done;
  for (HTREEITEM node : nodes) {
    const int kind = NodeKind(node);
    std::string projectName;
    GetProjectNameOfItem(node, projectName);
    if (kind == kNodeProject) {
      f.DeleteItems({HandleArg(node)});
      f.RemoveProjectFile(projectName);
      f.suppressRefresh = 1;
      f.DeleteProjectList();
      f.LoadProjectList();
      f.suppressRefresh = 0;
    } else if (kind == kNodeFolder) {
      f.DeleteItems({HandleArg(node)});
    } else if (IsFileKind(kind)) {
      HTREEITEM parent = GetParentItem(node);
      const std::string parentText = parent && NodeKind(parent) != kNodeProject ? NodeText(parent) : std::string();
      fileGroups[parentText + "-" + projectName].push_back(HandleArg(node));
    } else if (kind == kNodeLinkProject) {
      f.RemoveLinkProject(projectName, NodeText(node));
    }
    done.push_back(node);
    SetFocus();
  }
  for (const auto& group : fileGroups) f.DeleteItems(group.second);
  const std::vector<HTREEITEM> all = AllItems();
  for (HTREEITEM node : done)
    if (std::find(all.begin(), all.end(), node) != all.end()) DeleteItem(node);
  f.PutProjectData(kResetLinkerFile, "", "", "");
  SetFocus();
  f.ShowDependencyView(static_cast<LONG>(CPrjSvc::BuilderValue("DependencyView", 0)));
  f.RenewWatches();
}

// ---- project-data commands and new files

void CFileView::RunProjectDataCommands(LONG firstCode, LONG secondCode) {
  if (!front) return;
  CPrjSvc& f = *front;
  if (SelectionContainsSource()) {
    const std::string text = LoadText(4513);
    if (::MessageBoxA(GetSafeHwnd(), text.c_str(), nullptr, MB_OKCANCEL | MB_DEFBUTTON2) != IDOK) return;
  }
  timerEnabled = 0;
  for (HTREEITEM node : SelectedNodes()) {
    std::string projectName;
    GetProjectNameOfItem(node, projectName);
    switch (NodeKind(node)) {
      case kNodeProject:
        f.PutProjectData(firstCode, projectName, "", "");
        break;
      case kNodeFolder:
        f.PutProjectData(firstCode, projectName, "", NodeText(node));
        break;
      case kNodeDependencyGroup:
        f.PutProjectData(secondCode, projectName, "", "");
        break;
      default:
        break;
    }
  }
  if (f.project) f.project->DrawFileViewEx(HandleArg(GetSafeHwnd()));
  LONG bits = 0;
  f.GetMenuStatus(bits);
  versionControlFlags = bits;
  SetActiveProject(f.activeProject);
  timerEnabled = 1;
}

void CFileView::NewFileInProject() {
  if (!front) return;
  CPrjSvc& f = *front;
  newFileFlag = 1;
  std::string projectName, family;
  GetProjectNameOfItem(contextNode, projectName);
  f.GetProjectData(16, projectName, "", family);
  VARIANT names;
  VariantInit(&names);
  LONG count = 0;
  int index = -1;
  if (f.hostWorkspace && f.hostWorkspace->GetProjectNames(&names, &count) == S_OK && (names.vt & VT_ARRAY)) {
    const std::vector<std::string> list = zo::BstrArrayTexts(names.parray);
    for (size_t i = 0; i < list.size() && index < 0; ++i)
      if (EqualNoCase(list[i], family)) index = static_cast<int>(i);
  }
  VariantClear(&names);
  if (index >= 0 && f.host) {
    CComBSTR name("FileNewDialogInProject");
    LONG functionId = 0;
    CComVariant answer;
    if (f.host->GetFunctionIdByName(name.m_str, &functionId, &answer) == S_OK && answer.vt == VT_UI4 &&
        answer.ulVal == 0) {
      VARIANT arguments;
      VariantInit(&arguments);
      arguments.vt = VT_ARRAY | VT_UI4;
      arguments.parray = SafeArrayCreateVector(VT_UI4, 0, 3);
      const ULONG values[3] = {4, 0, static_cast<ULONG>(index)};
      for (LONG i = 0; i < 3; ++i) SafeArrayPutElement(arguments.parray, &i, const_cast<ULONG*>(&values[i]));
      CComVariant value, result;
      f.host->CallFunction(functionId, arguments, &value, &result);
      VariantClear(&arguments);
    }
  }
  newFileFlag = 0;
}

void CFileView::OpenOutputs(UINT id) {
  if (!front || !front->host) return;
  CPrjSvc& f = *front;
  std::vector<std::string> paths;
  if (id == 36694) {
    std::string projectName, file;
    if (GetProjectNameOfItem(contextNode, projectName) && f.GetProjectData(122, projectName, f.activeTarget, file))
      paths.push_back(file);
  } else {
    for (HTREEITEM node : SelectedNodes()) {
      const int kind = NodeKind(node);
      std::string path;
      if (id == 36688 && (kind == kNodeCSource || kind == kNodeExcluded)) {
        f.GetFileData(3, HandleArg(node), path);
      } else if (id == 36690 && (IsFileKind(kind) || kind == kNodeDependency)) {
        f.GetFileData(11, HandleArg(node), path);
      }
      paths.push_back(path);
    }
  }
  f.treeIdle = 0;
  openMode = 1;
  for (const auto& path : paths) {
    if (!FileExists(path)) continue;
    CComBSTR text(path);
    LONG result = 0;
    f.host->OpenFile(text.m_str, 1, &result);
  }
  openMode = 0;
  f.treeIdle = 1;
}

}  // namespace treedesk
