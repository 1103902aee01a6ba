// SECWorkspaceManagerEx: workspace commands, recent list, layout tree.

#include "toolkit/workspace.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "mfc/app.h"
#include "mfc/dockcontext.h"
#include "shell/commdlg.h"
#include "toolkit/mdiframe.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "win/registry.h"

IMPLEMENT_DYNCREATE(SECWorkspaceManagerEx, CCmdTarget)

BEGIN_MESSAGE_MAP(SECWorkspaceManagerEx, CCmdTarget)
ON_COMMAND(ID_WORKSPACE_OPEN, OnOpenWorkspace)
ON_COMMAND_RANGE(ID_WORKSPACE_MRU_FIRST, ID_WORKSPACE_MRU_LAST, OnWorkspaceMRU)
ON_UPDATE_COMMAND_UI_RANGE(ID_WORKSPACE_MRU_FIRST, ID_WORKSPACE_MRU_LAST, OnUpdateWorkspaceMRU)
END_MESSAGE_MAP()

namespace {

constexpr int kMaxRecent = 16;

// Whether a document of the application's templates is still open.
bool IsOpenDocument(CDocument* doc) {
  CWinApp* app = AfxGetApp();
  if (!app || !doc) return false;
  for (POSITION t = app->GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* docTemplate = app->GetNextDocTemplate(t);
    for (POSITION d = docTemplate ? docTemplate->GetFirstDocPosition() : nullptr; d;)
      if (docTemplate->GetNextDoc(d) == doc) return true;
  }
  return false;
}

}  // namespace

SECWorkspaceManagerEx::SECWorkspaceManagerEx() = default;

SECWorkspaceManagerEx::~SECWorkspaceManagerEx() = default;

BOOL SECWorkspaceManagerEx::Initialize(CFrameWnd* pFrame, LPCSTR lpszRegBase, BOOL bRegistryMode) {
  m_pFrame = pFrame;
  m_strRegBase = lpszRegBase ? lpszRegBase : "";
  m_bRegistryMode = bRegistryMode;
  LoadRecentList();
  return TRUE;
}

BOOL SECWorkspaceManagerEx::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  BOOL handled = CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  if (handled && nCode == CN_COMMAND && !pHandlerInfo) m_bCmdHandled = TRUE;
  return handled;
}

CString SECWorkspaceManagerEx::GetRecentListName() const { return "Workspace List"; }

CString SECWorkspaceManagerEx::GetRecentListKey() const {
  CString base = m_strRegBase;
  CWinApp* app = AfxGetApp();
  if (m_bRegistryMode && app && app->m_pszRegistryKey) {
    base = "Software\\";
    base += app->m_pszRegistryKey;
    base += "\\";
    base += app->m_pszProfileName ? app->m_pszProfileName : (app->m_pszAppName ? app->m_pszAppName : "");
  }
  CString key = base;
  if (!key.IsEmpty()) key += "\\";
  key += GetRecentListName();
  return key;
}

BOOL SECWorkspaceManagerEx::LoadRecentList() {
  m_recentList.clear();
  HKEY key;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, GetRecentListKey(), 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
  for (int i = 1; i <= m_nRecentSize; ++i) {
    std::string name = "File" + std::to_string(i);
    char value[1024] = {};
    DWORD size = sizeof value - 1, type = 0;
    if (::RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(value), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ || !value[0])
      continue;
    m_recentList.emplace_back(value);
  }
  ::RegCloseKey(key);
  return TRUE;
}

BOOL SECWorkspaceManagerEx::SaveRecentList() {
  HKEY key;
  if (::RegCreateKeyA(HKEY_CURRENT_USER, GetRecentListKey(), &key) != ERROR_SUCCESS) return FALSE;
  for (int i = 1; i <= kMaxRecent; ++i) {
    std::string name = "File" + std::to_string(i);
    if (i <= static_cast<int>(m_recentList.size())) {
      const CString& v = m_recentList[static_cast<size_t>(i - 1)];
      ::RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(v)),
                       static_cast<DWORD>(v.GetLength() + 1));
    } else {
      ::RegDeleteValueA(key, name.c_str());
    }
  }
  ::RegCloseKey(key);
  return TRUE;
}

void SECWorkspaceManagerEx::AddToRecentList(LPCSTR lpszPath) {
  if (!lpszPath || !*lpszPath) return;
  CString path = lpszPath;
  m_recentList.erase(std::remove_if(m_recentList.begin(), m_recentList.end(),
                                    [&](const CString& e) { return zw::PathEqualNoCase(e.str(), path.str()); }),
                     m_recentList.end());
  m_recentList.insert(m_recentList.begin(), path);
  if (static_cast<int>(m_recentList.size()) > m_nRecentSize) m_recentList.resize(static_cast<size_t>(m_nRecentSize));
  SaveRecentList();
}

void SECWorkspaceManagerEx::RemoveFromRecentList(LPCSTR lpszPath) {
  if (!lpszPath) return;
  CString path = lpszPath;
  size_t before = m_recentList.size();
  m_recentList.erase(std::remove_if(m_recentList.begin(), m_recentList.end(),
                                    [&](const CString& e) { return zw::PathEqualNoCase(e.str(), path.str()); }),
                     m_recentList.end());
  if (m_recentList.size() != before) SaveRecentList();
}

void SECWorkspaceManagerEx::SetRecentListSize(int nSize) {
  m_nRecentSize = std::clamp(nSize, 0, kMaxRecent);
  if (static_cast<int>(m_recentList.size()) > m_nRecentSize) m_recentList.resize(static_cast<size_t>(m_nRecentSize));
}

BOOL SECWorkspaceManagerEx::PromptWorkspaceFile(BOOL bSave, CString& strPath) {
  char file[MAX_PATH] = {};
  std::strncpy(file, strPath, sizeof file - 1);
  std::string filter = "Workspace (*." + std::string(static_cast<LPCSTR>(m_strDefExt)) + ")";
  filter.push_back('\0');
  filter += "*." + std::string(static_cast<LPCSTR>(m_strDefExt));
  filter.push_back('\0');
  filter.push_back('\0');
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = m_pFrame ? m_pFrame->GetSafeHwnd() : zui::QuestionOwner();
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strDefExt);
  ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | (bSave ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  if (!(bSave ? ::GetSaveFileNameA(&ofn) : ::GetOpenFileNameA(&ofn))) return FALSE;
  strPath = file;
  return TRUE;
}

BOOL SECWorkspaceManagerEx::OpenWorkspace(LPCSTR lpszPath) {
  CString path = lpszPath ? lpszPath : "";
  if (path.IsEmpty() && !PromptWorkspaceFile(FALSE, path)) return FALSE;
  if (::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
    OnWorkspaceOpenFailed(path);
    return FALSE;
  }
  m_strWorkspacePath = path;
  AddToRecentList(path);
  return TRUE;
}

BOOL SECWorkspaceManagerEx::SaveWorkspace(LPCSTR lpszPath) {
  CString path = lpszPath && *lpszPath ? CString(lpszPath) : m_strWorkspacePath;
  if (path.IsEmpty() && !PromptWorkspaceFile(TRUE, path)) return FALSE;
  m_strWorkspacePath = path;
  return TRUE;
}

BOOL SECWorkspaceManagerEx::CloseWorkspace() {
  m_strWorkspacePath.Empty();
  return TRUE;
}

void SECWorkspaceManagerEx::OnWorkspaceOpenFailed(LPCSTR lpszPath) { RemoveFromRecentList(lpszPath); }

void SECWorkspaceManagerEx::OnOpenWorkspace() { OpenWorkspace(""); }

void SECWorkspaceManagerEx::OnWorkspaceMRU(UINT nID) {
  size_t index = nID - ID_WORKSPACE_MRU_FIRST;
  if (index >= m_recentList.size()) return;
  CString path = m_recentList[index];
  OpenWorkspace(path);
}

void SECWorkspaceManagerEx::OnUpdateWorkspaceMRU(CCmdUI* pCmdUI) {
  size_t index = pCmdUI->m_nID - ID_WORKSPACE_MRU_FIRST;
  pCmdUI->Enable(index < m_recentList.size());
}

// ---------------------------------------------------------------------------
// Layout tree

void SECWorkspaceManagerEx::WriteFrameState(SECPersistentTreeNode* pRoot) {
  if (!pRoot || !m_pFrame || !m_pFrame->m_hWnd) return;
  SECPersistentTreeNode* node = pRoot->AddChild("MainFrame");
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof wp;
  if (m_pFrame->GetWindowPlacement(&wp)) node->SetBinaryValue("WindowPlacement", &wp, sizeof wp);
}

BOOL SECWorkspaceManagerEx::ReadFrameState(SECPersistentTreeNode* pRoot) {
  SECPersistentTreeNode* node = pRoot ? pRoot->FindChild("MainFrame") : nullptr;
  if (!node || !m_pFrame || !m_pFrame->m_hWnd) return FALSE;
  std::vector<BYTE> data;
  if (node->GetBinaryValue("WindowPlacement", data) && data.size() == sizeof(WINDOWPLACEMENT)) {
    WINDOWPLACEMENT wp;
    std::memcpy(&wp, data.data(), sizeof wp);
    wp.length = sizeof wp;
    m_pFrame->SetWindowPlacement(&wp);
  }
  return TRUE;
}

void SECWorkspaceManagerEx::WriteDockState(SECPersistentTreeNode* pRoot) {
  if (!pRoot || !m_pFrame) return;
  SECPersistentTreeNode* dock = pRoot->AddChild("DockState");
  std::vector<CDockBar*> dockBars;
  POSITION pos = m_pFrame->m_listControlBars.GetHeadPosition();
  while (pos) {
    auto* bar = static_cast<CControlBar*>(m_pFrame->m_listControlBars.GetNext(pos));
    if (bar->IsDockBar()) dockBars.push_back(static_cast<CDockBar*>(bar));
    // Floating bars: their frames' dock bars, once each.
    if (bar->IsFloating() && std::find(dockBars.begin(), dockBars.end(), bar->m_pDockBar) == dockBars.end())
      dockBars.push_back(bar->m_pDockBar);
  }
  int n = 0;
  for (CDockBar* d : dockBars) {
    if (!d->m_hWnd) continue;
    SECPersistentTreeNode* node = dock->AddChild(("Bar-" + std::to_string(n++)).c_str());
    node->SetIntValue("BarID", d->GetDlgCtrlID());
    int count = 0;
    for (size_t r = 0; r < d->m_rows.size(); ++r) {
      for (CControlBar* b : d->m_rows[r]) {
        if (!b->m_hWnd) continue;
        std::string i = std::to_string(count++);
        node->SetIntValue(("ID" + i).c_str(), b->GetDlgCtrlID());
        node->SetIntValue(("Row" + i).c_str(), static_cast<int>(r));
        node->SetIntValue(("Visible" + i).c_str(), (b->GetStyle() & WS_VISIBLE) ? 1 : 0);
        // A docking bar's depth, as its splitter left it, and its share of the row.
        if (!d->m_bFloating && b->IsKindOf(RUNTIME_CLASS(SECControlBar))) {
          auto* sec = static_cast<SECControlBar*>(b);
          node->SetIntValue(("Depth" + i).c_str(), sec->GetDockDepth());
          node->SetIntValue(("Share" + i).c_str(), static_cast<int>(sec->m_fPctWidth * 1000.0f + 0.5f));
        }
        // A floating bar's place to dock back to.
        if (d->m_bFloating && b->m_pDockContext && b->m_pDockContext->m_mruDock.dockBarID) {
          const zmfc::BarPlace& back = b->m_pDockContext->m_mruDock;
          node->SetIntValue(("DockBar" + i).c_str(), static_cast<int>(back.dockBarID));
          node->SetIntValue(("DockRow" + i).c_str(), back.row);
          node->SetIntValue(("DockCol" + i).c_str(), back.col);
          node->SetIntValue(("DockNewRow" + i).c_str(), back.newRow ? 1 : 0);
        }
      }
    }
    node->SetIntValue("Bars", count);
    if (d->m_bFloating) {
      CRect rc;
      if (CWnd* mini = d->GetParent()) mini->GetWindowRect(&rc);
      node->SetIntValue("X", rc.left);
      node->SetIntValue("Y", rc.top);
      node->SetIntValue("CX", rc.Width());
      node->SetIntValue("CY", rc.Height());
    }
  }
  dock->SetIntValue("Bars", n);

  // Bars living as MDI children.
  SECPersistentTreeNode* mdi = nullptr;
  int m = 0;
  pos = m_pFrame->m_listControlBars.GetHeadPosition();
  while (pos) {
    auto* bar = static_cast<CControlBar*>(m_pFrame->m_listControlBars.GetNext(pos));
    if (!bar->m_hWnd || !bar->IsKindOf(RUNTIME_CLASS(SECControlBar))) continue;
    SECControlBarMDIChildWnd* child = static_cast<SECControlBar*>(bar)->GetMDIChildFrame();
    if (!child || !child->m_hWnd) continue;
    if (!mdi) mdi = dock->AddChild("MDIChildBars");
    std::string i = std::to_string(m++);
    mdi->SetIntValue(("ID" + i).c_str(), bar->GetDlgCtrlID());
    mdi->SetIntValue(("Visible" + i).c_str(), (bar->GetStyle() & WS_VISIBLE) ? 1 : 0);
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    if (child->GetWindowPlacement(&wp)) mdi->SetBinaryValue(("Placement" + i).c_str(), &wp, sizeof wp);
  }
  if (mdi) mdi->SetIntValue("Bars", m);
}

BOOL SECWorkspaceManagerEx::ReadDockState(SECPersistentTreeNode* pRoot) {
  SECPersistentTreeNode* dock = pRoot ? pRoot->FindChild("DockState") : nullptr;
  if (!dock || !m_pFrame || !m_pFrame->m_hWnd) return FALSE;
  // A layout is whole: the docking bars it does not name are hidden (the
  // debugger's windows leave with the debug layout).
  std::vector<CControlBar*> named;
  auto name = [&](SECPersistentTreeNode* node) {
    int bars = 0;
    if (node) node->GetIntValue("Bars", bars);
    for (int k = 0; k < bars; ++k) {
      int id = 0;
      if (node->GetIntValue(("ID" + std::to_string(k)).c_str(), id))
        if (CControlBar* bar = m_pFrame->GetControlBar(static_cast<UINT>(id)); bar && !bar->IsDockBar())
          named.push_back(bar);
    }
  };
  for (int i = 0; i < dock->GetChildCount(); ++i) name(dock->GetChildAt(i));
  std::vector<CControlBar*> unnamed;
  POSITION at = m_pFrame->m_listControlBars.GetHeadPosition();
  while (at) {
    auto* bar = static_cast<CControlBar*>(m_pFrame->m_listControlBars.GetNext(at));
    if (bar->m_hWnd && bar->IsKindOf(RUNTIME_CLASS(SECControlBar)) &&
        std::find(named.begin(), named.end(), bar) == named.end())
      unnamed.push_back(bar);
  }
  // A layout that names none (damaged, or of no docking bar at all) hides none.
  if (!named.empty())
    for (CControlBar* bar : unnamed) m_pFrame->ShowControlBar(bar, FALSE, FALSE);
  // A bar named twice (a damaged layout) takes its first place only.
  std::vector<CControlBar*> placed;
  for (int i = 0; i < dock->GetChildCount(); ++i) {
    SECPersistentTreeNode* node = dock->GetChildAt(i);
    int barId = 0, bars = 0;
    if (!node->GetIntValue("BarID", barId) || !node->GetIntValue("Bars", bars) || bars <= 0) continue;
    int x = 0, y = 0, cx = 0, cy = 0;
    node->GetIntValue("X", x);
    node->GetIntValue("Y", y);
    node->GetIntValue("CX", cx);
    node->GetIntValue("CY", cy);
    // The saved rows of a side, in order; bars of one row share it again.
    std::map<int, std::vector<CControlBar*>> rows;
    for (int k = 0; k < bars; ++k) {
      std::string s = std::to_string(k);
      int id = 0, visible = 1, row = k;
      if (!node->GetIntValue(("ID" + s).c_str(), id)) continue;
      node->GetIntValue(("Row" + s).c_str(), row);
      node->GetIntValue(("Visible" + s).c_str(), visible);
      CControlBar* bar = m_pFrame->GetControlBar(static_cast<UINT>(id));
      // A dock bar's own id (a damaged layout) names no bar to place.
      if (!bar || bar->IsDockBar() || std::find(placed.begin(), placed.end(), bar) != placed.end()) continue;
      placed.push_back(bar);
      if (bar->IsKindOf(RUNTIME_CLASS(SECControlBar))) {
        auto* sec = static_cast<SECControlBar*>(bar);
        const BOOL horz = barId == AFX_IDW_DOCKBAR_TOP || barId == AFX_IDW_DOCKBAR_BOTTOM;
        int depth = 0, share = 0;
        // A depth that is missing, not positive or past the frame comes back usable.
        if (barId >= AFX_IDW_DOCKBAR_TOP && barId <= AFX_IDW_DOCKBAR_BOTTOM &&
            node->GetIntValue(("Depth" + s).c_str(), depth))
          sec->SetDepthFor(horz, zmfc::UsableDepth(m_pFrame, static_cast<UINT>(barId), depth, sec->GetDepthFor(horz)));
        if (node->GetIntValue(("Share" + s).c_str(), share) && share > 0 && share <= 100000)
          sec->m_fPctWidth = static_cast<float>(share) / 1000.0f;
      }
      if (barId == AFX_IDW_DOCKBAR_FLOAT) {
        const CRect place = zmfc::UsableFloatRect(CRect(x, y, x + cx, y + cy), zmfc::FloatFrameSize(bar));
        m_pFrame->FloatControlBar(bar, place.TopLeft());
        if (CWnd* mini = bar->IsFloating() ? bar->m_pDockBar->GetParent() : nullptr)
          mini->SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(),
                             SWP_NOZORDER | SWP_NOACTIVATE);
        int back = 0;
        if (bar->m_pDockContext && node->GetIntValue(("DockBar" + s).c_str(), back) && back >= AFX_IDW_DOCKBAR_TOP &&
            back <= AFX_IDW_DOCKBAR_BOTTOM) {
          zmfc::BarPlace& mru = bar->m_pDockContext->m_mruDock;
          int newRow = 0;
          mru.dockBarID = static_cast<UINT>(back);
          node->GetIntValue(("DockRow" + s).c_str(), mru.row);
          node->GetIntValue(("DockCol" + s).c_str(), mru.col);
          node->GetIntValue(("DockNewRow" + s).c_str(), newRow);
          mru.newRow = newRow != 0;
        }
      } else if (barId >= AFX_IDW_DOCKBAR_TOP && barId <= AFX_IDW_DOCKBAR_BOTTOM) {
        m_pFrame->DockControlBar(bar, static_cast<UINT>(barId));
        rows[row].push_back(bar);
      }
      m_pFrame->ShowControlBar(bar, visible ? TRUE : FALSE, FALSE);
    }
    CDockBar* side = rows.empty() ? nullptr : m_pFrame->GetDockBar(static_cast<UINT>(barId));
    if (side) {
      // The bars docked here came in as rows of their own: put them back
      // into their saved rows, ahead of the side's other rows.
      std::vector<std::vector<CControlBar*>> kept;
      for (auto& r : side->m_rows) {
        std::vector<CControlBar*> others;
        for (CControlBar* b : r) {
          bool restored = false;
          for (const auto& [n, list] : rows)
            restored = restored || std::find(list.begin(), list.end(), b) != list.end();
          if (!restored) others.push_back(b);
        }
        if (!others.empty()) kept.push_back(others);
      }
      side->m_rows.clear();
      for (auto& [n, list] : rows) side->m_rows.push_back(list);
      for (auto& r : kept) side->m_rows.push_back(r);
    }
  }
  m_pFrame->RecalcLayout();
  SECPersistentTreeNode* mdi = dock->FindChild("MDIChildBars");
  int bars = 0;
  if (mdi && mdi->GetIntValue("Bars", bars) && m_pFrame->IsKindOf(RUNTIME_CLASS(SECMDIFrameWnd))) {
    auto* frame = static_cast<SECMDIFrameWnd*>(m_pFrame);
    for (int k = 0; k < bars; ++k) {
      std::string s = std::to_string(k);
      int id = 0, visible = 1;
      if (!mdi->GetIntValue(("ID" + s).c_str(), id)) continue;
      mdi->GetIntValue(("Visible" + s).c_str(), visible);
      CControlBar* bar = frame->GetControlBar(static_cast<UINT>(id));
      if (!bar || !bar->IsKindOf(RUNTIME_CLASS(SECControlBar))) continue;
      if (!frame->FloatControlBarInMDIChild(bar, CPoint(0, 0))) continue;
      SECControlBarMDIChildWnd* child = static_cast<SECControlBar*>(bar)->GetMDIChildFrame();
      std::vector<BYTE> data;
      if (child && mdi->GetBinaryValue(("Placement" + s).c_str(), data) && data.size() == sizeof(WINDOWPLACEMENT)) {
        WINDOWPLACEMENT wp;
        std::memcpy(&wp, data.data(), sizeof wp);
        wp.length = sizeof wp;
        child->SetWindowPlacement(&wp);
      }
      frame->ShowControlBar(bar, visible ? TRUE : FALSE, FALSE);
    }
  }
  return TRUE;
}

BOOL SECWorkspaceManagerEx::AcceptChildFrame(CFrameWnd*) { return TRUE; }

void SECWorkspaceManagerEx::WriteChildFrames(SECPersistentTreeNode* pRoot) {
  if (!pRoot || !m_pFrame || !m_pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) return;
  auto* mdi = static_cast<CMDIFrameWnd*>(m_pFrame);
  if (!mdi->m_hWndMDIClient) return;
  SECPersistentTreeNode* frames = pRoot->AddChild("Frames");
  CFrameWnd* active = mdi->MDIGetActive();
  int index = 0;
  for (HWND h = ::GetWindow(mdi->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    CWnd* w = CWnd::FromHandlePermanent(h);
    if (!w || !w->IsKindOf(RUNTIME_CLASS(CFrameWnd)) || w->IsKindOf(RUNTIME_CLASS(SECControlBarMDIChildWnd))) continue;
    auto* frame = static_cast<CFrameWnd*>(w);
    if (!AcceptChildFrame(frame)) continue;
    SaveChildFrame(frame->GetActiveDocument(), frame, active, frames, index++);
  }
}

BOOL SECWorkspaceManagerEx::SaveChildFrame(CDocument* pDoc, CFrameWnd* pFrame, CFrameWnd* pActiveFrame,
                                           SECPersistentTreeNode* pParent, int nIndex) {
  if (!pDoc || !pParent || pDoc->GetPathName().IsEmpty()) return FALSE;
  SECPersistentTreeNode* node = pParent->AddChild(("ViewFrame-" + std::to_string(nIndex)).c_str());
  node->SetStringValue("DocPathName", pDoc->GetPathName());
  node->SetIntValue("IsActiveChildFrame", pFrame == pActiveFrame ? 1 : 0);
  return TRUE;
}

BOOL SECWorkspaceManagerEx::LoadChildFrames(SECPersistentTreeNode* pRoot) {
  m_pActiveRestored = nullptr;
  SECPersistentTreeNode* frames = pRoot ? pRoot->FindChild("Frames") : nullptr;
  if (!frames) return TRUE;
  // A document named by an earlier entry (same file, same template) gets
  // a further frame once each of its frames is one this restore placed:
  // two windows on one file come back as two, and windows open before
  // the restore are taken first.
  struct Opened {
    CString path, templateName;
    CDocument* doc;
  };
  std::vector<Opened> opened;
  std::vector<CFrameWnd*> placed;
  const auto earlier = [&](const CString& path, const CString& templateName) -> CDocument* {
    if (path.IsEmpty()) return nullptr;
    for (const Opened& o : opened) {
      if (o.path.CompareNoCase(path) != 0 || o.templateName != templateName || !IsOpenDocument(o.doc)) continue;
      for (POSITION pos = o.doc->GetFirstViewPosition(); pos;) {
        CView* view = o.doc->GetNextView(pos);
        CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
        if (frame && std::find(placed.begin(), placed.end(), frame) == placed.end()) return nullptr;
      }
      return o.doc;
    }
    return nullptr;
  };
  // The frames were written from the front one back: restored from the
  // back one forward, each above those before it, they keep their order.
  for (int i = frames->GetChildCount() - 1; i >= 0; --i) {
    SECPersistentTreeNode* node = frames->GetChildAt(i);
    CString path, templateName;
    if (node) {
      node->GetStringValue("DocPathName", path);
      node->GetStringValue("DocTemplateName", templateName);
    }
    CDocument* doc = earlier(path, templateName);
    CFrameWnd* frame = nullptr;
    CFrameWnd* active = nullptr;
    if (LoadChildFrame(node, doc, frame, active) && doc) {
      if (frame) placed.push_back(frame);
      if (!path.IsEmpty()) opened.push_back({path, templateName, doc});
    }
    if (active) m_pActiveRestored = active;
  }
  return TRUE;
}

BOOL SECWorkspaceManagerEx::LoadChildFrame(SECPersistentTreeNode* pNode, CDocument*& pDoc, CFrameWnd*& pFrame,
                                           CFrameWnd*& pActiveFrame) {
  CString path;
  if (!pNode || !pNode->GetStringValue("DocPathName", path) || path.IsEmpty()) return FALSE;
  CWinApp* app = AfxGetApp();
  pDoc = app ? app->OpenDocumentFile(path) : nullptr;
  if (!pDoc) return FALSE;
  POSITION pos = pDoc->GetFirstViewPosition();
  CView* view = pos ? pDoc->GetNextView(pos) : nullptr;
  pFrame = view ? view->GetParentFrame() : nullptr;
  if (!pFrame) return FALSE;
  int active = 0;
  if (pNode->GetIntValue("IsActiveChildFrame", active) && active) pActiveFrame = pFrame;
  return TRUE;
}

CDocument* SECWorkspaceManagerEx::RestoreDocument(SECPersistentTreeNode*) { return nullptr; }

CFrameWnd* SECWorkspaceManagerEx::CreateFrameForDocument(CDocument* pDoc) {
  if (!pDoc || !pDoc->GetDocTemplate()) return nullptr;
  CFrameWnd* frame = pDoc->GetDocTemplate()->CreateNewFrame(pDoc, nullptr);
  return frame;
}

void SECWorkspaceManagerEx::RestoreViewState(SECPersistentTreeNode*, CDocument*, CFrameWnd*) {}

void SECWorkspaceManagerEx::ActivateSavedFrame(CFrameWnd* pFrame) {
  if (pFrame && pFrame->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) static_cast<CMDIChildWnd*>(pFrame)->MDIActivate();
}

void SECWorkspaceManagerEx::FinishRestore(SECPersistentTreeNode*, LPCSTR) {
  if (m_pFrame && m_pFrame->m_hWnd) m_pFrame->RecalcLayout();
}
