// The debugger tree's own handling of the mouse, the keyboard's context
// menu, the reflected tree notifications, drops from other windows, the
// hover rule, scrolling and the font.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gdi/gdi.h"
#include "mfc/app.h"
#include "tree/debugview.h"
#include "tree/droptarget.h"
#include "tree/profilecmds.h"
#include "tree/treecmds.h"
#include "tree/treemenu.h"
#include "ui/commctrl.h"
#include "ui/input.h"
#include "ui/menu.h"

namespace runctl {
namespace {

// How far the mouse moves with the button held before a drag begins.
constexpr int kDragDistance = 4;
constexpr int kHorizontalStep = 15;

// The drop target's scroll question for the tree: up and down by rows.
BOOL TreeScroll(CWnd* window, UINT code, BOOL doScroll) {
  auto* view = dynamic_cast<CDebugView*>(window);
  // The high byte holds the vertical scroll code: 0 is a line up, 1 a line down. A code of 0x01FF
  // scrolls down; 0xFFFF has 0xFF there and is refused by the test below.
  const UINT vertical = (code >> 8) & 0xFF;
  if (!view || vertical > 1) return FALSE;
  return view->ScrollRow(vertical == 1, !doScroll) ? TRUE : FALSE;
}

}  // namespace

bool CDebugView::OnInput(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // The casts to short keep the sign, so 0xFFFF becomes -1 and points left of or above the origin
  // survive. The point is in screen coordinates for WM_CONTEXTMENU and in client coordinates for
  // the mouse messages.
  const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  switch (message) {
    case WM_CONTEXTMENU:
      ShowContextMenu(point);
      return true;
    case WM_SETFOCUS:
    case WM_MOUSEACTIVATE:
      partners_.SetActiveDockWnd(m_hWnd);
      return false;
    case WM_DESTROY:
      // The hover timer and the drop registration are given up while the window handle is still
      // valid.
      StopHover();
      if (dropTarget_) dropTarget_->Revoke();
      partners_.SetActiveDockWnd(HWND());
      return false;
    case WM_LBUTTONDOWN:
      // Only remembers where the press began; TrackDrag decides from later moves whether it
      // becomes a drag.
      pressed_ = true;
      pressPoint_ = point;
      return false;
    case WM_RBUTTONDOWN: {
      // A right click on an item that is not selected selects it alone:
      // the context menu is the one of the item under the pointer.
      UINT where = 0;
      const HTREEITEM item = HitTest(point, &where);
      if (item && (where & TVHT_ONITEM) && !IsSelected(item)) {
        ClearSelection();
        SelectItem(item);
        SetSelected(item, TRUE);
        Invalidate();
      }
      return false;
    }
    case WM_MOUSEMOVE:
      TrackDrag(point, wParam);
      return false;
    case WM_LBUTTONUP:
      pressed_ = false;
      // ReleaseCapture sends WM_CAPTURECHANGED to this window. That reaches the case below, which
      // then only clears pressed_, since EndDrag is kept for WM_CANCELMODE.
      if (dragging && ::GetCapture() == m_hWnd) ReleaseCapture();
      return false;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
      pressed_ = false;
      if (dragging && message == WM_CANCELMODE) EndDrag();
      return false;
    case WM_TIMER:
      if (wParam != kHoverTimer) return false;
      {
        UINT flags = 0;
        HTREEITEM item = HitTest(hoverPoint_, &flags);
        // Only a hover over the label of an item with children toggles it; the space beside the
        // label does nothing.
        if (item && (flags & TVHT_ONITEMLABEL) && GetChildItem(item)) Expand(item, TVE_TOGGLE);
      }
      result = 0;
      return true;
    case WM_HSCROLL:
      if (LOWORD(wParam) == SB_LINELEFT || LOWORD(wParam) == SB_LINERIGHT) {
        // A horizontal line step is 15 pixels, within the bar's range.
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        if (!::GetScrollInfo(m_hWnd, SB_HORZ, &info)) return false;
        // The last position that still shows a full page. With a range of 0 to 299 and a page of
        // 100 it is 200, so a step right from 195 stops at 200 instead of 210. A page wider than
        // the range gives nMin, which keeps the bounds of the clamp in order.
        const int last = std::max(info.nMin, info.nMax - std::max(static_cast<int>(info.nPage), 1) + 1);
        const int to = std::clamp(info.nPos + (LOWORD(wParam) == SB_LINERIGHT ? kHorizontalStep : -kHorizontalStep),
                                  info.nMin, last);
        // The step is passed on as a thumb position in the high word, straight to the base class,
        // so it does not come back through this switch.
        result = SECTreeCtrl::WindowProc(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, to), lParam);
        return true;
      }
      return false;
    case WM_VSCROLL:
      if (LOWORD(wParam) == SB_LINEDOWN || LOWORD(wParam) == SB_LINEUP) {
        // The answer is ignored: at either end of the tree the message is used up and nothing
        // moves.
        ScrollRow(LOWORD(wParam) == SB_LINEDOWN, false);
        result = 0;
        return true;
      }
      return false;
    case TVM_EDITLABELA: {
      // The edit shows the label before its ':' (kept by the label-edit
      // start), all of it selected.
      result = SECTreeCtrl::WindowProc(message, wParam, lParam);
      // The control returns the handle of its edit window, or 0 when no edit was started. With an
      // empty editedLabel_ the edit keeps the text the control gave it.
      const HWND edit(static_cast<std::uint32_t>(result));
      if (edit && !editedLabel_.empty()) {
        ::SetWindowTextA(edit, editedLabel_.c_str());
        ::SendMessageA(edit, EM_SETSEL, 0, -1);
      }
      return true;
    }
    case TVM_EXPAND: {
      // The control reports only the first expansion of an item: the
      // timer folder is filled before every opening.
      HTREEITEM item(static_cast<std::uint32_t>(lParam));
      // The low two bits hold the action (1 collapse, 2 expand, 3 toggle); the mask drops modifier
      // flags, so 0x8001, collapse and reset, counts as 1.
      const UINT kind = static_cast<UINT>(wParam) & 3;
      const bool opening = kind == TVE_EXPAND || (kind == TVE_TOGGLE && !IsExpanded(item));
      // TVIS_EXPANDEDONCE leaves the first opening to TVN_ITEMEXPANDING in OnChildNotify, so the
      // folder is not filled twice for it. The item data counts only on an item that is its own
      // top folder.
      if (opening && item && !IsExpanded(item) && (GetItemState(item, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE) &&
          GetItemData(item) == kTimerFolder && TopFolderOf(item) == item)
        OnTimerFolderExpanding();
      return false;
    }
    default:
      return false;
  }
}

BOOL CDebugView::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_NOTIFY || !lParam) return SECTreeCtrl::OnChildNotify(message, wParam, lParam, result);
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  switch (header->code) {
    case TVN_BEGINLABELEDITA: {
      const auto* info = reinterpret_cast<const NMTVDISPINFOA*>(lParam);
      std::string shown;
      const bool allowed = BeginLabelEdit(info->item.hItem, commands_->HandlingDoubleClick(), shown);
      // For this notification a TRUE result cancels the edit, hence the inversion.
      if (result) *result = allowed ? FALSE : TRUE;
      return TRUE;
    }
    case TVN_ENDLABELEDITA: {
      const auto* info = reinterpret_cast<const NMTVDISPINFOA*>(lParam);
      // A null text means the edit was cancelled, which differs from an edit that ended with an
      // empty text; EndRename is called in both cases and told which it was.
      const bool cancelled = info->item.pszText == nullptr;
      ProfileCommands(*this, partners_)
          .EndRename(info->item.hItem, cancelled ? std::string() : std::string(info->item.pszText), cancelled);
      // The rename rebuilds the tree; the control keeps its old text.
      if (result) *result = FALSE;
      return TRUE;
    }
    case TVN_ITEMEXPANDINGA: {
      const auto* info = reinterpret_cast<const NMTREEVIEWA*>(lParam);
      if ((info->action & 3) == TVE_EXPAND && GetItemData(info->itemNew.hItem) == kTimerFolder &&
          TopFolderOf(info->itemNew.hItem) == info->itemNew.hItem)
        OnTimerFolderExpanding();
      if (result) *result = FALSE;
      return TRUE;
    }
    case TVN_BEGINDRAGA:
      // TrackDrag can begin a drag as well, so nothing is started here while dragging is set.
      if (!dragging && GetFirstSelectedItem()) {
        BeginDrag();
        SetCapture();
      }
      if (result) *result = 0;
      return TRUE;
    default:
      return SECTreeCtrl::OnChildNotify(message, wParam, lParam, result);
  }
}

// During a drag this marks the item under the pointer as the drop target; over empty space the
// previous target stays. Otherwise it decides whether the held button has moved far enough to
// begin a drag.
void CDebugView::TrackDrag(CPoint point, WPARAM keys) {
  if (dragging) {
    UINT flags = 0;
    if (HTREEITEM item = HitTest(point, &flags)) {
      SelectDropTarget(item);
      dropTargetItem = item;
    }
    return;
  }
  // A button released outside the window may leave pressed_ set, so the key state of the move
  // itself is checked too.
  if (!pressed_ || !(keys & MK_LBUTTON)) return;
  // Either axis is enough. From a press at (100, 50), a move to (104, 46) is 4 on both and still a
  // click, while (105, 50) begins a drag.
  if (std::abs(point.x - pressPoint_.x) <= kDragDistance && std::abs(point.y - pressPoint_.y) <= kDragDistance) return;
  // Cleared before the selection is checked, so a press without a selected item is not tried again
  // on every further move.
  pressed_ = false;
  if (!GetFirstSelectedItem()) return;
  BeginDrag();
  // With the capture, moves and the button release still arrive here when the pointer is outside
  // the window.
  SetCapture();
}

void CDebugView::ShowContextMenu(CPoint screen) {
  partners_.SetActiveDockWnd(m_hWnd);
  // While a label is being edited no menu opens over it.
  if (CEdit* edit = GetEditControl(); edit && edit->GetSafeHwnd() && (edit->GetStyle() & WS_VISIBLE)) return;
  CRect client;
  GetClientRect(&client);
  CPoint local = screen;
  ScreenToClient(&local);
  // The keyboard sends the point (-1, -1), which normally lies outside the client area. Such
  // points are replaced by the centre of the view, converted back because TrackPopupMenu takes
  // screen coordinates.
  if (!client.PtInRect(local)) {
    screen = client.CenterPoint();
    ClientToScreen(&screen);
  }
  TreeMenu menu(*this, partners_);
  HMENU shown = menu.Build();
  if (!shown) return;
  const auto keyText = [this](UINT id) { return partners_.AccelKeyString(id); };
  AddAcceleratorTexts(shown, keyText);
  for (int kind = 4; kind <= 6; ++kind)
    if (HMENU popup = menu.GroupPopup(kind)) AddAcceleratorTexts(popup, keyText);
  // The chosen command comes back to the view through the main window's
  // routing (the view is the active docked window), or straight without
  // a main window.
  CWnd* main = AfxGetMainWnd();
  const HWND owner = main && main->GetSafeHwnd() && main != this ? main->GetSafeHwnd() : m_hWnd;
  // Without TPM_RETURNCMD the choice is sent to owner as WM_COMMAND. The call returns only once
  // the menu has closed, so the local TreeMenu lasts as long as it is shown.
  TrackPopupMenu(shown, TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr);
}

void CDebugView::ApplyViewFont() {
  std::string face;
  LONG height = 0;
  if (!m_hWnd || !partners_.ViewFont(face, height)) return;
  LOGFONTA font{};
  font.lfHeight = height;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = SHIFTJIS_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = PROOF_QUALITY;
  font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  // At most 31 characters are copied into the 32-byte field; the last byte stays zero from the
  // initialisation of font and ends a longer name.
  std::strncpy(font.lfFaceName, face.c_str(), sizeof font.lfFaceName - 1);
  // CreateFontIndirect attaches a new handle, so the CFont has to be empty first.
  font_.DeleteObject();
  if (!font_.CreateFontIndirect(&font)) return;
  // The control uses the font handle without copying the font, which is why font_ is a member and
  // not a local.
  SetFont(&font_);
  // The rows that carry the widest texts are measured again.
  for (HTREEITEM item : {Folder(kActiveProfileItem), Folder(kProfileFolder)})
    if (item) SetItemText(item, GetItemText(item));
  Invalidate();
  UpdateWindow();
}

void CDebugView::HoverAt(CPoint point) {
  // A repeated call at the same point must not restart the timer, or the delay would never run
  // out. A new point does restart it, because SetTimer with the same id replaces the running
  // timer.
  if (hovering_ && point == hoverPoint_) return;
  hoverPoint_ = point;
  hovering_ = true;
  SetTimer(kHoverTimer, kHoverDelay, nullptr);
}

void CDebugView::StopHover() {
  if (!hovering_) return;
  hovering_ = false;
  if (m_hWnd) KillTimer(kHoverTimer);
}

// Moves the first visible row by one and returns false when there is no row to move to. With test
// set it only answers whether it could, as TreeScroll asks during a drag.
bool CDebugView::ScrollRow(bool down, bool test) {
  HTREEITEM first = GetFirstVisibleItem();
  if (!first) first = GetRootItem();
  if (!first) return false;
  HTREEITEM target;
  if (down) {
    // Only while rows lie below the last one shown.
    HTREEITEM last = first;
    // Walks from the first row to the last one shown. With 10 visible rows and row 3 on top it
    // takes 9 steps to row 12, and scrolling down needs a row 13. Running out of rows on the way
    // means the end is already in view.
    for (UINT shown = GetVisibleCount(); shown > 1 && last; --shown) last = GetNextVisibleItem(last);
    if (!last || !GetNextVisibleItem(last)) return false;
    target = GetNextVisibleItem(first);
  } else {
    target = GetPrevVisibleItem(first);
  }
  if (!target) return false;
  if (!test) SelectSetFirstVisible(target);
  return true;
}

void CDebugView::RegisterDropTarget() {
  dropTarget_ = std::make_unique<CDebuggrDropTarget>();
  CDebuggrDropTarget& target = *dropTarget_;
  target.m_dwOwnCookie = partners_.OwnCookie();
  target.m_serviceAt = [this](CPoint point) { return GetDropServiceName(point); };
  target.m_pfnDragOver = [this](IDispatch* item, HWND, CPoint, const std::string& service) {
    const int answer = commands_->DragOverItem(item, service);
    // A non-zero answer stops the hover, so folders toggle only while the pointer rests where the
    // drop is not taken.
    if (answer) StopHover();
    return answer;
  };
  target.m_pfnIdle = [this](CPoint point) { HoverAt(point); };
  target.m_pfnDrop = [this](IDispatch* item, HWND, CPoint, const std::string& service) {
    StopHover();
    return commands_->DropItem(item, service);
  };
  target.m_pfnBegin = [this](HWND, CPoint, const std::string& service) { commands_->BeginItemDrop(service); };
  target.m_pfnEnd = [this](HWND, CPoint, const std::string& service) { commands_->EndItemDrop(service); };
  target.m_pfnFiles = [this](HDROP drop) {
    StopHover();
    std::vector<std::string> files;
    // The index 0xFFFFFFFF asks for the number of dropped files instead of a name.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      char path[MAX_PATH] = {};
      if (DragQueryFileA(drop, i, path, sizeof path)) files.push_back(path);
    }
    commands_->DropFiles(files);
    return files.empty() ? 0 : 1;
  };
  target.m_pfnLeave = [this] { StopHover(); };
  target.m_canScroll = &TreeScroll;
  // Registered last, when the callbacks are set, so no drag can reach a target that lacks them.
  // They capture this, and WM_DESTROY revokes the registration.
  target.Register(this);
  DragAcceptFiles(TRUE);
}

}  // namespace runctl
