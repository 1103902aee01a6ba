// Window state: visibility, minimised/maximised, enabled state, placement,
// position, size and z-order, properties, and the default procedure.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "gdi/raster.h"
#include "menu_track.h"
#include "mouse_route.h"
#include "nonclient.h"
#include "screen.h"
#include "ui/display.h"
#include "broker.h"
#include "ui_internal.h"
#include "win/text.h"

using namespace zui::detail;

namespace {

// Set by ShowWindow when the minimised/maximised state changes, so that
// SetWindowPos reports a size change (WM_SIZE) even for the same size.
thread_local bool t_forceSize = false;

// The area a child of w's parent can cover, rebased to a 0,0 origin: a client area of 4,20,204,120
// inside the parent's window becomes 0,0,200,100. Without a parent, or directly under the desktop
// or the message root, the screen size stands in.
RECT ParentClient(const Wnd& w) {
  auto p = GetWnd(w.parent);
  if (!p || p->hwnd == DesktopHwnd() || p->hwnd == MessageRootHwnd()) return RECT{0, 0, ClampScreenW(), ClampScreenH()};
  const RECT client = ClientInWindow(*p);
  return RECT{0, 0, client.right - client.left, client.bottom - client.top};
}

}  // namespace

namespace zui::detail {

// Starts from the work area or the parent's client area and grows it by the frame, so that the
// frame lies outside and the client area fills the space. If left(), top(), right() and bottom()
// are each 4, 0,0,800,600 becomes -4,-4,804,604. When the screen is managed, a top-level window
// gets the work area unchanged.
RECT MaximizedRect(const Wnd& w) {
  RECT r = IsTopLevel(w) ? WorkArea() : ParentClient(w);
  if (IsTopLevel(w) && ScreenManaged()) return r;
  NonClient n = NonClientOf(w.style & ~(WS_VSCROLL | WS_HSCROLL), w.exStyle, false);
  n.edge = 0;
  // A window without WS_CHILD keeps its caption inside the area, so the caption is left out of the
  // growth. A child keeps it in the sum, which pushes its title bar above the parent's client
  // area.
  if (!(w.style & WS_CHILD)) n.caption = 0;
  r.left -= n.left();
  r.top -= n.top();
  r.right += n.right();
  r.bottom += n.bottom();
  return r;
}

}  // namespace zui::detail

namespace {

// A window shown again paints what lies in it: the visible children that
// changed while it was hidden asked for no paint then.
void NeedsPaintBelow(Wnd& w) {
  for (HWND h : w.children) {
    auto child = GetWnd(h);
    // A hidden child ends the descent, since nothing under it can show either. When that child is
    // shown later, SetWindowPos runs this walk for its own subtree.
    if (!child || !(child->style & WS_VISIBLE)) continue;
    SetNeedsPaint(*child, true, true);
    NeedsPaintBelow(*child);
  }
}

// The parent's children vector is the z-order, front window first. w is taken out and put back at
// the place `after` names, and HWND_TOPMOST and HWND_NOTOPMOST also change w's topmost style. The
// caller must hold UiMutex, because both the list and the style are edited here.
void Reorder(Wnd& w, HWND after) {
  auto p = GetWnd(w.parent);
  if (!p) return;
  auto& c = p->children;
  c.erase(std::remove(c.begin(), c.end(), w.hwnd), c.end());
  if (after == HWND_BOTTOM) {
    c.push_back(w.hwnd);
  } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    if (after == HWND_TOPMOST) w.exStyle |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST) w.exStyle &= ~WS_EX_TOPMOST;
    auto it = c.begin();
    // A window that is not topmost goes behind the leading run of topmost ones. With T1 and T2
    // topmost, [T1, T2, A, B] and B sent to HWND_TOP gives [T1, T2, B, A]; a topmost B would come
    // first.
    if (!(w.exStyle & WS_EX_TOPMOST))
      while (it != c.end()) {
        auto o = GetWnd(*it);
        if (!o || !(o->exStyle & WS_EX_TOPMOST)) break;
        ++it;
      }
    c.insert(it, w.hwnd);
  } else {
    // w goes directly behind `after`. A handle that is not among the siblings puts w last.
    auto it = std::find(c.begin(), c.end(), after);
    c.insert(it == c.end() ? c.end() : it + 1, w.hwnd);
  }
  if (!IsTopLevel(w)) return;
  // Windows owned by w (and theirs) that now lie below it come just above it, in their order.
  std::vector<HWND> owned;
  // w was inserted above, so the find succeeds and the +1 stays within the vector. Windows already
  // in front of w are left where they are.
  for (auto it = std::find(c.begin(), c.end(), w.hwnd) + 1; it != c.end(); ++it) {
    // Climbs the owner chain, so indirect ownership counts too. If w owns A and A owns B, then [w,
    // X, A, B] collects A and B and ends as [A, B, w, X].
    for (auto o = GetWnd(*it); o && o->owner; o = GetWnd(o->owner))
      if (o->owner == w.hwnd) {
        owned.push_back(*it);
        break;
      }
  }
  if (owned.empty()) return;
  // The owned windows are removed as a group after the scan, because erasing during it would
  // invalidate the iterator. For the same reason w is searched for again before the insertion.
  c.erase(std::remove_if(c.begin(), c.end(),
                         [&](HWND h) { return std::find(owned.begin(), owned.end(), h) != owned.end(); }),
          c.end());
  c.insert(std::find(c.begin(), c.end(), w.hwnd), owned.begin(), owned.end());
}

}  // namespace

// Works in stages: complete the request under the lock, let the window edit it through
// WM_WINDOWPOSCHANGING, apply it under the lock, then activate and report. The lock is dropped
// around the messages because their handlers run window code, possibly on another thread that
// needs the mutex itself.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  const bool forceSize = t_forceSize;
  // The request is consumed at once, so neither an early return nor a nested SetWindowPos from a
  // message handler leaves it set for an unrelated call.
  t_forceSize = false;
  bool topLevel;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWndOrError(hwnd);
    if (!w || hwnd == DesktopHwnd()) return FALSE;
    // Parts the caller left out are filled in from the current rectangle, so the
    // WM_WINDOWPOSCHANGING handler sees real numbers. The flags stay set, and the second stage
    // reads them from wp, where the handler may have changed them.
    if (flags & SWP_NOMOVE) {
      wp.x = w->rect.left;
      wp.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
      wp.cx = w->rect.right - w->rect.left;
      wp.cy = w->rect.bottom - w->rect.top;
    }
    if (wp.cx < 0) wp.cx = 0;
    if (wp.cy < 0) wp.cy = 0;
    topLevel = IsTopLevel(*w);
  }
  if (!(flags & SWP_NOSENDCHANGING)) SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  bool changed = false;
  bool show = false;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    // Looked up again, since the handler may have destroyed the window while the lock was free.
    auto w = GetWnd(hwnd);
    if (!w) return FALSE;
    RECT old = w->rect;
    // A move keeps the size: 10,10,110,60 moved to 30,20 becomes 30,20,130,70. If the position
    // stays the same, SWP_NOMOVE is added, so that DefWindowProcA later sends no WM_MOVE.
    if (!(wp.flags & SWP_NOMOVE) && (wp.x != old.left || wp.y != old.top)) {
      w->rect.left = wp.x;
      w->rect.top = wp.y;
      w->rect.right = wp.x + (old.right - old.left);
      w->rect.bottom = wp.y + (old.bottom - old.top);
      changed = true;
    } else {
      wp.flags |= SWP_NOMOVE;
    }
    // Runs after the move and measures from the new left and top. forceSize keeps SWP_NOSIZE from
    // being added for an unchanged size, which is what lets WM_SIZE follow a change of state.
    if (!(wp.flags & SWP_NOSIZE) && (forceSize || wp.cx != old.right - old.left || wp.cy != old.bottom - old.top)) {
      w->rect.right = w->rect.left + wp.cx;
      w->rect.bottom = w->rect.top + wp.cy;
      changed = true;
      if (!(wp.flags & SWP_NOREDRAW) && (w->style & WS_VISIBLE)) SetNeedsPaint(*w, true, true);
    } else {
      wp.flags |= SWP_NOSIZE;
    }
    // The normal rectangle follows the window only while it is neither minimised nor maximised.
    // ShowWindow sets the style before it calls here, so the rectangle of an icon or a maximised
    // window does not overwrite the one to restore.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normal = w->rect;
    if (!(wp.flags & SWP_NOZORDER)) {
      Reorder(*w, wp.hwndInsertAfter);
      changed = true;
    }
    // Tested before the hide step, so a call with both flags leaves the window hidden.
    if ((wp.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
      w->style |= WS_VISIBLE;
      SetNeedsPaint(*w, true, true);
      NeedsPaintBelow(*w);
      changed = show = true;
    }
    if ((wp.flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
      w->style &= ~WS_VISIBLE;
      SetNeedsPaint(*w, false, false);
      changed = true;
    }
  }
  // A frame change counts as a change even if nothing moved, so WM_WINDOWPOSCHANGED is still sent
  // with SWP_FRAMECHANGED in its flags. DefWindowProcA uses that flag to decide about WM_SIZE.
  if (wp.flags & SWP_FRAMECHANGED) {
    RECT r;
    GetWindowRect(hwnd, &r);
    SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
    changed = true;
  }
  // Activation needs a visible top-level window of the calling thread that was just shown or had
  // its z-order set. A plain move or resize with SWP_NOZORDER leaves the active window alone.
  if (topLevel && !(wp.flags & SWP_NOACTIVATE) && IsWindowVisible(hwnd) &&
      GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId() && (show || !(wp.flags & SWP_NOZORDER)))
    SetActiveWindow(hwnd);
  // A call that changed nothing sends no WM_WINDOWPOSCHANGED. Otherwise wp goes out with the flags
  // as corrected above, which tell the receiver whether position or size really changed.
  if (changed) {
    NoteScreenChange();
    NoteWindowsUnderPointer();
    SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  }
  return TRUE;
}

// Keeps z-order and activation as they are. With repaint FALSE, a size change does not mark the
// window for painting.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, HWND(), x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

// SWP_NOACTIVATE is left out on purpose of the call's effect: a visible top-level window of the
// calling thread becomes active as well as moving to the front.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w || !rect) return FALSE;
  *rect = ScreenRect(*w);
  return TRUE;
}

// The left and top are 0, so right and bottom are the client width and height. Use ClientToScreen
// to learn where that area lies.
BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w || !rect) return FALSE;
  const RECT client = ClientInWindow(*w);
  *rect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w || !point) return FALSE;
  const POINT o = ClientOrigin(*w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

// Maps the client point 0,0 to the screen and subtracts the result. With the client origin at
// 100,50, the screen point 130,70 becomes 30,20.
BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  POINT origin{0, 0};
  if (!ClientToScreen(hwnd, &origin) || !point) return FALSE;
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

// Shifts the points by the distance between the two client origins, a null handle standing for the
// screen. With origins 100,50 and 40,20 the shift is 60,30, so 5,5 becomes 65,35. The recursive
// lock is held throughout, so both origins belong to the same moment.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  POINT a{0, 0}, b{0, 0};
  if (from && !ClientToScreen(from, &a)) return 0;
  if (to && !ClientToScreen(to, &b)) return 0;
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // Two windows with the same origin give a shift of 0, which is also the failure result. Clearing
  // the last error lets a caller tell the two apart.
  SetLastError(ERROR_SUCCESS);
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// Goes from a wanted client rectangle to the window rectangle around it, by moving the four sides
// outwards. The position shifts with it, so left and top can turn negative when the input starts
// at 0,0.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  // Scroll bars are not counted, as in Win32.
  const NonClient n = NonClientOf(style & ~(WS_VSCROLL | WS_HSCROLL), exStyle, menu != FALSE);
  rect->left -= n.left();
  rect->top -= n.top();
  rect->right += n.right();
  rect->bottom += n.bottom();
  return TRUE;
}
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

HWND WindowFromPoint(POINT point) {
  std::vector<HWND> tops;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    // The list is copied, so the lock is not held during the hit tests and a change to the
    // desktop's children cannot disturb the loop. The front window comes first, so the first hit
    // is the one on top.
    if (auto d = GetWnd(DesktopHwnd())) tops = d->children;
  }
  for (HWND top : tops)
    if (HWND h = WindowAtPoint(top, point, nullptr)) return h;
  return DesktopHwnd();
}

// The point is in the parent's client coordinates, as are the children's rectangles, so they
// compare directly. A point outside the client area gives null, and one over no accepted child
// gives the parent. Grandchildren are not searched.
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto p = GetWndOrError(parent);
  if (!p) return HWND();
  const RECT client = ClientInWindow(*p);
  if (point.x < 0 || point.y < 0 || point.x >= client.right - client.left || point.y >= client.bottom - client.top)
    return HWND();
  for (HWND h : p->children) {
    auto w = GetWnd(h);
    if (!w) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !(w->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (w->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (w->exStyle & WS_EX_TRANSPARENT)) continue;
    // Right and bottom are exclusive: a child from x 10 to 60 takes 59 but not 60. Adjoining
    // children therefore never both claim a point on their common edge.
    if (point.x >= w->rect.left && point.x < w->rect.right && point.y >= w->rect.top && point.y < w->rect.bottom)
      return h;
  }
  return parent;
}

// CWP_ALL sets none of the skip flags, so hidden, disabled and transparent children count too.
HWND ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }

// ---- deferred positions ----

namespace {

// A batch of positions owned through its HDWP handle. It gathers requests and applies none of them
// until EndDeferWindowPos.
struct DeferInfo : zw::KernelObject {
  std::vector<WINDOWPOS> list;
};

}  // namespace

// The count is checked for being negative and otherwise unused; the list grows as positions are
// added.
HDWP BeginDeferWindowPos(int count) {
  if (count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HDWP();
  }
  return zw::NewHandle(std::make_shared<DeferInfo>(), zw::Kind::Other);
}

HDWP DeferWindowPos(HDWP info, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  auto d = zw::ObjectFromHandle<DeferInfo>(info, zw::Kind::Other);
  if (!d) {
    SetLastError(ERROR_INVALID_HANDLE);
    return HDWP();
  }
  // A bad window discards the whole batch: the handle is closed here and null is returned. The
  // caller must go on with the returned handle and not close the old one again.
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    CloseHandle(info);
    return HDWP();
  }
  d->list.push_back(WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags});
  return info;
}

BOOL EndDeferWindowPos(HDWP info) {
  auto d = zw::ObjectFromHandle<DeferInfo>(info, zw::Kind::Other);
  if (!d) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The list is copied and the handle closed before the first position is applied, so message
  // handlers that run in between cannot add to this batch. Positions are applied in the order they
  // were added, with the usual messages for each, and TRUE does not report how the single calls
  // went.
  auto list = d->list;
  CloseHandle(info);
  for (const auto& p : list) SetWindowPos(p.hwnd, p.hwndInsertAfter, p.x, p.y, p.cx, p.cy, p.flags);
  return TRUE;
}

// ---- visibility and state ----

BOOL IsWindowVisible(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWnd(hwnd);
  if (!w) return FALSE;
  // Climbs through the parents: one hidden ancestor makes the window invisible even if its own
  // WS_VISIBLE is set. A top-level window under the message root counts as invisible whatever its
  // style.
  for (; w; w = GetWnd(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (IsTopLevel(*w)) return w->parent == MessageRootHwnd() ? FALSE : TRUE;
  }
  return TRUE;
}

BOOL IsIconic(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWnd(hwnd);
  return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWnd(hwnd);
  return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

// Works out the new state and rectangle under the lock, lets SetWindowPos apply them, then settles
// activation and focus. The result is whether the window was visible before, not whether the call
// succeeded.
BOOL ShowWindow(HWND hwnd, int cmd) {
  DWORD oldStyle;
  bool topLevel;
  bool ownThread;
  RECT target;
  bool geometry = false;
  DWORD newState;  // WS_MINIMIZE / WS_MAXIMIZE / 0
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWndOrError(hwnd);
    if (!w || hwnd == DesktopHwnd()) return FALSE;
    oldStyle = w->style;
    topLevel = IsTopLevel(*w);
    ownThread = w->thread == GetCurrentThreadId();
    // The current state is the default, so SW_HIDE, SW_SHOW and SW_SHOWNA change visibility
    // without minimising, maximising or restoring.
    newState = oldStyle & (WS_MINIMIZE | WS_MAXIMIZE);
    target = w->rect;
    switch (cmd) {
      case SW_SHOWMAXIMIZED:
        newState = WS_MAXIMIZE;
        break;
      case SW_MINIMIZE:
      case SW_SHOWMINIMIZED:
      case SW_SHOWMINNOACTIVE:
      case SW_FORCEMINIMIZE:
        newState = WS_MINIMIZE;
        break;
      case SW_SHOWNORMAL:
      case SW_RESTORE:
      case SW_SHOWNOACTIVATE:
      case SW_SHOWDEFAULT:
        // SW_RESTORE on an icon returns to the state it had before. A window that was maximised,
        // then minimised, becomes maximised again, and a second SW_RESTORE makes it normal. The
        // other commands in this group go straight to normal.
        if (cmd == SW_RESTORE && (oldStyle & WS_MINIMIZE) && w->restoreToMax)
          newState = WS_MAXIMIZE;
        else
          newState = 0;
        break;
      case SW_HIDE:
      case SW_SHOW:
      case SW_SHOWNA:
        break;
      default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (newState != (oldStyle & (WS_MINIMIZE | WS_MAXIMIZE))) {
      // The rectangle to come back to is taken only when leaving the normal state. Going from
      // maximised to minimised keeps the one already stored.
      if (!(oldStyle & (WS_MINIMIZE | WS_MAXIMIZE))) w->normal = w->rect;
      if (newState == WS_MINIMIZE) w->restoreToMax = (oldStyle & WS_MAXIMIZE) != 0;
      if (newState == WS_MAXIMIZE) {
        target = MaximizedRect(*w);
      } else if (newState == WS_MINIMIZE) {
        // A minPos.x of -1 means that no place was set, and the icon goes to the bottom left of
        // the parent's area. With a height of 600 that gives 0,576,160,600.
        POINT p = w->minPos.x == -1 ? POINT{0, ParentClient(*w).bottom - 24} : w->minPos;
        target = RECT{p.x, p.y, p.x + 160, p.y + 24};
      } else {
        target = w->normal;
      }
      // The style must change before SetWindowPos runs. That call reads it to decide whether to
      // update the normal rectangle, and the WM_SIZE kind is derived from it.
      w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | newState;
      geometry = true;
    }
  }
  bool wasVisible = (oldStyle & WS_VISIBLE) != 0;
  bool visible = cmd != SW_HIDE;
  // Sent while the style still holds the old visibility, and skipped when the visibility does not
  // change.
  if (visible != wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
  // SetWindowPos is told not to activate, because activation depends on the command and is decided
  // further down.
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (visible && !wasVisible) flags |= SWP_SHOWWINDOW;
  if (!visible && wasVisible) flags |= SWP_HIDEWINDOW;
  if (!geometry) flags |= SWP_NOMOVE | SWP_NOSIZE;
  // With neither state nor visibility changed there is nothing to position, but the activation
  // below still runs. SW_SHOW on a visible top-level window of this thread therefore activates it.
  if (geometry || visible != wasVisible) {
    if (geometry) {
      // The state changed: WM_SIZE must follow even when the size did not.
      t_forceSize = true;
    }
    SetWindowPos(hwnd, HWND(), target.left, target.top, target.right - target.left, target.bottom - target.top, flags);
  }
  // The messages sent so far may have led to the window's destruction, so its handle is tested
  // before activation and focus are touched.
  if (!IsWindow(hwnd)) return wasVisible;
  // Activation.
  bool activates = cmd == SW_SHOW || cmd == SW_SHOWNORMAL || cmd == SW_SHOWMAXIMIZED || cmd == SW_RESTORE ||
                   cmd == SW_SHOWDEFAULT || cmd == SW_SHOWMINIMIZED;
  if (topLevel && ownThread && activates) {
    SetActiveWindow(hwnd);
  } else if (ownThread && !visible) {
    auto q = CurrentQueue();
    HWND active, focus;
    {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      active = q->active;
    }
    // Hiding the active window passes activation to its owner, or to no window if it has none.
    if (active == hwnd) SetActiveWindow(GetWindow(hwnd, GW_OWNER));
    // The focus as the activation left it: an owner that took it back keeps it.
    {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      focus = q->focus;
    }
    // Focus must not stay inside a hidden window. For a top-level window it is cleared, for a
    // child it moves to the parent.
    if (focus && IsDescendant(hwnd, focus)) SetFocus(topLevel ? HWND() : GetParent(hwnd));
  }
  // SW_MINIMIZE is not among the activating commands and hands activation to the owner instead,
  // while SW_SHOWMINIMIZED keeps the icon active.
  if (cmd == SW_MINIMIZE && topLevel && ownThread && GetActiveWindow() == hwnd)
    SetActiveWindow(GetWindow(hwnd, GW_OWNER));
  return wasVisible;
}

// For a window of the calling thread this is a direct call and returns the earlier visibility. For
// another thread the result says whether the task could be queued, and the caller does not wait
// for it.
BOOL ShowWindowAsync(HWND hwnd, int cmd) {
  DWORD thread = GetWindowThreadProcessId(hwnd, nullptr);
  if (!thread) return FALSE;
  if (thread == GetCurrentThreadId()) return ShowWindow(hwnd, cmd);
  return PostTask(thread, [=] { ShowWindow(hwnd, cmd); }) ? TRUE : FALSE;
}

namespace {

// Shows a window that exists as `cmd` says; ERROR_INVALID_WINDOW_HANDLE for
// one that does not.
BOOL ShowExisting(HWND hwnd, int cmd) {
  // Existence is tested separately because ShowWindow returns the earlier visibility, which is
  // FALSE for a hidden window too.
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  ShowWindow(hwnd, cmd);
  return TRUE;
}

}  // namespace

// Minimises the window and does not destroy it; WM_CLOSE leads to destruction.
BOOL CloseWindow(HWND hwnd) { return ShowExisting(hwnd, SW_MINIMIZE); }

// SW_SHOWNORMAL ignores restoreToMax, so an icon that was maximised earlier opens at its normal
// rectangle.
BOOL OpenIcon(HWND hwnd) { return ShowExisting(hwnd, SW_SHOWNORMAL); }

BOOL FlashWindow(HWND hwnd, BOOL) { return IsWindow(hwnd) ? TRUE : FALSE; }

// Returns whether the window was disabled before the call, so FALSE is also the normal answer for
// a window that was enabled.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWndOrError(hwnd);
    if (!w) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    // The window is already in the wanted state, so no message is sent. For example, enabling an
    // enabled window compares false with false and returns FALSE.
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (enable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
  }
  // A disabled window gets no input, so focus and mouse capture are taken from it and its
  // descendants before it hears WM_ENABLE. Both belong to a thread, hence the limit to windows of
  // the calling one.
  if (!enable && GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId()) {
    HWND focus = GetFocus();
    if (focus && IsDescendant(hwnd, focus)) SetFocus(HWND());
    if (GetCapture() && IsDescendant(hwnd, GetCapture())) ReleaseCapture();
  }
  SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  // A control draws its state (grey text when disabled): it is drawn again, as the system's
  // controls repaint on WM_ENABLE.
  if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) InvalidateRect(hwnd, nullptr, TRUE);
  return wasDisabled ? TRUE : FALSE;
}

// Looks at the window's own style; a disabled parent does not make its children report as
// disabled.
BOOL IsWindowEnabled(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWnd(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* p) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w || !p) return FALSE;
  p->length = sizeof(WINDOWPLACEMENT);
  // The flag describes what restoring an icon would do, so it is reported only while the window is
  // minimised.
  p->flags = (w->style & WS_MINIMIZE) && w->restoreToMax ? WPF_RESTORETOMAXIMIZED : 0;
  p->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
               : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                          : SW_SHOWNORMAL;
  p->ptMinPosition = w->minPos;
  p->ptMaxPosition = w->maxPos;
  // In the normal state the live rectangle is the answer. Otherwise w->rect is that of the icon or
  // the maximised window, and the stored one is returned.
  p->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normal : w->rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* p) {
  // The caller must fill in length before the call; a structure with any other value is refused
  // before anything is changed.
  if (!p || p->length != sizeof(WINDOWPLACEMENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool normalNow;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWndOrError(hwnd);
    if (!w) return FALSE;
    // Stored at once, so a window that is minimised or maximised now uses this rectangle at its
    // next return to normal.
    w->normal = p->rcNormalPosition;
    if (p->flags & WPF_SETMINPOSITION) w->minPos = p->ptMinPosition;
    w->maxPos = p->ptMaxPosition;
    w->restoreToMax = (p->flags & WPF_RESTORETOMAXIMIZED) != 0;
    normalNow = !(w->style & (WS_MINIMIZE | WS_MAXIMIZE));
  }
  const RECT& r = p->rcNormalPosition;
  // A normal window is moved before it is shown. If showCmd maximises it, ShowWindow saves the
  // current rectangle as the normal one, and that must already be the new position.
  if (normalNow)
    SetWindowPos(hwnd, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hwnd, static_cast<int>(p->showCmd));
  return TRUE;
}

// ---- properties ----

namespace {

// Turns both kinds of property name into one string key: the atom 49152 becomes "#49152", and text
// is lowercased, so "MyProp" and "myprop" are the same property. Callers must reject null first,
// since it would pass as a small integer and give "#0".
std::string PropKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
  return Lower(name);
}

}  // namespace

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w) return FALSE;
  std::string key = PropKey(name);
  // An existing entry is overwritten, so a key occurs once per window and PropOf can stop at the
  // first match.
  for (auto& p : w->props)
    if (p.first == key) {
      p.second = data;
      return TRUE;
    }
  w->props.emplace_back(key, data);
  return TRUE;
}

namespace {

// The data of property `name` of hwnd, null for none; with `remove` the
// property is taken off the window.
HANDLE PropOf(HWND hwnd, LPCSTR name, bool remove) {
  if (!name) return HANDLE();
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWnd(hwnd);
  if (!w) return HANDLE();
  std::string key = PropKey(name);
  for (auto it = w->props.begin(); it != w->props.end(); ++it)
    if (it->first == key) {
      // The value is copied out before the entry is erased, as the iterator is invalid afterwards.
      // The handle is handed back as stored and not closed.
      HANDLE h = it->second;
      if (remove) w->props.erase(it);
      return h;
    }
  return HANDLE();
}

}  // namespace

HANDLE GetPropA(HWND hwnd, LPCSTR name) { return PropOf(hwnd, name, false); }

HANDLE RemovePropA(HWND hwnd, LPCSTR name) { return PropOf(hwnd, name, true); }

// ---- window procedures ----

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, msg, wParam, lParam);
}

namespace {

// max counts the terminating zero. With max 5, the text "window" is cut to at most 4 characters
// before the zero is added. The result is the length actually copied, and with no buffer or no
// room nothing is written.
int CopyOut(const std::string& text, LPSTR buffer, int max) {
  if (!buffer || max <= 0) return 0;
  // The cut is made on a copy, so a short buffer does not shorten the window's own text.
  std::string t = text;
  if (t.size() > static_cast<std::size_t>(max - 1)) zw::SafeTruncate(t, static_cast<std::size_t>(max - 1));
  std::memcpy(buffer, t.data(), t.size());
  buffer[t.size()] = 0;
  return static_cast<int>(t.size());
}

}  // namespace

namespace {

// SC_KEYMENU: the menu bar opens at the item whose mnemonic is key (0: the first).
void OpenMenuBarByKey(HWND hwnd, char key) {
  if (!InteractiveMenus()) return;
  HMENU bar = GetMenu(hwnd);
  // On a child window the menu slot holds its identifier, so there is no bar to open.
  if (!bar || (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) return;
  int index = 0;
  if (key) {
    // Stays -1 until an item matches, which also ends the loop, so the leftmost of several items
    // with the same mnemonic wins. Without a match nothing opens.
    index = -1;
    for (int i = 0; i < GetMenuItemCount(bar) && index < 0; ++i) {
      char text[256] = "";
      GetMenuStringA(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      if (MnemonicOf(text) == MnemonicKey(key)) index = i;
    }
    if (index < 0) return;
  }
  TrackMenuBar(hwnd, index);
}

// A press on the menu bar: the menu of the item at that screen point opens.
void OpenMenuBarAt(HWND hwnd, POINT at) {
  const int item = MenuBarItemAt(hwnd, at);
  if (item >= 0 && InteractiveMenus()) TrackMenuBar(hwnd, item);
}

// The window menu (the system menu) at a screen point on the window's
// title bar, its items enabled as the window's state allows; the chosen
// one is the window's system command.  False when the point is not on a
// title bar of a window that has one.
bool ShowWindowMenuAt(HWND hwnd, LPARAM point) {
  // The point -1 marks a request made from the keyboard, which has no place on the title bar.
  if (point == static_cast<LPARAM>(-1) || !InteractiveMenus()) return false;
  // The question goes through the window's own procedure, so a window that defines its own title
  // area is respected.
  const LRESULT hit = SendMessageA(hwnd, WM_NCHITTEST, 0, point);
  const auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  if ((hit != HTCAPTION && hit != HTSYSMENU) || !(style & WS_SYSMENU)) return false;
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  if (!menu) return false;
  const bool zoomed = (style & WS_MAXIMIZE) != 0, iconic = (style & WS_MINIMIZE) != 0;
  const auto enable = [&](UINT command, bool on) {
    EnableMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
  };
  // Set again before each display, because the menu keeps the states of the last time. A maximised
  // window with both boxes gets Restore and Minimize enabled and Move, Size and Maximize greyed.
  enable(SC_RESTORE, zoomed || iconic);
  enable(SC_MOVE, !zoomed);
  enable(SC_SIZE, !zoomed && !iconic && (style & WS_THICKFRAME));
  enable(SC_MINIMIZE, !iconic && (style & WS_MINIMIZEBOX));
  enable(SC_MAXIMIZE, !zoomed && (style & WS_MAXIMIZEBOX));
  // The words are read as signed, since a screen left of or above the main one has negative
  // coordinates: 0xFFF6 is -10, not 65526.
  const int x = static_cast<short>(LOWORD(point)), y = static_cast<short>(HIWORD(point));
  // With TPM_RETURNCMD the choice comes back as the result, 0 if the menu was dismissed. The
  // window may have gone while the menu was open, so it is tested before the command is sent.
  const UINT command = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, hwnd, nullptr));
  if (command && IsWindow(hwnd)) SendMessageA(hwnd, WM_SYSCOMMAND, command, point);
  // True even when nothing was chosen: the click belonged to the title bar, and DefWindowProcA
  // must not pass it on to the parent.
  return true;
}

// Shift+F10 (a system key or not) and the release of the menu key ask for
// the context menu from the keyboard.
bool ContextMenuKey(UINT msg, WPARAM key) {
  // The menu key acts on release, Shift+F10 on the press. The 0x8000 bit of GetKeyState means that
  // the key is down.
  if (msg == WM_KEYUP) return key == VK_APPS;
  return (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && key == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000);
}
}  // namespace

// Turns a message into its standard effect or into a further message. Follow-up messages are sent
// to the window instead of being handled here directly, so that its own procedure can step in at
// each stage.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Tested before the switch, or else Shift+F10 would reach the WM_SYSKEYDOWN case and open the
  // menu bar as a plain F10 does.
  if (ContextMenuKey(msg, wParam)) {
    // WM_CONTEXTMENU at (-1, -1).
    SendMessageA(hwnd, WM_CONTEXTMENU, static_cast<WPARAM>(static_cast<std::uint32_t>(hwnd)), static_cast<LPARAM>(-1));
    return 0;
  }
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      // A name may also be a resource ordinal packed into the pointer; that is not text and must
      // not be read as a string.
      if (auto w = GetWnd(hwnd); w && cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_SETTEXT: {
      bool caption;
      {
        std::lock_guard<std::recursive_mutex> lk(UiMutex());
        auto w = GetWnd(hwnd);
        if (!w) return FALSE;
        auto* text = reinterpret_cast<LPCSTR>(lParam);
        w->text = text ? text : "";
        // WS_CAPTION consists of two bits, one of them WS_BORDER, so the whole mask is compared; a
        // plain bit test would accept a window that merely has a border. The answer is taken under
        // the lock and the painting done after it.
        caption = w->framed && (w->style & WS_CAPTION) == WS_CAPTION && (w->style & WS_VISIBLE);
        // The other processes of the scope read top-level titles from the record.
        if (w->parent == DesktopHwnd() && zw::HandleTable::IsReserved(static_cast<std::uint32_t>(hwnd)))
          broker::Publish();
      }
      // The caption shows the new text at once (and a display its title).
      if (caption) PaintNonClient(hwnd);
      NoteScreenChange();
      return TRUE;
    }
    case WM_GETTEXT: {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      auto w = GetWnd(hwnd);
      if (!w) return 0;
      return CopyOut(w->text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    }
    // The terminating zero is not counted, so a buffer for WM_GETTEXT needs one more than this.
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      auto w = GetWnd(hwnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    // A window that wants to ask before closing handles WM_CLOSE itself and does not pass it on.
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    // WM_SIZE and WM_MOVE originate here. A procedure that keeps WM_WINDOWPOSCHANGED to itself
    // gets neither from SetWindowPos.
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      if (!wp) return 0;
      RECT r, client;
      DWORD style;
      {
        std::lock_guard<std::recursive_mutex> lk(UiMutex());
        auto w = GetWnd(hwnd);
        if (!w) return 0;
        r = w->rect;
        style = w->style;
        client = ClientInWindow(*w);
      }
      // A frame change can change the client size (raster mode gives windows frames).
      if (!(wp->flags & SWP_NOSIZE) || ((wp->flags & SWP_FRAMECHANGED) && zgdi::RasterEnabled())) {
        // Minimised is tested first, and an icon reports a size of 0 by 0 because it has no usable
        // client area.
        WPARAM kind = (style & WS_MINIMIZE) ? SIZE_MINIMIZED : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        LPARAM size = (style & WS_MINIMIZE) ? 0 : MAKELPARAM(client.right - client.left, client.bottom - client.top);
        SendMessageA(hwnd, WM_SIZE, kind, size);
      }
      if (!(wp->flags & SWP_NOMOVE)) SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
      return 0;
    }
    case WM_ACTIVATE:
      // The high word tells that the window is minimised; an icon is activated without taking the
      // focus.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
      return 0;
    case WM_NCACTIVATE:
      return TRUE;
    case WM_NCPAINT:
      PaintNonClient(hwnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty pair marks the update region as painted. Without it the window would keep being
      // asked to paint.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      if (zgdi::RasterEnabled()) {
        // The class background brush fills the window; without one nothing is erased.
        HBRUSH brush = HBRUSH(static_cast<std::uint32_t>(GetClassLongPtrA(hwnd, GCLP_HBRBACKGROUND)));
        // Returning 0 says that the background was not erased, leaving that to the code that
        // paints.
        if (!brush) return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(HDC(static_cast<std::uint32_t>(wParam)), &r, brush);
      }
      return 1;
    case WM_SETREDRAW: {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      if (auto w = GetWnd(hwnd)) w->redraw = wParam != 0;
      return 0;
    }
    case WM_SYSCOMMAND:
      // The low four bits are the system's own and carry the mouse position, so they are masked
      // off: 0xF012 is SC_MOVE (0xF010) with HTCAPTION (2).
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          SendMessageA(hwnd, WM_CLOSE, 0, 0);
          return 0;
        case SC_MINIMIZE:
          ShowWindow(hwnd, SW_MINIMIZE);
          return 0;
        case SC_MAXIMIZE:
          ShowWindow(hwnd, SW_MAXIMIZE);
          return 0;
        case SC_RESTORE:
          ShowWindow(hwnd, SW_RESTORE);
          return 0;
        // With the mouse (the low bits say where it took hold): the move or size loop.
        case SC_MOVE:
        case SC_SIZE:
          if (wParam & 0x0F) {
            const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            const bool sizing = (wParam & 0xFFF0) == SC_SIZE;
            MoveSizeLoop(hwnd, sizing ? static_cast<int>(wParam & 0x0F) : 0, sizing, at);
          }
          return 0;
        case SC_KEYMENU:
          // lParam is the character typed with Alt, or 0 when Alt or F10 alone opens the bar at
          // its first item.
          OpenMenuBarByKey(hwnd, static_cast<char>(lParam));
          return 0;
        case SC_CONTEXTHELP:
          ContextHelpLoop(hwnd);
          return 0;
        default:
          return 0;
      }
    case WM_KEYF1: {
      HELPINFO help{};
      help.cbSize = sizeof help;
      help.iContextType = 1;  // HELPINFO_WINDOW
      help.iCtrlId = GetDlgCtrlID(hwnd);
      help.hItemHandle = HANDLE(static_cast<std::uint32_t>(hwnd));
      help.dwContextId = GetWindowContextHelpId(hwnd);
      GetCursorPos(&help.MousePos);
      // Sent to the window itself. If it does not handle WM_HELP, the default below passes the
      // request up the parents.
      SendMessageA(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
      return 0;
    }
    case WM_CONTEXTMENU:
    case WM_HELP: {
      HWND parent;
      bool top = false;
      {
        std::lock_guard<std::recursive_mutex> lk(UiMutex());
        auto w = GetWnd(hwnd);
        if (!w) return msg == WM_HELP ? TRUE : 0;
        // A request climbs from parent to parent and ends here, at a window that is not a child or
        // is top-level.
        top = !(w->style & WS_CHILD) || IsTopLevel(*w);
        parent = w->parent;
      }
      if (top) {
        // A click on a title bar (its own, or an MDI child's) asks for the window menu.
        if (msg == WM_CONTEXTMENU) ShowWindowMenuAt(hwnd, lParam);
        return msg == WM_HELP ? TRUE : 0;
      }
      // A child with a title bar of its own gets its window menu first. Otherwise the message goes
      // up with wParam unchanged, so the parent still learns which window was clicked.
      if (msg == WM_CONTEXTMENU && ShowWindowMenuAt(hwnd, lParam)) return 0;
      return SendMessageA(parent, msg, wParam, lParam);
    }
    // lParam is already in screen coordinates here and passes unchanged, while WM_RBUTTONUP has to
    // convert.
    case WM_NCRBUTTONUP:
      // The context menu of the non-client area: the window menu on the title bar.
      SendMessageA(hwnd, WM_CONTEXTMENU, static_cast<WPARAM>(static_cast<std::uint32_t>(hwnd)), lParam);
      return 0;
    case WM_RBUTTONUP: {
      POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      // WM_RBUTTONUP gives client coordinates and WM_CONTEXTMENU expects screen ones: 10,5 with
      // the client origin at 100,50 becomes 110,55.
      ClientToScreen(hwnd, &at);
      SendMessageA(
          hwnd, WM_CONTEXTMENU, static_cast<WPARAM>(static_cast<std::uint32_t>(hwnd)),
          MAKELPARAM(static_cast<WORD>(static_cast<short>(at.x)), static_cast<WORD>(static_cast<short>(at.y))));
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // A turn nobody took goes on to the parent.
      HWND parent = GetParent(hwnd);
      // GetParent gives the owner for a popup, so the WS_CHILD test keeps the wheel from
      // travelling on to an owner window.
      if (parent && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) return SendMessageA(parent, msg, wParam, lParam);
      return 0;
    }
    case WM_MOUSEACTIVATE: {
      HWND parent = GetParent(hwnd);
      if (parent && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) {
        // The parent is asked first, and its non-zero answer decides, so a container can refuse
        // activation for its children. Through this same case the question climbs level by level.
        LRESULT r = SendMessageA(parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    }
    case WM_SETCURSOR:
      // A high word of 0 means that a menu is active, and the cursor is then left alone. The class
      // cursor applies to the client area; elsewhere, or without one, FALSE lets the search go on.
      if (HIWORD(lParam) != 0 && LOWORD(lParam) == HTCLIENT) {
        std::lock_guard<std::recursive_mutex> lk(UiMutex());
        auto w = GetWnd(hwnd);
        if (w && w->cls && w->cls->cursor) {
          SetCursor(w->cls->cursor);
          return TRUE;
        }
      }
      return FALSE;
    case WM_NCHITTEST:
      if (!zgdi::RasterEnabled()) return HTCLIENT;
      return NonClientHit(hwnd, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    case WM_NCLBUTTONDBLCLK: {
      // A quick second click on a menu-bar item opens its menu as the first
      // did: the menu that click opened has ended meanwhile (by a key, or a
      // command chosen), and the press is the menu bar's again.
      if (wParam == HTMENU) {
        OpenMenuBarAt(hwnd, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
      }
      // A quick second click on a scroll bar scrolls again; on the help
      // button it asks for help again.
      if (wParam == HTVSCROLL || wParam == HTHSCROLL || wParam == HTHELP)
        NonClientClick(hwnd, static_cast<int>(wParam),
                       POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      // A double click on the title bar maximises the window, or restores it.
      const auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
      // Maximises a normal window and restores a maximised or minimised one. Without a maximise
      // box, the branch below still lets an icon be restored.
      if (wParam == HTCAPTION && (style & WS_MAXIMIZEBOX))
        SendMessageA(hwnd, WM_SYSCOMMAND, (style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      else if (wParam == HTCAPTION && (style & WS_MINIMIZE))
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, lParam);
      return 0;
    }
    case WM_NCLBUTTONDOWN: {
      const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      // A child window's title bar clicked: it comes in front of its
      // siblings and hears WM_CHILDACTIVATE (an MDI child is activated).
      if (wParam == HTCAPTION && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) {
        // SWP_NOACTIVATE leaves activation out of the reordering; the child is told by
        // WM_CHILDACTIVATE instead. Its handler may destroy the window, hence the test that
        // follows.
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessageA(hwnd, WM_CHILDACTIVATE, 0, 0);
        if (!IsWindow(hwnd)) return 0;
      }
      if (wParam == HTMENU) {
        // MdiButtonClick is asked first, and a press it does not take opens a menu.
        if (!MdiButtonClick(hwnd, at)) OpenMenuBarAt(hwnd, at);
        return 0;
      }
      // With a person at the mouse, the caption moves the window and the
      // sizing frame sizes it (WMSZ_* = HT code - 9).
      if (wParam == HTCAPTION && zui::DisplayRunning()) {
        // The hit code goes into the low four bits, whose being non-zero starts the move loop in
        // WM_SYSCOMMAND.
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
        return 0;
      }
      if (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT && zui::DisplayRunning()) {
        // For the right edge HTRIGHT is 11, so 11 - 10 + 1 gives 2, WMSZ_RIGHT, and the command is
        // 0xF002. WM_SYSCOMMAND takes the edge back out with the 0x0F mask.
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_SIZE | (wParam - HTLEFT + WMSZ_LEFT), lParam);
        return 0;
      }
      // What remains goes to the general handler, including the caption and the sizing frame when
      // no display is running.
      NonClientClick(hwnd, static_cast<int>(wParam), at);
      return 0;
    }
    case WM_GETICON: {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      auto w = GetWnd(hwnd);
      if (!w) return 0;
      return static_cast<LRESULT>(static_cast<std::uint32_t>(wParam == ICON_BIG ? w->iconBig : w->iconSmall));
    }
    case WM_SETICON: {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      auto w = GetWnd(hwnd);
      if (!w) return 0;
      // Any kind other than ICON_BIG uses the small slot. The previous handle is returned and not
      // destroyed, so it is the caller's to free.
      HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
      HICON old = slot;
      slot = HICON(static_cast<std::uint32_t>(lParam));
      return static_cast<LRESULT>(static_cast<std::uint32_t>(old));
    }
    case WM_SETFONT: {
      {
        std::lock_guard<std::recursive_mutex> lk(UiMutex());
        auto w = GetWnd(hwnd);
        if (!w) return 0;
        w->font = HFONT(static_cast<std::uint32_t>(wParam));
      }
      // The low word asks for a redraw; without it the new font shows at the next painting.
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_GETFONT: {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      auto w = GetWnd(hwnd);
      return w ? static_cast<LRESULT>(static_cast<std::uint32_t>(w->font)) : 0;
    }
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
      return TRUE;
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
      // -1 tells a list box to carry out its own default action for the key.
      return -1;
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the top-level window (a child's own close would drop an edit unasked).
      if (wParam == VK_F4 && (HIWORD(lParam) & 0x2000))
        PostMessageA(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
      // F10 arrives as a system key even without Alt, so the Alt bit tested for F4 (bit 29 of
      // lParam, 0x2000 in the high word) is not required here.
      if (wParam == VK_F10 && InteractiveMenus())
        SendMessageA(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
      return 0;
    case WM_SYSKEYUP:
      // Alt pressed and let go alone opens the menu bar: no other key (one an
      // accelerator took, too) nor a click came between, as the queue saw them.
      if (wParam == VK_MENU && CurrentQueue()->lastKeyDown == VK_MENU && InteractiveMenus()) {
        // Cleared before the menu opens, so that a further release of Alt does not count as a
        // second lone press.
        CurrentQueue()->lastKeyDown = 0;
        SendMessageA(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR:
      // The character typed with Alt travels as lParam to SC_KEYMENU, where it is matched against
      // the mnemonics of the root window's menu bar.
      if (InteractiveMenus()) SendMessageA(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, wParam);
      return 0;
    default:
      return 0;
  }
}
