/*
 * Runs the host's main window: it builds the tool bars and status bar, routes commands, and passes
 * window events on to the add-ins. Commands go to an add-in owner first, then to the active
 * docking bar or MDI child, then to the frame's own message map. Events such as combo box changes,
 * copied data and power changes are broadcast through the server manager. The server manager, the
 * workspace manager and the app are fetched anew where needed and may be null. OnCreate sets up
 * what the other methods use, and OnDestroy takes the add-ins down while the window still exists.
 */
#include "zelt/mainframe.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "gdi/gdi.h"
#include "mfc/doc.h"
#include "oleaut/bstr.h"
#include "oleaut/variant.h"
#include "shell/htmlhelp.h"
#include "shell/shellapi.h"
#include "toolkit/cmdlist.h"
#include "toolkit/usertool.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/input.h"
#include "ui/rect.h"
#include "ui/messages.h"
#include "ui/msgbox.h"
#include "ui/window.h"
#include "win/error.h"
#include "win/filesys.h"
#include "win/handles.h"
#include "win/kernel.h"
#include "win/profile.h"
#include "zelt/hostutil.h"
#include "zelt/menuops.h"
#include "zelt/servermgr.h"
#include "zelt/workspacemgr.h"
#include "zelt/zeltapp.h"
#include "zelthost/wspath.h"

namespace zelt {

namespace {

// The frame posts these two to itself from OnCopyData. Both lie in the range from WM_APP (0x8000)
// up, clear of the system's own messages.
constexpr UINT WM_HOST_COPYDATA = 0x8100;
constexpr UINT WM_HOST_COPYDATA_4168 = 0x8110;
constexpr UINT kPbtSuspend = 4;
constexpr UINT kPbtResume = 7;

VARIANT I4(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

VARIANT Empty() {
  VARIANT v;
  VariantInit(&v);
  return v;
}

}  // namespace

// The MDI client is subclassed with this class so that a child can be hidden before it is
// destroyed.
BEGIN_MESSAGE_MAP(CMDIClientWnd, CWnd)
ON_MESSAGE(WM_MDIDESTROY, OnMDIDestroy)
END_MESSAGE_MAP()

LRESULT CMDIClientWnd::OnMDIDestroy(WPARAM wParam, LPARAM) {
  ::ShowWindow(HWND(static_cast<DWORD>(wParam)), SW_HIDE);
  // Default hands on the message being handled, so the client still destroys the child that was
  // just hidden.
  return Default();
}

IMPLEMENT_DYNCREATE(SECControlBarMDIChildWndEx, SECControlBarMDIChildWnd)

BEGIN_MESSAGE_MAP(SECControlBarMDIChildWndEx, SECControlBarMDIChildWnd)
ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

void SECControlBarMDIChildWndEx::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
  // The base class runs first, so the focus set below is not undone by its own activation work.
  // The message goes to the child losing activation as well as to the one gaining it; only the
  // latter goes on.
  SECControlBarMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
  if (!bActivate || pActivateWnd != this) return;
  SECControlBar* bar = GetControlBar();
  if (!bar || !::IsWindow(bar->GetSafeHwnd())) return;
  // The frame must know the bar as its active docking window, because OnCmdMsg, OnCommand and
  // GetEditTarget ask for it before they look at the active MDI child.
  if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->SetActiveDockWnd(bar);
  bar->SetFocus();
}

IMPLEMENT_DYNCREATE(SECMiniDockFrameWndEx, SECMiniDockFrameWnd)

BEGIN_MESSAGE_MAP(SECMiniDockFrameWndEx, SECMiniDockFrameWnd)
ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

int SECMiniDockFrameWndEx::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  // The base class decides the activation result, which is returned unchanged; the rest only moves
  // the focus to the floating bar.
  int result = SECMiniDockFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  // The bar is the first child of the dock window with id 0xE81F. Either may be missing, and then
  // the active docking window stays as it was.
  CWnd* dock = GetDlgItem(0xE81F);
  CWnd* bar = dock ? dock->GetWindow(GW_CHILD) : nullptr;
  if (bar) {
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->SetActiveDockWnd(bar);
    bar->SetFocus();
  }
  return result;
}

// The ranges in the map are inclusive: 43044 to 43052 are nine user tools, and 59392 to 59647
// (0xE800 to 0xE8FF) are control bar ids that double as the commands to show or hide those bars.
// Handlers entered with ON_COMMAND_EX_RANGE return a BOOL, and FALSE lets the routing go on.
IMPLEMENT_DYNCREATE(CMainFrame, SECMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, SECMDIFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_INITMENU()
ON_WM_CONTEXTMENU()
ON_MESSAGE(WM_HOST_NOTIFY_NAMED, OnHostNotifyNamed)
ON_MESSAGE(WM_HOST_NOTIFY_ALL, OnHostNotifyAll)
ON_WM_COPYDATA()
ON_MESSAGE(WM_HOST_COPYDATA, OnCopyDataPosted)
ON_MESSAGE(WM_HOST_COPYDATA_4168, OnCopyData4168Posted)
ON_MESSAGE(WM_POWERBROADCAST, OnPowerBroadcast)
ON_COMMAND(57666, OnHelpContents)
ON_WM_HELPINFO()
ON_COMMAND(54036, OnOptions)
ON_COMMAND(54010, OnCustomize)
ON_COMMAND_EX_RANGE(43044, 43052, OnUserTool)
ON_UPDATE_COMMAND_UI_RANGE(43044, 43052, OnUpdateUserTool)
ON_WM_INITMENUPOPUP()
ON_COMMAND(57667, OnHelpIndex)
ON_COMMAND(54037, OnHomePage)
ON_COMMAND(54004, OnCloseActive)
ON_COMMAND(54038, OnCloseAll)
ON_UPDATE_COMMAND_UI(54004, OnUpdateHasChild)
ON_UPDATE_COMMAND_UI(54038, OnUpdateHasChild)
ON_UPDATE_COMMAND_UI_RANGE(57650, 57652, OnUpdateHasChild)
ON_COMMAND_EX_RANGE(59392, 59647, OnBarCheck)
ON_UPDATE_COMMAND_UI_RANGE(59392, 59647, OnUpdateBarCheck)
ON_UPDATE_COMMAND_UI(13341, OnUpdateProjectBox)
ON_UPDATE_COMMAND_UI(13364, OnUpdateFindBox)
ON_COMMAND(54039, OnFocusFindBox)
ON_COMMAND(54029, OnFindNext)
ON_COMMAND(54030, OnFindPrevious)
ON_UPDATE_COMMAND_UI(54029, OnUpdateFindBox)
ON_UPDATE_COMMAND_UI(54030, OnUpdateFindBox)
ON_UPDATE_COMMAND_UI(54017, OnUpdateProjectMenu)
ON_COMMAND_RANGE(54033, 54035, OnFindReplaceJump)
ON_WM_DROPFILES()
ON_UPDATE_COMMAND_UI_RANGE(54033, 54035, OnUpdateFindReplaceJump)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() {
  // The toolkit creates floating windows from these run-time classes, so the derived classes,
  // which track the active docking bar, take the place of the stock ones.
  m_pFloatingMDIChildClass = RUNTIME_CLASS(SECControlBarMDIChildWndEx);
  m_pFloatingFrameClass = RUNTIME_CLASS(SECMiniDockFrameWndEx);
  // The frame fonts: the GUI font and its bold form.
  HGDIOBJ stock = GetStockObject(DEFAULT_GUI_FONT);
  if (!stock) stock = GetStockObject(ANSI_VAR_FONT);
  LOGFONTA lf{};
  // With no stock font the structure stays zero and the system chooses a default face.
  if (stock) GetObjectA(stock, sizeof lf, &lf);
  normalFont_ = CreateFontIndirectA(&lf);
  // Both fonts come from one description; only the weight differs.
  lf.lfWeight = FW_BOLD;
  boldFont_ = CreateFontIndirectA(&lf);
  LoadSearchHistory();
}

// The frame owns both fonts. Controls such as the project box are given the handle only, so the
// fonts have to live as long as the frame.
CMainFrame::~CMainFrame() {
  FreeUserTools();
  if (normalFont_) DeleteObject(normalFont_);
  if (boldFont_) DeleteObject(boldFont_);
}

CServerManager* CMainFrame::Manager() const { return AppManager(); }

// The frame gets a window class of its own: a copy of the class the base chose, with another name
// and icon. It is registered only if the name is not yet known, so a second call finds it. The
// lookup tries the module's instance first and then a null instance, which finds the system's
// classes.
BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!SECMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
  WNDCLASSA wc{};
  if (!GetClassInfoA(AfxGetInstanceHandle(), kClassName, &wc)) {
    if (GetClassInfoA(AfxGetInstanceHandle(), cs.lpszClass, &wc) || GetClassInfoA(HINSTANCE(), cs.lpszClass, &wc)) {
      wc.lpszClassName = kClassName;
      if (CWinApp* app = AfxGetApp()) wc.hIcon = app->LoadIcon(13100);
      wc.hInstance = AfxGetInstanceHandle();
      AfxRegisterClass(&wc);
    }
  }
  // The frame title is not tied to the active document.
  cs.style &= ~static_cast<LONG>(FWS_ADDTOTITLE);
  // The name is replaced last because the lookup above still needs the base's class name in cs.
  cs.lpszClass = kClassName;
  return TRUE;
}

// Returning -1 stops the creation of the window. The order matters: the manager exists before its
// pictures, button map and default bars are entered, and docking is enabled before the default
// dock state is applied. The workspace manager and the user tools come last.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (SECMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // From here on the client's messages pass through mdiClient_; OnDestroy takes this back.
  if (!mdiClient_.SubclassWindow(m_hWndMDIClient)) return -1;
  // Tool bars: the host's button map and its two default bars.
  toolBarManager_ = std::make_unique<CMySECToolBarManager>(this);
  SetControlBarManager(toolBarManager_.get());
  toolBarManager_->LoadToolBarResource(13100, 13104);
  // The pictures of the host's own buttons, in the order of bitmaps 13100 and 13104.
  static const UINT kHostImages[] = {57600, 57601, 57603, 54001, 57635, 57634, 57637, 57643, 57644,
                                     54029, 54030, 57667, 57650, 57651, 57652, 54004, 54038};
  toolBarManager_->AddButtonBitmap(AfxGetResourceHandle(), 13100, kHostImages,
                                   static_cast<int>(sizeof kHostImages / sizeof kHostImages[0]), 13104);
  // Each entry gives the button's command id and then its control's id. The project box is command
  // 54016 with control 13341, the find box command 54033 with control 13364; notifications from
  // the find box arrive under 13364.
  buttonMap_ = {
      COMBO_BUTTON(54016, 13341, SECBTN_WND_STYLE, CBS_DROPDOWNLIST | WS_VSCROLL, 100, 70, 80),
      COMBO_BUTTON(54033, 13364, SECBTN_WND_STYLE, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 180, 70, 120),
  };
  // The map handed to the manager has to end with an empty entry. buttonMap_ is kept without one,
  // so that AddComboButton can simply append to it.
  std::vector<SECBtnMapEntry> map = buttonMap_;
  map.push_back(SECBtnMapEntry{});
  toolBarManager_->SetButtonMap(map.data());
  static const UINT kStandard[] = {57600, 57601, 57603, 54001, 0,     57635, 57634, 57637, 0,
                                   57643, 57644, 0,     54033, 54029, 54030, 0,     57667};
  // The count of 17 includes the four zeros, which stand for separators, so it must change with
  // the array. The loaded title is a temporary that lives until the end of this statement, which
  // covers the call.
  toolBarManager_->DefineDefaultToolBar(0xE800, GetZeltApp() ? GetZeltApp()->LoadString(13223).c_str() : "", 17,
                                        kStandard, CBRS_ALIGN_ANY, 0xE81B);
  static const UINT kWindowBar[] = {57650, 57651, 57652, 54004, 54038};
  toolBarManager_->DefineDefaultToolBar(0xE805, GetZeltApp() ? GetZeltApp()->LoadString(13226).c_str() : "", 5,
                                        kWindowBar, CBRS_ALIGN_ANY, 0xE81B, 0xE800);
  toolBarManager_->EnableCoolLook(TRUE, 0x300);

  // The status bar starts with set -1: the message pane and the lock
  // indicators, shown until a window restores a set of its own.
  static const UINT kFirstSet[] = {0, 0xE701, 0xE702, 0xE703};
  if (!statusBar_.CreateEx(this, 0x800, 0x50008200, 0xE801)) return -1;
  statusBar_.SetIndicatorsEx(-1, kFirstSet, 4, FALSE);
  // The message pane's idle text (the framework's idle message string).
  if (CZeltApp* app = GetZeltApp()) statusBar_.SetPaneText(-1, 0, app->LoadString(0xE001).c_str());
  EnableDocking(CBRS_ALIGN_ANY);
  toolBarManager_->SetDefaultDockState();
  // The run-time class makes the workspace manager a CMySECWorkspaceMgrEx, the type
  // WorkspaceManager casts to.
  if (!InitWorkspaceMgrEx(kWorkspaceRegistryBase, RUNTIME_CLASS(CMySECWorkspaceMgrEx), 0, 0)) return -1;
  if (CWinApp* app = AfxGetApp()) {
    // Where nothing is stored, the context menu key is off and the search dialog setting is on.
    contextmenuAccelKey_ = app->GetProfileInt("Settings", "ContextmenuAccelKey", 0) ? TRUE : FALSE;
    searchDialog_ = app->GetProfileInt("Settings", "SearchDialog", 1) ? TRUE : FALSE;
  }
  LoadUserTools();
  return 0;
}

// The handle is kept rather than an object pointer, so a bar destroyed in the meantime shows up
// here as null instead of a dangling pointer.
CWnd* CMainFrame::GetActiveDockWnd() const {
  return activeDockWnd_ && ::IsWindow(activeDockWnd_) ? CWnd::FromHandle(activeDockWnd_) : nullptr;
}

// A command that the server manager routes goes to its add-in owner and stops there. A caller that
// passes pHandlerInfo only asks who would handle the command, so the add-ins are left out. A
// routed command without an owner, or with another notification code, takes the normal way: the
// active docking bar if there is one, otherwise the active MDI child, and then the base class.
BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  CServerManager* manager = Manager();
  if (!pHandlerInfo && manager && manager->IsRoutedCommand(static_cast<LONG>(nID))) {
    zaddin::ICommand* owner = manager->FindCommandOwner(static_cast<LONG>(nID));
    if (owner && nCode == CN_UPDATE_COMMAND_UI) {
      auto* cmdUI = static_cast<CCmdUI*>(pExtra);
      LONG flags = 0;
      BSTR text = nullptr;
      zc::ComPtr<zaddin::ICommand> hold(owner);
      hold->QueryCmdUI(static_cast<LONG>(nID), &flags, &text);
      // The flags are bits and are tested one after the other. 0x03 enables the item and checks
      // it; 0 disables it and leaves check and text alone. If both 0x02 and 0x04 are set, the
      // later test wins and the item is unchecked.
      cmdUI->Enable((flags & 0x01) ? TRUE : FALSE);
      if (flags & 0x02) cmdUI->SetCheck(1);
      if (flags & 0x04) cmdUI->SetCheck(0);
      if (flags & 0x08) cmdUI->SetRadio(TRUE);
      if (flags & 0x10) cmdUI->SetRadio(FALSE);
      if (flags & 0x20) {
        std::string itemText = zo::AnsiFromBstr(text);
        std::string key = KeyText(static_cast<LONG>(nID));
        // The tab puts the key into the menu's right-hand column, as in "Build", tab, "F7".
        if (!key.empty()) itemText += "\t" + key;
        cmdUI->SetText(itemText.c_str());
      }
      // The string belongs to this method after the call and is freed even when flag 0x20 did not
      // ask for it. SysFreeString accepts null.
      SysFreeString(text);
      return TRUE;
    }
    if (owner && nCode == CN_COMMAND) {
      zc::ComPtr<zaddin::ICommand> hold(owner);
      hold->OnCommand(static_cast<LONG>(nID));
      return TRUE;
    }
  }
  if (CWnd* dock = GetActiveDockWnd()) {
    if (dock->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  } else if (CMDIChildWnd* child = MDIGetActive()) {
    if (child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  }
  return SECMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// FALSE means the message was not used up here: it skips accelerator translation and is dispatched
// to the edit field as an ordinary key. A negative GetKeyState value means that the key is held
// down, so the second test wants Ctrl alone, without Shift or Alt.
BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
  // Delete in an edit field deletes a character rather than running the
  // Delete command.
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) && pMsg->wParam == VK_DELETE && IsEditFocused())
    return FALSE;
  // Ctrl+A in a field of one line selects the field's text, not the active
  // window's.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == 'A' && ::GetKeyState(VK_CONTROL) < 0 &&
      ::GetKeyState(VK_SHIFT) >= 0 && ::GetKeyState(VK_MENU) >= 0 && IsSingleLineEditFocused())
    return FALSE;
  return SECMDIFrameWnd::PreTranslateMessage(pMsg);
}

// The table is loaded through the app on each call. The result is empty if there is no app, if
// loading fails or if the command has no key.
std::string CMainFrame::KeyText(LONG id) const {
  SECShortcutTable table;
  CZeltApp* app = GetZeltApp();
  if (!app || !app->LoadShortcuts(table)) return {};
  return std::string(table.GetKeyText(static_cast<WORD>(id)));
}

// Only items that the manager knows as add-in commands are changed. The part after the last tab is
// taken as the old key: "Run", tab, "F5" with the new key F6 becomes "Run", tab, "F6". An item
// without a tab gets one, and an item whose command has no key is left alone.
void CMainFrame::ShowAddinKeyTexts(HMENU popup) {
  CServerManager* manager = Manager();
  SECShortcutTable table;
  CZeltApp* app = GetZeltApp();
  if (!manager || !app || !app->LoadShortcuts(table)) return;
  for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
    // Submenus have no command id and are passed over; separators are caught by the id test, since
    // they usually give 0.
    if (::GetSubMenu(popup, i)) continue;
    const UINT id = ::GetMenuItemID(popup, i);
    if (id == 0 || id == 0xFFFFFFFFu || !manager->IsAddinCommand(static_cast<LONG>(id))) continue;
    const std::string key(table.GetKeyText(static_cast<WORD>(id)));
    if (key.empty()) continue;
    char buffer[1025] = {};
    ::GetMenuStringA(popup, static_cast<UINT>(i), buffer, sizeof buffer, MF_BYPOSITION);
    const std::string text = buffer;
    const std::size_t tab = text.rfind('\t');
    const std::string wanted = (tab == std::string::npos ? text : text.substr(0, tab)) + "\t" + key;
    // An item that already reads right is not written again.
    if (wanted == text) continue;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    // Only the text is replaced, so the item's id, check mark and enabled state stay as they are.
    // The call takes the text by position and reads it without changing it, which is why the const
    // can be cast away.
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<LPSTR>(wanted.c_str());
    ::SetMenuItemInfoA(popup, static_cast<UINT>(i), TRUE, &info);
  }
}

namespace {

// Gathers a separate list from all document templates, so the callers can save or ask without
// walking the templates' own lists meanwhile. The list is empty if there is no app or no document
// manager.
std::vector<CDocument*> OpenDocuments() {
  std::vector<CDocument*> docs;
  CWinApp* app = AfxGetApp();
  CDocManager* manager = app ? app->m_pDocManager : nullptr;
  if (!manager) return docs;
  for (POSITION pos = manager->GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* templ = manager->GetNextDocTemplate(pos);
    for (POSITION d = templ->GetFirstDocPosition(); d;) docs.push_back(templ->GetNextDoc(d));
  }
  return docs;
}

// Asks about every modified document ("Save changes to ...?"); FALSE on
// Cancel.  A document let go unsaved is marked unchanged so that the
// queries of the workspace and the add-ins that follow do not ask again;
// dropped receives it.
BOOL AskAboutModifiedDocuments(std::vector<CDocument*>& dropped) {
  for (CDocument* doc : OpenDocuments()) {
    if (!doc->IsModified()) continue;
    // SaveModified also returns TRUE when the user answers No. The two answers are told apart by
    // the flag: a saved document is no longer modified, a refused one still is.
    if (!doc->SaveModified()) return FALSE;
    if (doc->IsModified()) {
      doc->SetModifiedFlag(FALSE);
      dropped.push_back(doc);
    }
  }
  return TRUE;
}

// The exit was called off: the documents let go are modified again.
void MarkModifiedAgain(const std::vector<CDocument*>& dropped) {
  // A document may have been closed since it was noted, so its pointer is only compared with the
  // open ones and is used only when found among them.
  const std::vector<CDocument*> open = OpenDocuments();
  for (CDocument* doc : dropped)
    if (std::find(open.begin(), open.end(), doc) != open.end()) doc->SetModifiedFlag(TRUE);
}

}  // namespace

// The count of unanswered message boxes is taken before the first question, so that
// EndIfNobodyAnswered can tell whether one was added. Window place and search history are saved at
// once, even if the exit is then cancelled. Each early return first gives the dropped documents
// their modified flag back.
void CMainFrame::OnClose() {
  const unsigned unanswered = zui::UnansweredMessageBoxes();
  SaveWindowPlacement();
  SaveSearchHistory();
  // The documents first, each asked once; then the exit query, which
  // belongs to the host document (the workspace's question, the add-ins).
  std::vector<CDocument*> dropped;
  if (!AskAboutModifiedDocuments(dropped)) {
    MarkModifiedAgain(dropped);
    EndIfNobodyAnswered(unanswered);
    return;
  }
  CZeltApp* app = GetZeltApp();
  if (CZeltDoc* doc = app ? app->GetDocument() : nullptr)
    if (!doc->SaveModified()) {
      MarkModifiedAgain(dropped);
      EndIfNobodyAnswered(unanswered);
      return;
    }
  SECMDIFrameWnd::OnClose();
}

// Does nothing unless the app was started to exit by itself and a question went unanswered since
// the given count: 2 before and 3 now ends the program, 2 and 2 does not. The workspace is closed
// without saving before DestroyWindow, so that taking the window down need not ask again.
void CMainFrame::EndIfNobodyAnswered(unsigned unansweredBefore) {
  // Headless, nobody can answer again: a refused exit would idle for ever.
  CZeltApp* app = GetZeltApp();
  if (!app || !app->ExitAfterStart() || zui::UnansweredMessageBoxes() == unansweredBefore) return;
  std::fprintf(stderr, "The exit was cancelled by a question nobody could answer: ending without saving\n");
  std::fflush(stderr);
  app->EndUnanswered();
  if (CMySECWorkspaceMgrEx* workspace = WorkspaceManager()) workspace->CloseWithoutSaving();
  DestroyWindow();
}

void CMainFrame::OnDestroy() {
  // However the frame goes, the workspace's lock files go with it.
  if (CMySECWorkspaceMgrEx* workspace = WorkspaceManager())
    if (workspace->IsWorkspaceOpen()) workspace->DeleteLockFiles();
  // The steps run before the base class handles the message, while the frame's window is still
  // there. The client is released from its subclassing and the add-ins are removed before that
  // point. Copied blocks whose posted messages have not been handled yet are dropped.
  activeDockWnd_ = HWND();
  if (mdiClient_.GetSafeHwnd()) mdiClient_.UnsubclassWindow();
  if (CServerManager* manager = Manager()) manager->RemoveAllServers();
  pendingCopyData_.clear();
  SECMDIFrameWnd::OnDestroy();
}

void CMainFrame::OnInitMenu(CMenu* pMenu) {
  SECMDIFrameWnd::OnInitMenu(pMenu);
  // The separators are tidied after the base class has had its turn at the menu.
  if (HMENU menu = ::GetMenu(m_hWnd)) CleanMenuSeparators(menu);
}

LRESULT CMainFrame::OnHostNotifyAll(WPARAM wParam, LPARAM lParam) {
  CServerManager* manager = Manager();
  return manager ? manager->OnNotifyAllMessage(wParam, lParam) : 0;
}

// Without a manager the answer is 1, where OnHostNotifyAll answers 0.
LRESULT CMainFrame::OnHostNotifyNamed(WPARAM wParam, LPARAM lParam) {
  CServerManager* manager = Manager();
  return manager ? manager->OnNamedNotify(wParam, lParam) : 1;
}

// The sender's data is valid only while this message is being handled, so it is copied and kept
// under a running number. The number travels in a posted message, and the sender is not held up
// while the add-ins run. Empty data or a missing sender window is not passed on. The dwData value
// 0x1048 is 4168 in decimal and selects the second message.
BOOL CMainFrame::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* cds) {
  if (pWnd && cds && cds->lpData && cds->cbData > 0) {
    const BYTE* data = static_cast<const BYTE*>(cds->lpData);
    LPARAM number = nextCopyData_++;
    pendingCopyData_.emplace(number, std::vector<BYTE>(data, data + cds->cbData));
    ::PostMessageA(m_hWnd, cds->dwData == 0x1048 ? WM_HOST_COPYDATA_4168 : WM_HOST_COPYDATA,
                   static_cast<WPARAM>(pWnd->GetSafeHwnd().v), number);
  }
  return static_cast<BOOL>(Default());
}

// The block leaves the map before the add-ins are called, so each posted number is served once. A
// number that is not found, for instance after OnDestroy cleared the map, is ignored.
LRESULT CMainFrame::BroadcastCopyData(WPARAM wParam, LPARAM lParam, LONG id) {
  auto it = pendingCopyData_.find(lParam);
  if (it == pendingCopyData_.end()) return 0;
  std::vector<BYTE> block = std::move(it->second);
  pendingCopyData_.erase(it);
  // The block goes into a 32-bit value as a token that answers its address
  // and its byte count.
  std::uint32_t token = zw::TokenFromBlock(block.data(), block.size());
  if (CServerManager* manager = Manager())
    manager->NotifyAll(id, I4(static_cast<LONG>(wParam)), I4(static_cast<LONG>(token)));
  // The token and the block last only for the broadcast; an add-in that needs the bytes later has
  // to copy them.
  zw::ReleasePointerToken(token);
  return 0;
}

LRESULT CMainFrame::OnCopyDataPosted(WPARAM wParam, LPARAM lParam) {
  return BroadcastCopyData(wParam, lParam, NOTIFY_COPYDATA);
}

LRESULT CMainFrame::OnCopyData4168Posted(WPARAM wParam, LPARAM lParam) {
  return BroadcastCopyData(wParam, lParam, NOTIFY_COPYDATA_4168);
}

// Stores five numbers: the show state, then left, top, right and bottom of the normal position,
// for example "1 100 80 900 680". The normal position is the restored one even when the window is
// maximized. Five 32-bit numbers take at most 55 characters and four spaces, so they fit the
// buffer. RestoreWindowPlacement reads the same form.
void CMainFrame::SaveWindowPlacement() {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (!::GetWindowPlacement(m_hWnd, &wp)) return;
  char text[80];
  std::snprintf(text, sizeof text, "%d %d %d %d %d", static_cast<int>(wp.showCmd),
                static_cast<int>(wp.rcNormalPosition.left), static_cast<int>(wp.rcNormalPosition.top),
                static_cast<int>(wp.rcNormalPosition.right), static_cast<int>(wp.rcNormalPosition.bottom));
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString("Settings", "WindowPlacement", text);
}

namespace {

RECT WorkArea() {
  // The whole screen is the starting value and remains if the system does not fill in the work
  // area.
  RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// The frame's first place: nearly all of the work area.
RECT FirstPlace() {
  const RECT work = WorkArea();
  // One twentieth is left free on each side. A work area of 1000 by 800 at the origin gives
  // margins of 50 and 40, so a place from (50, 40) to (950, 760).
  const LONG dx = (work.right - work.left) / 20, dy = (work.bottom - work.top) / 20;
  return RECT{work.left + dx, work.top + dy, work.right - dx, work.bottom - dy};
}

// A saved place kept on the screen: one too small to use, or that shows
// too little of itself in the work area, is the first place again; the
// others are sized down to the work area and moved into it.
RECT UsablePlace(const RECT& saved) {
  const RECT work = WorkArea();
  const LONG cx = saved.right - saved.left, cy = saved.bottom - saved.top;
  RECT seen{};
  // The size is tested first, and the overlap is looked at only if IntersectRect found one. On a
  // work area 1920 wide, a window 800 wide whose left edge is at 1900 shows only 20 columns and
  // goes back to the first place.
  if (cx < 200 || cy < 150 || !::IntersectRect(&seen, &saved, &work) || seen.right - seen.left < 100 ||
      seen.bottom - seen.top < 50)
    return FirstPlace();
  const LONG w = std::min(cx, work.right - work.left), h = std::min(cy, work.bottom - work.top);
  // The size was cut to the work area above, so the upper limit of the clamp is never below the
  // lower one. A place from 1500 to 2300 in a work area from 0 to 1920 keeps its width of 800 and
  // moves to left 1120.
  const LONG left = std::clamp(saved.left, work.left, work.right - w);
  const LONG top = std::clamp(saved.top, work.top, work.bottom - h);
  return RECT{left, top, left + w, top + h};
}

}  // namespace

// FALSE means that no usable place was stored and the window was not touched.
BOOL CMainFrame::RestoreWindowPlacement() {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  CString value = app->GetProfileString("Settings", "WindowPlacement", "");
  int show = 0, left = 0, top = 0, right = 0, bottom = 0;
  char extra = 0;
  // Exactly five fields must be read. Too few numbers give a smaller count, and any text after the
  // fifth number fills extra and gives 6; trailing blanks are skipped and do no harm.
  if (std::sscanf(value, "%d %d %d %d %d %c", &show, &left, &top, &right, &bottom, &extra) != 5) return FALSE;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  wp.flags = 0;
  wp.showCmd = static_cast<UINT>(show);
  wp.ptMinPosition = POINT{0, 0};
  // A maximized window is placed with its borders just outside the screen's upper left corner. The
  // minimized position is not applied, because flags is 0.
  wp.ptMaxPosition = POINT{-::GetSystemMetrics(SM_CXBORDER), -::GetSystemMetrics(SM_CYBORDER)};
  wp.rcNormalPosition = RECT{left, top, right, bottom};
  ::SetWindowPlacement(m_hWnd, &wp);
  return TRUE;
}

// Only the normal position is corrected; the show state read from the window is handed back
// unchanged. When the place is already usable nothing is set, so the window does not move or
// redraw.
void CMainFrame::KeepPlaceOnScreen() {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (!::GetWindowPlacement(m_hWnd, &wp)) return;
  const RECT place = UsablePlace(wp.rcNormalPosition);
  const RECT& now = wp.rcNormalPosition;
  if (place.left == now.left && place.top == now.top && place.right == now.right && place.bottom == now.bottom) return;
  wp.rcNormalPosition = place;
  wp.flags = 0;
  ::SetWindowPlacement(m_hWnd, &wp);
}

void CMainFrame::PlaceFirstTime() {
  const RECT r = FirstPlace();
  // The z-order and the activation stay as they are; only place and size change.
  SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// The host's help file opened at its first topic, then the pane asked for
// (the contents or the index).
void ShowHelpPane(UINT command) {
  CZeltApp* app = GetZeltApp();
  std::string file = app ? app->HelpFilePath() : std::string();
  HtmlHelpA(HWND(), file.c_str(), HH_DISPLAY_TOPIC, 0);
  // The calling thread waits half a second between the two calls, and the frame handles no
  // messages in that time.
  Sleep(500);
  HtmlHelpA(HWND(), file.c_str(), command, 0);
}

}  // namespace

void CMainFrame::OnHelpContents() { ShowHelpPane(HH_DISPLAY_TOC); }

void CMainFrame::OnHelpIndex() { ShowHelpPane(HH_DISPLAY_INDEX); }

// The help key where no window nearer the focus answered it: the host's
// help, as Help > Contents shows it.
BOOL CMainFrame::OnHelpInfo(HELPINFO*) {
  OnHelpContents();
  return TRUE;
}

// The address comes from the ini file under the app's root folder. A missing file is reported with
// its path, an empty or unopenable address with the address itself.
void CMainFrame::OnHomePage() {
  CZeltApp* app = GetZeltApp();
  std::string ini = (app ? app->RootFolder() : std::string()) + "\\Config\\Zelt\\Zelt.ini";
  if (GetFileAttributesA(ini.c_str()) == INVALID_FILE_ATTRIBUTES) {
    ShowMessageWithText(13239, MB_OK | MB_ICONERROR, ini);
    return;
  }
  std::string page;
  // GetPrivateProfileString returns size - 1 when the value may have been cut off. With 256 bytes
  // a result of 255 therefore leads to another try with 512, and a shorter one is complete.
  for (DWORD size = 256;; size *= 2) {
    std::string buffer(size, '\0');
    DWORD got = GetPrivateProfileStringA("WEB", "HOMEPAGE", "", buffer.data(), size, ini.c_str());
    if (got < size - 1) {
      page = buffer.substr(0, got);
      break;
    }
  }
  HINSTANCE result =
      page.empty() ? HINSTANCE() : ShellExecuteA(HWND(), "open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecute reports success with a value above 32. An empty page never reaches it and leaves
  // a null result, so the browser advice is added only for a missing file association.
  if (page.empty() || static_cast<DWORD>(result) <= 32) {
    // A page nothing on this desktop can show: what to set.
    const std::string advice = static_cast<DWORD>(result) == SE_ERR_NOASSOC ? zsh::BrowserAdvice() : std::string();
    ShowMessageWithText(13255, MB_OK | MB_ICONERROR, advice.empty() ? page : page + "\n\n" + advice);
  }
}

void CMainFrame::OnCloseActive() {
  CFrameWnd* active = GetActiveFrame();
  // With no child open, GetActiveFrame returns the frame itself.
  if (!active || active == this) return;
  // A docking bar shown as an MDI child has no document to ask about: it is closed by message, and
  // the client then moves on to the next child. For the other children the document is closed,
  // which takes all of its windows along, not just the active one.
  if (active->IsKindOf(RUNTIME_CLASS(SECControlBarMDIChildWnd))) {
    active->SendMessage(WM_CLOSE, 0, 0);
    ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0);
    return;
  }
  if (CDocument* doc = active->GetActiveDocument())
    if (doc->SaveModified()) doc->OnCloseDocument();
}

void CMainFrame::OnCloseAll() {
  if (CWinApp* app = AfxGetApp())
    if (app->SaveAllModified()) app->CloseAllDocuments(FALSE);
  // Docking bars shown as MDI children are hidden.
  POSITION pos = m_listControlBars.GetHeadPosition();
  // GetNext moves the position on before the bar is hidden, so the walk does not depend on what
  // hiding does to that bar.
  while (pos) {
    auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
    auto* sec = dynamic_cast<SECControlBar*>(bar);
    if (sec && sec->IsMDIChild() && sec->IsWindowVisible()) ShowControlBar(sec, FALSE, FALSE);
  }
}

void CMainFrame::OnUpdateHasChild(CCmdUI* pCmdUI) {
  CFrameWnd* active = GetActiveFrame();
  pCmdUI->Enable(active && active != this);
}

// Bars are matched by their window title without regard to case; the first match wins and null
// means none.
SECCustomToolBar* CMainFrame::FindToolBarByName(const std::string& name) const {
  if (!toolBarManager_) return nullptr;
  for (SECCustomToolBar* bar : toolBarManager_->m_toolBars) {
    CString title;
    bar->GetWindowText(title);
    if (EqualNoCase(std::string(title), name)) return bar;
  }
  return nullptr;
}

// A missing bar is created under that name, and only such a new bar is docked here. A command
// already on the bar counts as success and is not added twice, while separators, given by id 0 or
// style bit 1, may repeat.
BOOL CMainFrame::AddToolButton(const std::string& name, LONG position, LONG style, LONG id) {
  SECCustomToolBar* bar = FindToolBarByName(name);
  bool made = false;
  if (!bar) {
    bar = toolBarManager_ ? toolBarManager_->CreateUserToolBar(name.c_str(), FALSE) : nullptr;
    if (!bar) return FALSE;
    made = true;
  }
  bool separator = id == 0 || (style & 1);
  if (!separator && bar->CommandToIndex(static_cast<UINT>(id)) >= 0) return TRUE;
  int count = bar->GetCount();
  // An index of -1 appends. On a bar with 5 buttons, position 2 inserts at index 2, while position
  // 7 or an empty bar leads to appending.
  int index = position != -1 && count > 0 && position <= count ? static_cast<int>(position) : -1;
  if (separator)
    bar->AddButton(index, 0, TBBS_SEPARATOR);
  else
    bar->AddButton(index, static_cast<UINT>(id), static_cast<UINT>(style));
  if (made) DockControlBar(bar, 0xE81B);
  RecalcLayout();
  return TRUE;
}

BOOL CMainFrame::ShowToolBarByName(const std::string& name, BOOL show) {
  SECCustomToolBar* bar = FindToolBarByName(name);
  if (!bar) return FALSE;
  bar->ShowWindow(show ? SW_SHOW : SW_HIDE);
  RecalcLayout();
  return TRUE;
}

// The same combo box can sit on several bars, each with a window of its own. The string methods
// below work on all the windows returned, which keeps the copies alike.
std::vector<HWND> CMainFrame::GetComboBoxes(UINT id) const {
  std::vector<HWND> out;
  if (!toolBarManager_) return out;
  for (SECCustomToolBar* bar : toolBarManager_->m_toolBars)
    for (int i = 0; i < bar->GetCount(); ++i)
      if (bar->GetItemID(i) == id)
        if (CWnd* wnd = bar->GetButtonWnd(i)) out.push_back(wnd->GetSafeHwnd());
  return out;
}

// The argument named width supplies the control's style, a its width and b the height of its list.
// A combo box that the map already knows counts as success and keeps its first settings.
BOOL CMainFrame::AddComboButton(LONG id, LONG style, LONG width, LONG a, LONG b) {
  if (!toolBarManager_) return FALSE;
  if (toolBarManager_->FindButtonMapEntry(static_cast<UINT>(id))) return TRUE;
  // 256 entries with the end marker.
  if (buttonMap_.size() + 1 >= 256) return FALSE;
  SECBtnMapEntry entry;
  entry.m_nType = BUTTON_CLASS_COMBO;
  entry.m_nID = static_cast<UINT>(id);
  entry.m_nStyle = static_cast<DWORD>(style);
  entry.m_nCtrlID = static_cast<UINT>(id);
  entry.m_dwCtrlStyle = static_cast<DWORD>(width);
  entry.m_dwWidth = static_cast<DWORD>(a);
  entry.m_nListHeight = static_cast<int>(b);
  // The entry joins the kept list, and the whole map is handed over again with a fresh end marker.
  buttonMap_.push_back(entry);
  std::vector<SECBtnMapEntry> map = buttonMap_;
  map.push_back(SECBtnMapEntry{});
  toolBarManager_->SetButtonMap(map.data());
  return TRUE;
}

// Only collects the button in pendingBars_; CreateSystemToolBar turns the collected bars into real
// ones. The first button for an id starts from the buttons of an existing definition, so later
// additions extend that bar instead of replacing it. Using a known pending id under another name
// is refused.
BOOL CMainFrame::AddSystemToolButton(LONG barId, const std::string& name, LONG position, LONG id) {
  CSystemToolBarItem* item = nullptr;
  for (auto& pending : pendingBars_)
    if (pending.id == static_cast<UINT>(barId)) item = &pending;
  if (item && item->name != name) return FALSE;
  if (!item) {
    CSystemToolBarItem fresh;
    fresh.id = static_cast<UINT>(barId);
    fresh.name = name;
    if (toolBarManager_)
      if (SECDefaultToolBar* def = toolBarManager_->GetDefaultToolBar(fresh.id)) fresh.buttons = def->buttons;
    pendingBars_.push_back(std::move(fresh));
    // The pointer is taken after push_back, which may move the elements.
    item = &pendingBars_.back();
  }
  // A bar shows a command once: add-ins connected again (the next Debug
  // Mode) enter their buttons over the definition their first connection
  // left.
  if (id != 0 && std::find(item->buttons.begin(), item->buttons.end(), static_cast<UINT>(id)) != item->buttons.end())
    return TRUE;
  // With three buttons, position 1 inserts before the second one; -1 or 3 appends.
  if (position >= 0 && static_cast<size_t>(position) < item->buttons.size())
    item->buttons.insert(item->buttons.begin() + position, static_cast<UINT>(id));
  else
    item->buttons.push_back(static_cast<UINT>(id));
  return TRUE;
}

// Three cases: a bar with a definition gets the new buttons, both in the definition and in its
// window if there is one; a window without a definition is left as it is; otherwise the bar is
// defined anew.
BOOL CMainFrame::CreateOneSystemToolBar(const CSystemToolBarItem& item) {
  if (!toolBarManager_) return FALSE;
  if (SECDefaultToolBar* def = toolBarManager_->GetDefaultToolBar(item.id)) {
    def->buttons = item.buttons;
    if (SECCustomToolBar* bar = toolBarManager_->FindToolBar(item.id))
      bar->SetButtons(item.buttons.data(), static_cast<int>(item.buttons.size()));
    return TRUE;
  }
  if (toolBarManager_->FindToolBar(item.id)) return TRUE;
  toolBarManager_->DefineDefaultToolBar(item.id, item.name.c_str(), static_cast<UINT>(item.buttons.size()),
                                        item.buttons.data(), item.dockStyle, item.dockBarId, item.neighbourId,
                                        item.docked, item.visible);
  // The default dock state is applied only if defining the bar has not already produced its
  // window.
  if (!toolBarManager_->FindToolBar(item.id)) toolBarManager_->SetDefaultDockState();
  RecalcLayout();
  return TRUE;
}

// An id of -1 creates all pending bars, any other id only the matching ones. The result is that of
// the last bar made, and TRUE when none matched.
BOOL CMainFrame::CreateSystemToolBar(LONG barId) {
  BOOL result = TRUE;
  for (size_t i = 0; i < pendingBars_.size();) {
    if (barId != -1 && pendingBars_[i].id != static_cast<UINT>(barId)) {
      ++i;
      continue;
    }
    // The entry is copied and removed before the bar is made, so it cannot be created twice. The
    // index stays put after erasing, because the next entry has moved into its place.
    CSystemToolBarItem item = pendingBars_[i];
    pendingBars_.erase(pendingBars_.begin() + static_cast<std::ptrdiff_t>(i));
    result = CreateOneSystemToolBar(item);
  }
  return result;
}

// The definition goes together with the window, so the bar is not made again from it, and a
// pending entry for the same id is dropped too. The answer is TRUE even if nothing was found.
BOOL CMainFrame::DeleteSystemToolBar(LONG barId) {
  if (toolBarManager_) {
    toolBarManager_->DropDefaultToolBar(static_cast<UINT>(barId));
    toolBarManager_->DestroyToolBar(static_cast<UINT>(barId));
  }
  for (size_t i = 0; i < pendingBars_.size(); ++i)
    if (pendingBars_[i].id == static_cast<UINT>(barId)) {
      pendingBars_.erase(pendingBars_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  return TRUE;
}

void CMainFrame::RemoveToolButtons(UINT id) {
  if (!toolBarManager_) return;
  for (SECCustomToolBar* bar : toolBarManager_->m_toolBars) {
    UINT barId = static_cast<UINT>(bar->GetDlgCtrlID());
    // Bars with ids outside 0xE820 to 0xE8FF, such as the host's two default bars, keep their
    // buttons.
    if (barId < 0xE820 || barId > 0xE8FF) continue;
    // Walking backwards keeps the remaining indexes right when a button is removed.
    for (int i = bar->GetCount() - 1; i >= 0; --i)
      if (bar->GetItemID(i) == id) bar->RemoveButton(i);
  }
}

void CMainFrame::DestroyUserToolBars() {
  if (!toolBarManager_) return;
  // The ids are collected first, because destroying a bar changes the list being walked.
  std::vector<UINT> ids;
  for (SECCustomToolBar* bar : toolBarManager_->m_toolBars) {
    UINT barId = static_cast<UINT>(bar->GetDlgCtrlID());
    if (barId > 0xE81F && barId != 0xE8FF) ids.push_back(barId);
  }
  for (UINT barId : ids) toolBarManager_->DestroyToolBar(barId);
}

// A non-zero lParam means that a control sent the notification; menu items and accelerators come
// without one. The tests run from the special cases to the general: add-in combo boxes, the active
// docking bar, the host's own two boxes, the base class, and system commands last.
BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  CServerManager* manager = Manager();
  HWND control(static_cast<DWORD>(lParam));
  if (control && manager && manager->IsRoutedCommand(static_cast<LONG>(id))) {
    char name[32] = {};
    ::GetClassNameA(control, name, sizeof name);
    if (EqualNoCase(name, "ComboBox")) {
      // Only the two selection notifications are broadcast. Others from an add-in's combo box end
      // here too, so they are not taken for its command.
      LONG notify = code == CBN_SELCHANGE ? NOTIFY_COMBO_SELCHANGE : code == CBN_SELENDOK ? NOTIFY_COMBO_SELENDOK : 0;
      if (notify) manager->NotifyAll(notify, I4(static_cast<LONG>(id)), I4(static_cast<LONG>(control.v)));
      return TRUE;
    }
  }
  if (CWnd* dock = GetActiveDockWnd()) {
    if (!control) {
      // The bar is first asked whether the command is enabled. If it is disabled, TRUE ends the
      // matter and the command cannot reach another handler.
      zmfc::TestCmdUI probe;
      probe.m_nID = id;
      dock->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
      if (!probe.m_bEnabled) return TRUE;
    }
    if (dock->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) return TRUE;
  }
  // The project and find boxes: the box that sent the notification matters.
  if (control && id == kProjectBox && code == CBN_SELCHANGE) {
    OnProjectBoxSelChange(control);
    return TRUE;
  }
  if (control && id == 13364 && (code == CBN_SELCHANGE || code == CBN_KILLFOCUS)) {
    if (code == CBN_SELCHANGE)
      OnFindBoxSelChange(control);
    else
      OnFindBoxKillFocus(control);
    return TRUE;
  }
  if (SECMDIFrameWnd::OnCommand(wParam, lParam)) return TRUE;
  // Ids from 0xF000 up are system commands. SC_CLOSE, 0xF060, gives 0xF000 under the mask and is
  // passed on as WM_SYSCOMMAND.
  if (!control && (wParam & 0xF000) == 0xF000) {
    DefWindowProc(WM_SYSCOMMAND, wParam, lParam);
    return TRUE;
  }
  return FALSE;
}

// Called for a control on a tool bar when it has been created and when Enter is pressed in it. The
// host's two boxes are dealt with here; for other ids the add-ins receive the id and the control's
// window handle.
LRESULT CMainFrame::OnToolBarWndNotify(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  // The project list and the find box are the host's own: they get the
  // frame fonts (the workspace manager and the find box fill them).
  if (id == kProjectBox) {
    if (code == SECWNDBTN_CREATED) {
      const HWND box(static_cast<DWORD>(lParam));
      ::SendMessageA(box, WM_SETFONT, static_cast<WPARAM>(static_cast<DWORD>(normalFont_)), TRUE);
      if (CMySECWorkspaceMgrEx* workspace = WorkspaceManager()) workspace->FillProjectCombo(std::string(), box);
    }
    return 0;
  }
  if (id == 13364) {
    if (code == SECWNDBTN_CREATED) SetUpFindBox(HWND(static_cast<DWORD>(lParam)));
    if (code == SECWNDBTN_ENTER) FindFromBox(FALSE);
    return 0;
  }
  LONG notify = code == SECWNDBTN_CREATED ? NOTIFY_COMBO_INIT : code == SECWNDBTN_ENTER ? NOTIFY_COMBO_ACTION : 0;
  if (notify)
    if (CServerManager* manager = Manager())
      manager->NotifyAll(notify, I4(static_cast<LONG>(id)), I4(static_cast<LONG>(static_cast<DWORD>(lParam))));
  return 0;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The message number comes from a function call, so it is compared here before the message map
  // is searched.
  if (message == ztk::ToolBarWndNotifyMessage()) return OnToolBarWndNotify(wParam, lParam);
  return SECMDIFrameWnd::WindowProc(message, wParam, lParam);
}

void CMainFrame::AddComboString(UINT id, const char* text) {
  for (HWND box : GetComboBoxes(id)) ::SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

// Index 0 puts the text at the top of the list, even in a sorted one, whereas AddComboString
// leaves the place to the control.
void CMainFrame::InsertComboString(UINT id, const char* text) {
  for (HWND box : GetComboBoxes(id)) ::SendMessageA(box, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(text));
}

// A null text empties the list; otherwise the first entry equal to the text is removed, and a text
// not in the list changes nothing.
void CMainFrame::RemoveComboString(UINT id, const char* text) {
  for (HWND box : GetComboBoxes(id)) {
    if (!text) {
      if (::SendMessageA(box, CB_GETCOUNT, 0, 0) > 0) ::SendMessageA(box, CB_RESETCONTENT, 0, 0);
      continue;
    }
    LRESULT index = ::SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    if (index >= 0) ::SendMessageA(box, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
  }
}

void CMainFrame::SelectComboString(UINT id, const char* text) {
  for (HWND box : GetComboBoxes(id)) {
    // Starting at -1 searches the whole list from the top. If the text is not found, setting -1
    // clears the selection.
    LRESULT index = ::SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    ::SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(index < 0 ? -1 : index), 0);
  }
}

bool CMainFrame::SelectedComboText(HWND box, std::string& text) {
  const LRESULT index = ::SendMessageA(box, CB_GETCURSEL, 0, 0);
  if (index < 0) return false;
  const LRESULT length = ::SendMessageA(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return false;
  // CB_GETLBTEXT also writes a closing zero, which the length does not count. "abc" has length 3,
  // is read into 4 characters and then cut back to 3.
  text.assign(static_cast<size_t>(length) + 1, '\0');
  ::SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return true;
}

// Makes the project chosen in the box the active one. Choosing the name that is already active
// does nothing, and names are compared without regard to case.
void CMainFrame::OnProjectBoxSelChange(HWND box) {
  CMySECWorkspaceMgrEx* workspace = WorkspaceManager();
  std::string chosen;
  if (!workspace || !SelectedComboText(box, chosen) || chosen.empty()) return;
  const std::string active = workspace->ActiveProject();
  const std::string activeName = CSplitpath(active).GetName();
  if (EqualNoCase(chosen, activeName)) return;
  // The path the workspace lists under that name; a project of another
  // folder than the active one is found there too.
  std::string path = zhost::FolderOf(active) + "\\" + chosen;
  // If two projects share the name, the first in the list is taken. The path built from the active
  // project's folder remains only when the list does not hold the name.
  const CProjectNames& projects = workspace->Projects();
  for (int i = 0; i < projects.GetSize(); ++i)
    if (EqualNoCase(projects.GetName(i), chosen)) {
      path = projects.GetPath(i);
      break;
    }
  if (workspace->SetActiveProject(path)) return;
  // The switch did not succeed, so the box is set back to the project that is still active.
  const std::string now = CSplitpath(workspace->ActiveProject()).GetName();
  const LRESULT at =
      ::SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(now.c_str()));
  ::SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void CMainFrame::OnUpdateProjectBox(CCmdUI* pCmdUI) {
  CWnd* box = pCmdUI->m_pOther;
  // An empty list disables the box, as does an update for an item that has no window.
  pCmdUI->Enable(box && box->GetSafeHwnd() && ::SendMessageA(box->GetSafeHwnd(), CB_GETCOUNT, 0, 0) > 0);
}

// Looks in the same order as command routing: the active docking bar, then the active child's
// view, then the child itself. The handle is null if nothing is active.
HWND CMainFrame::GetEditTarget() const {
  if (GetActiveDockWnd()) return activeDockWnd_;
  CMDIChildWnd* child = MDIGetActive();
  if (!child) return HWND();
  if (CView* view = child->GetActiveView()) return view->GetSafeHwnd();
  return child->GetSafeHwnd();
}

int CMainFrame::ShowSystemError(DWORD code, UINT type, const std::string& text) {
  char buffer[1024] = {};
  // Inserts are ignored because no arguments are supplied for them. If the system has no text for
  // the code, the buffer stays empty and only the caller's text is shown.
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer, sizeof buffer,
                 nullptr);
  std::string message = std::string(buffer) + text;
  CZeltApp* app = GetZeltApp();
  return app ? app->ShowMessage(message, type) : ::MessageBoxA(m_hWnd, message.c_str(), "Zelt", type);
}

void CMainFrame::OnContextMenu(CWnd* pWnd, CPoint point) {
  auto* dock = dynamic_cast<CControlBar*>(pWnd);
  // The bar list is offered only over a dock bar; a click elsewhere goes to the base class.
  if (!dock || !dock->IsDockBar()) {
    SECMDIFrameWnd::OnContextMenu(pWnd, point);
    return;
  }
  CZeltApp* app = GetZeltApp();
  HMENU popup = ::CreatePopupMenu();
  if (toolBarManager_) {
    // Each item carries its bar's own id. Choosing one sends that id to this frame as a command,
    // so OnBarCheck switches the bar, and 54010 opens OnCustomize.
    for (SECCustomToolBar* bar : toolBarManager_->m_toolBars) {
      CString title;
      bar->GetWindowText(title);
      UINT flags = MF_STRING | ((bar->GetStyle() & WS_VISIBLE) ? MF_CHECKED : 0);
      ::AppendMenuA(popup, flags, static_cast<UINT_PTR>(bar->GetDlgCtrlID()), title);
    }
  }
  ::AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(popup, MF_STRING | ((statusBar_.GetStyle() & WS_VISIBLE) ? MF_CHECKED : 0),
                static_cast<UINT_PTR>(statusBar_.GetDlgCtrlID()), app ? app->LoadString(13222).c_str() : "");
  ::AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(popup, MF_STRING, 54010, app ? app->LoadString(13221).c_str() : "");
  ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr);
  ::DestroyMenu(popup);
}

// The command id is the bar's id, and the bar's current visible style decides whether it is shown
// or hidden. FALSE for an unknown id leaves the command to other handlers.
BOOL CMainFrame::OnBarCheck(UINT nID) {
  if (nID == 0xE801) {
    ShowControlBar(&statusBar_, !(statusBar_.GetStyle() & WS_VISIBLE), FALSE);
  } else if (SECCustomToolBar* bar = toolBarManager_ ? toolBarManager_->FindToolBar(nID) : nullptr) {
    ShowControlBar(bar, !(bar->GetStyle() & WS_VISIBLE), FALSE);
  } else {
    return FALSE;
  }
  RecalcLayout();
  return TRUE;
}

void CMainFrame::OnUpdateBarCheck(CCmdUI* pCmdUI) {
  pCmdUI->Enable(TRUE);
  if (pCmdUI->m_nID == 0xE801) {
    pCmdUI->SetCheck((statusBar_.GetStyle() & WS_VISIBLE) ? 1 : 0);
  } else if (SECCustomToolBar* bar = toolBarManager_ ? toolBarManager_->FindToolBar(pCmdUI->m_nID) : nullptr) {
    pCmdUI->SetCheck((bar->GetStyle() & WS_VISIBLE) ? 1 : 0);
  }
}

// A user tool gives its menu text without the mark, a host command the part of its string after
// the last line feed, and any other id the name an add-in registered. For example, "Save the
// document", line feed, "Save" with the key Ctrl+S becomes "Save (Ctrl+S)". False means that no
// source knew the id.
bool CMainFrame::ToolTipText(UINT id, std::string& text) const {
  std::string tip = HostString(id);
  INT_PTR tool = static_cast<INT_PTR>(id) - kFirstUserTool;
  if (id >= kFirstUserTool && id <= kLastUserTool && tool < userTools_.GetSize()) {
    auto* userTool = dynamic_cast<SECUserTool*>(userTools_[tool]);
    tip = userTool ? std::string(SECCommandList::CleanMenuText(userTool->GetMenuText())) : std::string();
  } else if (!tip.empty()) {
    TextAfterLastLineFeed(tip);
  } else if (CServerManager* manager = Manager(); !manager || !manager->GetCommandName(static_cast<LONG>(id), tip)) {
    return false;
  }
  // The find box shows the key of its focus command.
  std::string key = KeyText(static_cast<LONG>(id == 13364 ? 54039 : id));
  if (!key.empty()) tip += " (" + key + ")";
  // 79 characters and the closing zero fill the 80 characters of the tool tip structure that
  // OnNotify writes to.
  if (tip.size() > 79) tip.resize(79);
  text = tip;
  return true;
}

BOOL CMainFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header && header->code == TTN_NEEDTEXTA) {
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    UINT id = static_cast<UINT>(header->idFrom);
    // With this flag idFrom is a window handle instead of a command id, so the id is asked from
    // the window.
    if (info->uFlags & TTF_IDISHWND) id = static_cast<UINT>(::GetDlgCtrlID(HWND(static_cast<DWORD>(header->idFrom))));
    std::string text;
    if (!ToolTipText(id, text)) return FALSE;
    std::snprintf(info->szText, sizeof info->szText, "%s", text.c_str());
    // The text is pointed at inside the caller's structure, because the local string is gone when
    // the tool tip reads it.
    info->lpszText = info->szText;
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return SECMDIFrameWnd::OnNotify(wParam, lParam, pResult);
}

LRESULT CMainFrame::OnPowerBroadcast(WPARAM wParam, LPARAM) {
  // Of the power events, only suspend and resume are told to the add-ins. Every event is answered
  // with TRUE.
  if (wParam == kPbtSuspend || wParam == kPbtResume)
    if (CServerManager* manager = Manager())
      manager->NotifyAll(NOTIFY_POWER_EVENT, I4(static_cast<LONG>(wParam)), Empty());
  return TRUE;
}

// The cast gives null when there is no workspace manager or it is of another class, so callers
// test the result.
CMySECWorkspaceMgrEx* CMainFrame::WorkspaceManager() const {
  return dynamic_cast<CMySECWorkspaceMgrEx*>(GetWorkspaceMgrEx());
}

// Bars with ids above 59423 (0xE81F), except 59647 (0xE8FF), are hidden but not destroyed. This
// covers docking bars in the frame's list as well as tool bars.
void CMainFrame::RemoveAddinBars() {
  POSITION pos = m_listControlBars.GetHeadPosition();
  while (pos) {
    auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
    auto* sec = dynamic_cast<SECControlBar*>(bar);
    if (!sec || !sec->GetSafeHwnd()) continue;
    UINT id = static_cast<UINT>(sec->GetDlgCtrlID());
    if (id > 59423 && id != 59647) ShowControlBar(sec, FALSE, FALSE);
  }
}

// Rebuilds the numbered project list each time the menu is updated: up to nine projects with the
// active one checked, then a further item if there are more. With no project a single grayed item
// stays, so the menu keeps the entry that triggers this handler.
void CMainFrame::OnUpdateProjectMenu(CCmdUI* pCmdUI) {
  CMenu* menu = pCmdUI->m_pMenu;
  // An update for a tool bar button comes without a menu.
  if (!menu) return;
  HMENU h = menu->GetSafeHmenu();
  if (GetMenuItemID(h, static_cast<int>(pCmdUI->m_nIndex)) != ID_PROJECT_FIRST) return;
  // The old items are deleted from the end backwards, so the positions still to be visited do not
  // shift.
  for (int i = GetMenuItemCount(h) - 1; i >= static_cast<int>(pCmdUI->m_nIndex); --i) {
    UINT id = GetMenuItemID(h, i);
    if (id >= ID_PROJECT_FIRST && id <= ID_PROJECT_MORE) DeleteMenu(h, static_cast<UINT>(i), MF_BYPOSITION);
  }
  CMySECWorkspaceMgrEx* workspace = WorkspaceManager();
  CZeltApp* app = GetZeltApp();
  const std::string more = app ? app->LoadString(13256) : std::string();
  UINT at = pCmdUI->m_nIndex;
  int inserted = 0;
  if (!workspace || workspace->Projects().IsEmpty()) {
    InsertMenuA(h, at, MF_BYPOSITION | MF_STRING | MF_GRAYED, ID_PROJECT_FIRST, more.c_str());
    inserted = 1;
  } else {
    const CProjectNames& projects = workspace->Projects();
    for (int i = 0; i < projects.GetSize() && i < 9; ++i) {
      char text[600];
      std::snprintf(text, sizeof text, "&%d %s", i + 1, projects.GetName(i).c_str());
      UINT flags = MF_BYPOSITION | MF_STRING;
      if (EqualNoCase(projects.GetPath(i), workspace->ActiveProject())) flags |= MF_CHECKED;
      InsertMenuA(h, at + static_cast<UINT>(inserted), flags, ID_PROJECT_FIRST + static_cast<UINT>(i), text);
      ++inserted;
    }
    if (projects.GetSize() > 9) {
      InsertMenuA(h, at + static_cast<UINT>(inserted), MF_BYPOSITION | MF_STRING, ID_PROJECT_MORE, more.c_str());
      ++inserted;
    }
  }
  // The framework's update loop steps on by one itself, so the index is set to the last inserted
  // item. Twelve projects insert ten items: from index 3 it moves to 12, and the loop goes on at
  // 13. The maximum is renewed because the number of items has changed.
  pCmdUI->m_nIndex += static_cast<UINT>(inserted - 1);
  pCmdUI->m_nIndexMax = static_cast<UINT>(GetMenuItemCount(h));
  // Marks the item as dealt with, so the framework does not disable it for lack of a command
  // handler.
  pCmdUI->m_bEnableChanged = TRUE;
}

void CMainFrame::OnFindReplaceJump(UINT nID) {
  CZeltApp* app = GetZeltApp();
  if (CEditJump* editJump = app ? app->GetEditJump() : nullptr) {
    SHORT ok = 0;
    // The command's offset from 54033 selects the dialog: 54033 gives 0, 54034 gives 1 and 54035
    // gives 2.
    editJump->OpenDialog(static_cast<SHORT>(nID - 54033), &ok);
  }
}

void CMainFrame::OnUpdateFindReplaceJump(CCmdUI* pCmdUI) {
  CMySECWorkspaceMgrEx* workspace = WorkspaceManager();
  pCmdUI->Enable(workspace && workspace->IsWorkspaceOpen());
}

void CMainFrame::OnDropFiles(HDROP hDropInfo) {
  SetActiveWindow();
  // The index 0xFFFFFFFF asks for the number of dropped files instead of a name.
  UINT count = DragQueryFileA(hDropInfo, 0xFFFFFFFF, nullptr, 0);
  CWinApp* app = AfxGetApp();
  for (UINT i = 0; i < count && app; ++i) {
    char file[MAX_PATH * 4] = {};
    DragQueryFileA(hDropInfo, i, file, sizeof file);
    app->OpenDocumentFile(file);
  }
  // Frees the memory behind the drop handle. It is reached even if there is no app and no file was
  // opened.
  DragFinish(hDropInfo);
}

}  // namespace zelt
