// The two window forms of the edit core and their message maps.
#include "engine/editview.h"
#include "mfc/app.h"
#include "mfc/frame.h"
#include "mfc/msgmap.h"
#include "mfc/ole.h"
#include "mfc/resids.h"
#include "shell/findtext.h"
#include "ui/queue.h"

namespace {
const UINT g_secFindReplaceMessage = ::RegisterWindowMessageA(FINDMSGSTRINGA);
}  // namespace

// The entries both forms share.
#define SEC_EDIT_COMMON_ENTRIES()                                                  \
  ON_WM_PAINT()                                                                    \
  ON_WM_SIZE()                                                                     \
  ON_WM_HSCROLL()                                                                  \
  ON_WM_VSCROLL()                                                                  \
  ON_WM_CHAR()                                                                     \
  ON_WM_LBUTTONDOWN()                                                              \
  ON_WM_LBUTTONUP()                                                                \
  ON_WM_LBUTTONDBLCLK()                                                            \
  ON_WM_MOUSEMOVE()                                                                \
  ON_WM_TIMER()                                                                    \
  ON_WM_SETCURSOR()                                                                \
  ON_WM_CONTEXTMENU()                                                              \
  ON_REGISTERED_MESSAGE(g_secFindReplaceMessage, OnFindReplace)                    \
  ON_COMMAND_RANGE(ID_SEC_DOWN, ID_SEC_WORD_RIGHT, OnMoveCommand)                  \
  ON_COMMAND_RANGE(ID_SEC_SELECT_UP, ID_SEC_SELECT_WORD_RIGHT, OnSelectCommand)    \
  ON_COMMAND_RANGE(ID_SEC_SELECT_TO_BOTTOM, ID_SEC_SELECT_TO_TOP, OnSelectCommand) \
  ON_COMMAND(ID_SEC_BACKSPACE, OnBackspace)                                        \
  ON_COMMAND(ID_SEC_TAB, OnTab)                                                    \
  ON_COMMAND(ID_SEC_BACKTAB, OnBackTab)                                            \
  ON_COMMAND(ID_SEC_FIND_NEXT, OnFindNext)                                         \
  ON_COMMAND(ID_SEC_TOGGLE_BOOKMARK, OnToggleBookmark)                             \
  ON_COMMAND(ID_SEC_NEXT_BOOKMARK, OnNextBookmark)                                 \
  ON_COMMAND(ID_SEC_PREV_BOOKMARK, OnPrevBookmark)                                 \
  ON_COMMAND(ID_SEC_CLEAR_BOOKMARKS, OnClearBookmarks)                             \
  ON_COMMAND(ID_SEC_PAGE_SETUP, OnPageSetup)                                       \
  ON_COMMAND(ID_SEC_FIND_PREVIOUS, OnFindPrevious)                                 \
  ON_COMMAND(ID_SEC_SELECT_WORD, OnSelectWord)                                     \
  ON_COMMAND(ID_SEC_LINE_CUT, OnLineCut)                                           \
  ON_COMMAND(ID_SEC_FIND_BRACES, OnFindBraces)                                     \
  ON_COMMAND(ID_SEC_SELECT_BRACES, OnSelectBraces)                                 \
  ON_COMMAND(ID_SEC_FIND_NEXT_DIRECT, OnFindNextDirect)                            \
  ON_COMMAND(ID_SEC_FIND_PREVIOUS_DIRECT, OnFindPreviousDirect)                    \
  ON_COMMAND(ID_SEC_SELECT_MODE, OnChangeSelectMode)                               \
  ON_COMMAND(ID_SEC_SELECT_LINE_MODE, OnChangeSelectLineMode)                      \
  ON_COMMAND(ID_SEC_TOP_OF_WINDOW, OnTopOfWindow)                                  \
  ON_COMMAND(ID_SEC_BOTTOM_OF_WINDOW, OnBottomOfWindow)                            \
  ON_COMMAND(ID_SEC_LINE_SCROLL_DOWN, OnLineScrollDown)                            \
  ON_COMMAND(ID_SEC_LINE_SCROLL_UP, OnLineScrollUp)                                \
  ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)                                           \
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)                                             \
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)                                               \
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)                                           \
  ON_COMMAND(ID_EDIT_FIND, OnEditFind)                                             \
  ON_COMMAND(ID_EDIT_REPLACE, OnEditReplace)                                       \
  ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)                                  \
  ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)                                             \
  ON_COMMAND(ID_EDIT_REDO, OnEditRedo)                                             \
  ON_COMMAND(ID_INDICATOR_OVR, OnToggleInsert)                                     \
  ON_COMMAND_EX_RANGE(ID_NEXT_PANE, ID_PREV_PANE, OnNextPane)                      \
  ON_UPDATE_COMMAND_UI(ID_SEC_PAGE_SETUP, OnUpdateAlwaysEnabled)                   \
  ON_UPDATE_COMMAND_UI(ID_EDIT_FIND, OnUpdateAlwaysEnabled)                        \
  ON_UPDATE_COMMAND_UI(ID_EDIT_REPLACE, OnUpdateAlwaysEnabled)                     \
  ON_UPDATE_COMMAND_UI(ID_SEC_TOGGLE_BOOKMARK, OnUpdateAlwaysEnabled)              \
  ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateAlwaysEnabled)                  \
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)                             \
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)                               \
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)                           \
  ON_UPDATE_COMMAND_UI(ID_SEC_FIND_NEXT, OnUpdateFindNext)                         \
  ON_UPDATE_COMMAND_UI(ID_SEC_FIND_PREVIOUS, OnUpdateFindPrevious)                 \
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)                             \
  ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditRedo)                             \
  ON_UPDATE_COMMAND_UI(ID_SEC_NEXT_BOOKMARK, OnUpdateBookmarkNav)                  \
  ON_UPDATE_COMMAND_UI(ID_SEC_PREV_BOOKMARK, OnUpdateBookmarkNav)                  \
  ON_UPDATE_COMMAND_UI(ID_SEC_CLEAR_BOOKMARKS, OnUpdateClearBookmarks)             \
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_OVR, OnUpdateInsertIndicator)

// ------------------------------------------------------------ the view

IMPLEMENT_DYNAMIC(SECEditView, CView)

BEGIN_MESSAGE_MAP(SECEditView, CView)
ON_WM_CREATE()
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_MOUSEWHEEL()
SEC_EDIT_COMMON_ENTRIES()
END_MESSAGE_MAP()

CDocument* SECEditView::GetFrameDocument() {
  CWnd* main = AfxGetMainWnd();
  auto* frame = main != nullptr && main->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(main) : nullptr;
  if (frame == nullptr) return nullptr;
  CFrameWnd* active = frame->GetActiveFrame();
  return active != nullptr ? active->GetActiveDocument() : frame->GetActiveDocument();
}

void SECEditView::OnEditUpdate(void* sender, LPARAM hint, CObject* hintObject) {
  SECEditCoreImpl::OnEditUpdate(sender, hint, hintObject);
  if (CDocument* doc = GetDocument()) doc->UpdateAllViews(this, hint, hintObject);
}

SECEditView::SECEditView() : m_dropTarget(new COleDropTarget) {}

SECEditView::~SECEditView() {
  if (m_dropTarget != nullptr) m_dropTarget->Revoke();
  delete m_dropTarget;
  m_dropTarget = nullptr;
}

int SECEditView::OnCreate(LPCREATESTRUCT cs) {
  if (SECEditCoreImpl::OnCreate(cs) == -1) return -1;
  m_dropTarget->Register(this);
  return 0;
}

void SECEditView::OnDragLeave() {
  SECEditCoreImpl::OnDragLeave();
  CView::OnDragLeave();
}

// ------------------------------------------------------------ the control

IMPLEMENT_DYNAMIC(SECEditCtrl, CWnd)

BEGIN_MESSAGE_MAP(SECEditCtrl, CWnd)
ON_WM_CREATE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_GETDLGCODE()
ON_WM_MOUSEACTIVATE()
ON_WM_KEYDOWN()
SEC_EDIT_COMMON_ENTRIES()
END_MESSAGE_MAP()

#undef SEC_EDIT_COMMON_ENTRIES

// The control's drop target: the control's own drag members, and the
// framework's drag-scroll rule with the control's OnScroll.
class SECEditCtrlOleDropTarget : public COleDropTarget {
 public:
  DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override {
    SECEditCtrl* ctrl = Control(wnd);
    return ctrl != nullptr ? ctrl->OnDragEnter(data, keyState, point) : DROPEFFECT_NONE;
  }
  DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override {
    SECEditCtrl* ctrl = Control(wnd);
    return ctrl != nullptr ? ctrl->OnDragOver(data, keyState, point) : DROPEFFECT_NONE;
  }
  BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override {
    SECEditCtrl* ctrl = Control(wnd);
    return ctrl != nullptr ? ctrl->OnDrop(data, effect, point) : FALSE;
  }
  void OnDragLeave(CWnd* wnd) override {
    if (SECEditCtrl* ctrl = Control(wnd)) ctrl->OnDragLeave();
  }
  DROPEFFECT OnDragScroll(CWnd* wnd, DWORD keyState, CPoint point) override {
    if (Control(wnd) == nullptr) return DROPEFFECT_NONE;
    return ScrollStep(wnd, keyState, point, &CanScroll);
  }

 private:
  static SECEditCtrl* Control(CWnd* wnd) {
    return wnd != nullptr && wnd->IsKindOf(RUNTIME_CLASS(SECEditCtrl)) ? static_cast<SECEditCtrl*>(wnd) : nullptr;
  }
  static BOOL CanScroll(CWnd* wnd, UINT code, BOOL doScroll) { return Control(wnd)->OnScroll(code, 0, doScroll); }
};

SECEditCtrl::SECEditCtrl() : m_oleDropTarget(new SECEditCtrlOleDropTarget) {}

SECEditCtrl::~SECEditCtrl() {
  delete m_pEdit;
  m_pEdit = nullptr;
  if (m_oleDropTarget != nullptr) m_oleDropTarget->Revoke();
  delete m_oleDropTarget;
  m_oleDropTarget = nullptr;
}

BOOL SECEditCtrl::RegisterDropTarget() { return m_oleDropTarget->Register(this); }

void SECEditCtrl::CreateEdit() {
  if (m_pEdit != nullptr) return;
  m_pEdit = new SECEdit;
  m_pEdit->Initialize();
}

SECEdit* SECEditCtrl::GetEdit() {
  if (m_pEdit == nullptr) CreateEdit();
  return m_pEdit;
}

int SECEditCtrl::OnCreate(LPCREATESTRUCT cs) {
  if (SECEditCoreImpl::OnCreate(cs) == -1) return -1;
  RegisterDropTarget();
  ResetView();
  SetScrollRange(SB_VERT, 0, 32000, TRUE);
  SetScrollRange(SB_VERT, 0, 0, TRUE);
  return 0;
}

UINT SECEditCtrl::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

int SECEditCtrl::OnMouseActivate(CWnd*, UINT, UINT) {
  const int result = static_cast<int>(Default());
  if (result == MA_ACTIVATE || (result == MA_ACTIVATEANDEAT && ::GetFocus() != GetSafeHwnd())) SetFocus();
  return result;
}

void SECEditCtrl::OnSetFocus(CWnd* oldWnd) {
  SECEditCoreImpl::OnSetFocus(oldWnd);
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_SETFOCUS),
                        static_cast<LPARAM>(static_cast<std::uint32_t>(GetSafeHwnd())));
}

void SECEditCtrl::OnKillFocus(CWnd* newWnd) {
  SECEditCoreImpl::OnKillFocus(newWnd);
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_KILLFOCUS),
                        static_cast<LPARAM>(static_cast<std::uint32_t>(GetSafeHwnd())));
}

void SECEditCtrl::OnKeyDown(UINT key, UINT, UINT) {
  if (key == VK_ESCAPE) {
    if (CWnd* parent = GetParent()) {
      const MSG* msg = GetCurrentMessage();
      parent->PostMessage(WM_KEYDOWN, msg != nullptr ? msg->wParam : key, msg != nullptr ? msg->lParam : 0);
    }
  }
  Default();
}

BOOL SECEditCtrl::CreateFromDlgItem(UINT id, CWnd* parent, DWORD exStyle) {
  if (parent == nullptr) return FALSE;
  CWnd* item = parent->GetDlgItem(static_cast<int>(id));
  if (item == nullptr) return FALSE;
  CRect rc;
  item->GetWindowRect(&rc);
  parent->ScreenToClient(&rc);
  if (!CreateEx(0, nullptr, "SECEdit", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rc, parent, id)) return FALSE;
  SetWindowPos(item, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_SHOWWINDOW);
  item->DestroyWindow();
  ModifyStyleEx(0, exStyle, SWP_FRAMECHANGED);
  return TRUE;
}
