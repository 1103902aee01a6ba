// CDockContext: a person's drags and double clicks on a docking bar, and
// the places a saved state gives, made usable.
#include "mfc/dockcontext.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "mfc/ctlbar.h"
#include "mfc/frame.h"
#include "ui/input.h"
#include "win/syscolor.h"

namespace zmfc {

namespace {

// Works out where a dragged or double-clicked control bar should go and puts it there. StartDrag
// runs its own message loop, asks PlaceAt for a BarPlace at the pointer, shows it with DragFrame,
// and on release hands the last place to Apply; ToggleDocking goes to Apply with a remembered
// place instead. Row and column numbers in a BarPlace count the dock bar's rows as RowsWithout
// gives them, with the moving bar taken out, so RememberPlace, PlaceAt and Apply must keep to that
// one numbering. UsableDepth and UsableFloatRect bring sizes and positions into limits that fit
// the frame and the work area.
constexpr UINT kSides[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
constexpr DWORD kFloatStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr DWORD kFloatExStyle = WS_EX_TOOLWINDOW;

BOOL HorzSide(UINT id) { return id == AFX_IDW_DOCKBAR_TOP || id == AFX_IDW_DOCKBAR_BOTTOM; }

RECT WorkArea() {
  RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// The frame drawn where a dragged bar would go: four thin windows above
// everything, so that what lies inside stays to be seen.
LRESULT CALLBACK DragFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCHITTEST:
      // Mouse messages pass through to the window below, so the frame under the pointer doesn't
      // get in the way of the drag.
      return HTTRANSPARENT;
    case WM_ERASEBKGND:
      // Claims the background as erased, because WM_PAINT fills the whole client area anyway.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      RECT r;
      ::GetClientRect(hwnd, &r);
      ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_3DDKSHADOW));
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return ::DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// Owns its four windows: they are created at the first Show, moved by later ones and destroyed
// with the object, so leaving StartDrag by any path removes the frame.
class DragFrame {
 public:
  ~DragFrame() {
    for (HWND h : parts_)
      if (h && ::IsWindow(h)) ::DestroyWindow(h);
  }
  void Show(const CRect& r, bool thick) {
    // The static runs the registration once for the process. If it fails, Show draws nothing and
    // the drag goes on without a frame.
    static const bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &DragFrameProc;
      wc.lpszClassName = "ZmfcDragFrame";
      return ::RegisterClassA(&wc) != 0;
    }();
    if (!registered) return;
    // A thick edge is 4 pixels and a thin one 2, but no more than half the shorter side and no
    // less than 1. A thick frame round a 6 by 6 rectangle gets min(4, 6 / 2) = 3.
    const int w = std::min<int>(thick ? 4 : 2, std::max<int>(1, std::min(r.Width(), r.Height()) / 2));
    // Top and bottom strips run the full width; left and right fit between them, so no corner is
    // covered twice. In a very flat rectangle the side strips come out with a negative height,
    // which SetWindowPos below is given as 0.
    const RECT parts[4] = {{r.left, r.top, r.right, r.top + w},
                           {r.left, r.bottom - w, r.right, r.bottom},
                           {r.left, r.top + w, r.left + w, r.bottom - w},
                           {r.right - w, r.top + w, r.right, r.bottom - w}};
    for (int i = 0; i < 4; ++i) {
      const RECT& p = parts[i];
      if (!parts_[i])
        parts_[i] =
            ::CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "ZmfcDragFrame", "", WS_POPUP,
                              p.left, p.top, p.right - p.left, p.bottom - p.top, HWND(), HMENU(), HINSTANCE(), nullptr);
      if (parts_[i])
        ::SetWindowPos(parts_[i], HWND_TOPMOST, p.left, p.top, std::max<int>(0, p.right - p.left),
                       std::max<int>(0, p.bottom - p.top), SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
  }

 private:
  HWND parts_[4] = {};
};

// The rows of a dock bar as they are without one bar: rows that held only
// it are gone.
std::vector<std::vector<CControlBar*>> RowsWithout(const CDockBar* dock, const CControlBar* bar) {
  // With rows {A}, {B, C}, taking out A gives {B, C} as row 0, while taking out B gives {A}, {C}
  // and leaves the row numbers as they were.
  std::vector<std::vector<CControlBar*>> rows;
  for (const auto& row : dock->m_rows) {
    std::vector<CControlBar*> kept;
    for (CControlBar* b : row)
      if (b != bar) kept.push_back(b);
    if (!kept.empty()) rows.push_back(kept);
  }
  return rows;
}

CRect ScreenRect(CWnd* w) {
  CRect r;
  // A null pointer or a bar without a window leaves the rectangle as constructed; callers test for
  // that with IsRectEmpty.
  if (w && w->m_hWnd) w->GetWindowRect(&r);
  return r;
}

}  // namespace

// At the bottom and right the row nearest the frame's middle is the topmost or leftmost one, hence
// the first; at the top and left it is the last.
BOOL InnerRowIsFirst(UINT nDockBarID) {
  return nDockBarID == AFX_IDW_DOCKBAR_BOTTOM || nDockBarID == AFX_IDW_DOCKBAR_RIGHT;
}

int UsableDepth(CFrameWnd* pFrame, UINT nDockBarID, int nDepth, int nFallback) {
  // A depth of zero or less counts as not given and takes the fallback, which then goes through
  // the same limits.
  if (nDepth <= 0) nDepth = nFallback;
  int most = 32767;
  if (pFrame && pFrame->m_hWnd) {
    CRect client;
    pFrame->GetClientRect(&client);
    const int extent = HorzSide(nDockBarID) ? client.Height() : client.Width();
    // A side may take up to three quarters of the frame: a client height of 400 allows a top bar
    // 300. The max keeps the upper limit from falling below the lower one, which std::clamp
    // requires. Without a frame window, or with an empty client area, the limit stays 32767.
    if (extent > 0) most = std::max(kLeastUsableDepth, extent * 3 / 4);
  }
  return std::clamp(nDepth, kLeastUsableDepth, most);
}

// Gives an empty rectangle only when neither the rectangle nor the fallback has a usable size;
// Apply takes that as a reason to do nothing.
CRect UsableFloatRect(const CRect& rect, CSize fallback) {
  CRect r = rect;
  if (r.Width() <= 0 || r.Height() <= 0) {
    if (fallback.cx <= 0 || fallback.cy <= 0) return CRect();
    r = CRect(r.TopLeft(), fallback);
  }
  // At least a caption and a little of the bar; no more than the work area.
  const RECT work = WorkArea();
  // Size is settled before position, since the limits for left and top depend on it. In a work
  // area 1920 wide, a frame 300 wide with its left at 1900 is moved to 1920 - 300 = 1620, so that
  // it lies wholly inside.
  const int cx = std::clamp<int>(r.Width(), 80, work.right - work.left);
  const int cy = std::clamp<int>(r.Height(), 48, work.bottom - work.top);
  const int left = std::clamp<int>(r.left, work.left, work.right - cx);
  const int top = std::clamp<int>(r.top, work.top, work.bottom - cy);
  return CRect(left, top, left + cx, top + cy);
}

namespace {

CSize OuterOf(CSize inner) {
  // Limits the inner size first and then adds caption and borders for the floating styles, so the
  // result can be larger than 1280 by 1024.
  CRect outer(0, 0, std::clamp<int>(inner.cx, 40, 1280), std::clamp<int>(inner.cy, 20, 1024));
  ::AdjustWindowRectEx(&outer, kFloatStyle, FALSE, kFloatExStyle);
  return outer.Size();
}

// A docked bar that never floated floats at the size it has docked, but
// not larger than half the work area; a bar of a fixed size (a tool bar)
// at that size, in a row.
CSize FirstFloatSize(CControlBar* pBar) {
  const CSize fixed = pBar->CalcFixedLayout(FALSE, TRUE);
  // An extent of 32767 stands for a bar that stretches, as in the width
  // CStatusBar::CalcFixedLayout returns, and is no size to float at.
  if (fixed.cx > 0 && fixed.cy > 0 && fixed.cx < 32767 && fixed.cy < 32767) return fixed;
  const CRect docked = ScreenRect(pBar);
  const RECT work = WorkArea();
  // In a work area 1920 by 1080, a bar docked at 1900 by 80 first floats at 960 by 100: the width
  // is cut to half and the height raised to the minimum. The inner max keeps the upper limit at or
  // above the lower one on small screens.
  return CSize(std::clamp<int>(docked.Width(), 160, std::max(160, static_cast<int>(work.right - work.left) / 2)),
               std::clamp<int>(docked.Height(), 100, std::max(100, static_cast<int>(work.bottom - work.top) / 2)));
}

}  // namespace

CSize FloatFrameSize(CControlBar* pBar) { return OuterOf(pBar ? pBar->GetFloatingSize() : CSize(200, 150)); }

}  // namespace zmfc

using zmfc::BarPlace;

CDockContext::CDockContext(CControlBar* pBar) : m_pBar(pBar) {}

CDockContext::~CDockContext() = default;

CFrameWnd* CDockContext::Site() const { return m_pBar->m_pDockSite ? m_pBar->m_pDockSite : m_pDockSite; }

// Records the present place in m_mruFloat or m_mruDock, never both. The docked place thus survives
// while the bar floats, and the floating rectangle while it is docked, which is what ToggleDocking
// goes back to.
void CDockContext::RememberPlace() {
  CControlBar* bar = m_pBar;
  if (!bar->m_hWnd || !bar->m_pDockBar || !bar->m_pDockBar->m_hWnd) return;
  if (bar->IsFloating()) {
    if (CWnd* mini = bar->m_pDockBar->GetParent(); mini && mini->m_hWnd) {
      m_mruFloat.dockBarID = AFX_IDW_DOCKBAR_FLOAT;
      mini->GetWindowRect(&m_mruFloat.floatRect);
    }
    return;
  }
  int row = 0, col = 0;
  if (!bar->m_pDockBar->FindBar(bar, &row, &col)) return;
  // In the terms of the rows without the bar: alone, it makes its row anew.
  BarPlace place;
  place.dockBarID = bar->GetDockBarID();
  // With rows {A}, {B, C}, A is remembered as a new row at 0, because its row vanishes when it
  // leaves. C is remembered as row 1, column 1, which still fits once only {A}, {B} are left.
  place.newRow = bar->m_pDockBar->m_rows[static_cast<size_t>(row)].size() == 1;
  place.row = row;
  place.col = place.newRow ? -1 : col;
  m_mruDock = place;
}

// Changes nothing on the bar or the frame, so StartDrag can call it for every pointer move. It
// tries the bars already docked, then the zones along the sides, then floating, and the first
// match wins; bNoDock goes straight to floating. The rectangle to show goes out through pFeedback
// if that isn't null.
BarPlace CDockContext::PlaceAt(CPoint pt, CPoint grab, BOOL bNoDock, CRect* pFeedback) const {
  CControlBar* bar = m_pBar;
  CFrameWnd* site = Site();
  BarPlace place;
  auto done = [&](const BarPlace& p, const CRect& r) {
    if (pFeedback) *pFeedback = r;
    return p;
  };
  if (!bNoDock && site && site->m_hWnd) {
    // Over a side's bars: beside the bar under the pointer.
    for (UINT id : zmfc::kSides) {
      if (!site->CanDock(bar->m_dwDockStyle, id)) continue;
      CDockBar* dock = site->GetDockBar(id);
      const CRect dr = zmfc::ScreenRect(dock);
      if (dr.IsRectEmpty() || !dr.PtInRect(pt)) continue;
      const BOOL horz = zmfc::HorzSide(id);
      place.dockBarID = id;
      // Over the bar itself: where it is.
      if (bar->m_pDockBar == dock && zmfc::ScreenRect(bar).PtInRect(pt)) {
        // A temporary context reads the present place, so that this object's own m_mruDock stays
        // as it was.
        CDockContext probe(bar);
        probe.RememberPlace();
        return done(probe.m_mruDock, zmfc::ScreenRect(bar));
      }
      const auto rows = zmfc::RowsWithout(dock, bar);
      for (size_t r = 0; r < rows.size(); ++r) {
        CRect band;
        for (CControlBar* b : rows[r])
          if (b->IsVisible()) band.UnionRect(band, zmfc::ScreenRect(b));
        // The pointer is tested only across the row's direction, so the empty stretch beyond a
        // row's last bar still belongs to the row. A row with no visible bar has no band and is
        // passed over, but keeps its number.
        if (band.IsRectEmpty() ||
            !(horz ? pt.y >= band.top && pt.y < band.bottom : pt.x >= band.left && pt.x < band.right))
          continue;
        place.row = static_cast<int>(r);
        for (size_t c = 0; c < rows[r].size(); ++c) {
          CControlBar* b = rows[r][c];
          const CRect br = zmfc::ScreenRect(b);
          if (!b->IsVisible() || !br.PtInRect(pt)) continue;
          // The half of the bar under the pointer decides the side. For a bar from x = 100 to 200
          // in column 0, a pointer at 160 gives column 1 and shows the half from 150 to 200.
          const BOOL after = horz ? pt.x >= br.CenterPoint().x : pt.y >= br.CenterPoint().y;
          place.col = static_cast<int>(c) + (after ? 1 : 0);
          CRect half = br;
          if (horz)
            (after ? half.left : half.right) = br.CenterPoint().x;
          else
            (after ? half.top : half.bottom) = br.CenterPoint().y;
          return done(place, half);
        }
        // In the row's band but over no bar: no particular column, and the whole band is shown.
        place.col = -1;
        return done(place, band);
      }
    }
    // Near a side (inside the frame, at the side's inner edge): a new row
    // next to the frame's middle.
    for (UINT id : zmfc::kSides) {
      if (!site->CanDock(bar->m_dwDockStyle, id)) continue;
      CDockBar* dock = site->GetDockBar(id);
      if (!dock || !dock->m_hWnd) continue;
      const CRect dr = zmfc::ScreenRect(dock);
      const BOOL horz = zmfc::HorzSide(id);
      CRect zone = dr;
      CRect client;
      site->GetClientRect(&client);
      // Limits the shown depth to half the frame, as Apply does for a new row: in a client area
      // 600 high, a bar with depth 400 is shown at 300.
      const int half = std::max(zmfc::kLeastUsableDepth, (horz ? client.Height() : client.Width()) / 2);
      const int depth = std::clamp(bar->GetDepthFor(horz), zmfc::kLeastUsableDepth, half);
      CRect frame = dr;
      // The zone is the dock bar's rectangle stretched by kDockZone toward the frame's middle, so
      // a side whose dock bar has no thickness can still be reached. The shown frame starts at the
      // dock bar's inner edge.
      switch (id) {
        case AFX_IDW_DOCKBAR_TOP:
          zone.bottom += kDockZone;
          frame = CRect(dr.left, dr.bottom, dr.right, dr.bottom + depth);
          break;
        case AFX_IDW_DOCKBAR_BOTTOM:
          zone.top -= kDockZone;
          frame = CRect(dr.left, dr.top - depth, dr.right, dr.top);
          break;
        case AFX_IDW_DOCKBAR_LEFT:
          zone.right += kDockZone;
          frame = CRect(dr.right, dr.top, dr.right + depth, dr.bottom);
          break;
        default:
          zone.left -= kDockZone;
          frame = CRect(dr.left - depth, dr.top, dr.left, dr.bottom);
          break;
      }
      // Where two zones overlap in a corner, the order of kSides decides: top and bottom come
      // before left and right.
      if (!zone.PtInRect(pt)) continue;
      place.dockBarID = id;
      place.row = -1;
      place.col = -1;
      place.newRow = TRUE;
      return done(place, frame);
    }
  }
  // Anywhere else: floating, the frame under the pointer where it was held.
  CSize size = zmfc::FloatFrameSize(bar);
  // Prefers the size the bar really has while floating, then the one it last floated at, then a
  // first size worked out from the bar.
  if (bar->IsFloating()) {
    if (CWnd* mini = bar->m_pDockBar->GetParent()) size = zmfc::ScreenRect(mini).Size();
  } else if (!m_mruFloat.floatRect.IsRectEmpty()) {
    size = m_mruFloat.floatRect.Size();
  } else {
    size = zmfc::OuterOf(zmfc::FirstFloatSize(bar));
  }
  // Starts afresh, because the first loop leaves a side's ID in place when the pointer was over a
  // dock bar but in none of its rows.
  place = BarPlace();
  place.dockBarID = AFX_IDW_DOCKBAR_FLOAT;
  // The grab offset keeps the held point under the pointer: with the pointer at (500, 300) and a
  // grab of (40, 8), the frame's corner is at (460, 292).
  place.floatRect = CRect(CPoint(pt.x - grab.x, pt.y - grab.y), size);
  return done(place, place.floatRect);
}

// Takes a place from PlaceAt or from memory. A place whose dockBarID is 0, such as a BarPlace
// never filled in, is ignored.
void CDockContext::Apply(const BarPlace& place) {
  CControlBar* bar = m_pBar;
  CFrameWnd* site = Site();
  if (!site || !site->m_hWnd || !bar->m_hWnd || !place.dockBarID) return;
  if (place.dockBarID == AFX_IDW_DOCKBAR_FLOAT) {
    // Must come before the floating below: FloatControlBar is given only a corner, and
    // FloatFrameSize on the next line reads the floating size set here.
    if (!bar->IsFloating() && m_mruFloat.floatRect.IsRectEmpty()) bar->SetFloatingSize(zmfc::FirstFloatSize(bar));
    const CRect r = zmfc::UsableFloatRect(place.floatRect, zmfc::FloatFrameSize(bar));
    if (r.IsRectEmpty()) return;
    // A bar that already floats is only moved; its frame keeps its size.
    if (bar->IsFloating()) {
      if (CWnd* mini = bar->m_pDockBar->GetParent())
        mini->SetWindowPos(nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      site->FloatControlBar(bar, r.TopLeft());
    }
    return;
  }
  if (!site->CanDock(bar->m_dwDockStyle, place.dockBarID)) return;
  CDockBar* dock = site->GetDockBar(place.dockBarID);
  if (!dock) return;
  if (!bar->IsFloating() && bar->m_pDockBar == dock) {
    CDockContext probe(bar);
    probe.RememberPlace();
    const BarPlace& now = probe.m_mruDock;
    // Compares with the present place in the same numbering. When both places make a new row, the
    // column has no meaning and is left out.
    if (now.row == place.row && now.newRow == place.newRow && (now.col == place.col || (now.newRow && place.newRow)))
      return;  // where it is
  }
  // Joining a row, the bar takes the row's depth; a new row keeps the bar's
  // own, but not more than half the frame.
  const BOOL horz = zmfc::HorzSide(place.dockBarID);
  const auto rows = zmfc::RowsWithout(dock, bar);
  int depth = 0;
  // A row of -1, as PlaceAt gives for a new row at the inner edge, or one past the end joins no
  // row, so depth stays 0 and the bar's own is used below.
  if (!place.newRow && place.row >= 0 && place.row < static_cast<int>(rows.size())) {
    for (CControlBar* b : rows[static_cast<size_t>(place.row)])
      if (b->IsVisible()) depth = std::max(depth, b->GetDepthFor(horz));
  }
  if (depth <= 0) {
    CRect client;
    site->GetClientRect(&client);
    depth = std::min(bar->GetDepthFor(horz),
                     std::max(zmfc::kLeastUsableDepth, (horz ? client.Height() : client.Width()) / 2));
  }
  // The order matters: the depth is set first, DockControlBar then brings the bar to the side,
  // InsertControlBar puts it at its row and column there, and the layout is computed last from the
  // result.
  bar->SetDepthFor(horz, depth);
  site->DockControlBar(bar, place.dockBarID);
  dock->InsertControlBar(bar, place.row, place.col, place.newRow);
  site->RecalcLayout();
  ::RedrawWindow(site->m_hWnd, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CDockContext::ToggleDocking() {
  CControlBar* bar = m_pBar;
  CFrameWnd* site = Site();
  if (!site || !bar->m_hWnd || !bar->m_pDockBar) return;
  if (bar->IsFloating()) {
    // Goes back to the last docked place if the bar's style still allows that side; otherwise the
    // frame is left to choose with an ID of 0.
    if (m_mruDock.dockBarID && site->CanDock(bar->m_dwDockStyle, m_mruDock.dockBarID))
      Apply(m_mruDock);
    else
      site->DockControlBar(bar, 0);
    return;
  }
  BarPlace place;
  place.dockBarID = AFX_IDW_DOCKBAR_FLOAT;
  place.floatRect = m_mruFloat.floatRect;
  // Never floated yet: the frame opens 16 pixels right of and below the docked bar, so a bar at
  // (100, 200) floats at (116, 216).
  if (place.floatRect.IsRectEmpty()) {
    const CRect at = zmfc::ScreenRect(bar);
    place.floatRect = CRect(at.TopLeft() + CPoint(16, 16), zmfc::OuterOf(zmfc::FirstFloatSize(bar)));
  }
  Apply(place);
}

// Takes a screen point and returns when the drag has ended. It dispatches messages while it runs,
// so the bar's window can be destroyed meanwhile; hwnd is kept in a local for the IsWindow checks.
void CDockContext::StartDrag(CPoint pt) {
  CControlBar* bar = m_pBar;
  const HWND hwnd = bar->m_hWnd;
  if (!::IsWindow(hwnd) || !Site() || !bar->m_pDockBar) return;
  // Only a press still held (or whose release waits in the queue) drags.
  MSG waiting;
  // PM_NOREMOVE leaves a waiting release in the queue, where the loop below finds it and ends.
  const bool held = ::GetKeyState(VK_LBUTTON) < 0 ||
                    ::PeekMessageA(&waiting, HWND(), WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE) ||
                    ::PeekMessageA(&waiting, HWND(), WM_NCLBUTTONUP, WM_NCLBUTTONUP, PM_NOREMOVE);
  if (!held) return;
  // The pointer holds what moves where it took it: the floating frame, or
  // for a docked bar the caption of the frame it would float in.
  CPoint grab;
  if (bar->IsFloating()) {
    grab = pt - zmfc::ScreenRect(bar->m_pDockBar->GetParent()).TopLeft();
  } else {
    const CSize size =
        m_mruFloat.floatRect.IsRectEmpty() ? zmfc::OuterOf(zmfc::FirstFloatSize(bar)) : m_mruFloat.floatRect.Size();
    grab = pt - zmfc::ScreenRect(bar).TopLeft();
    // A docked bar can be far wider than the frame it floats in. With a frame 200 wide the offset
    // is held between 8 and 176, so a bar taken at 600 is held at 176, still on the caption.
    grab.x = std::clamp<int>(grab.x, 8, std::max(8, static_cast<int>(size.cx) - 24));
    grab.y = 8;
  }
  ::SetCapture(hwnd);
  zmfc::DragFrame frame;
  // dragging turns true once the pointer has moved far enough and stays so; apply is set only by a
  // button release, so every other way out of the loop cancels.
  bool dragging = false, apply = false;
  CPoint last = pt;
  BarPlace place;
  auto track = [&](CPoint at, BOOL noDock) {
    last = at;
    // Small movements don't start a drag, so a plain click moves nothing. Once started, the drag
    // goes on even if the pointer comes back to where it began.
    if (!dragging && std::abs(at.x - pt.x) < kDragStart && std::abs(at.y - pt.y) < kDragStart) return;
    dragging = true;
    CRect shown;
    place = PlaceAt(at, grab, noDock, &shown);
    frame.Show(shown, place.dockBarID == AFX_IDW_DOCKBAR_FLOAT);
  };
  MSG m;
  for (;;) {
    // GetMessageA returns 0 for WM_QUIT; it is posted again so that the program's outer loop ends
    // too.
    if (!::GetMessageA(&m, HWND(), 0, 0)) {
      ::PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    // The window is gone or something else took the capture: the drag is cancelled, but the
    // message in hand has already left the queue and is still delivered unless it is a mere move.
    if (!::IsWindow(hwnd) || ::GetCapture() != hwnd) {
      if (m.message != WM_MOUSEMOVE) {
        ::TranslateMessage(&m);
        ::DispatchMessageA(&m);
      }
      break;
    }
    if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
      // The casts to short keep negative coordinates, which occur left of or above the window:
      // 0xFFF6 is -10, not 65526.
      CPoint at(static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam)));
      ::ClientToScreen(m.hwnd, &at);
      track(at, (m.wParam & MK_CONTROL) != 0);
      // The release point has just been tracked, so the place applied is the one under the pointer
      // at release.
      if (m.message == WM_LBUTTONUP) {
        apply = dragging;
        break;
      }
      continue;
    }
    if (m.message == WM_NCMOUSEMOVE || m.message == WM_NCLBUTTONUP) {
      // Before the capture took hold: screen points.
      track(CPoint(static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))),
            ::GetKeyState(VK_CONTROL) < 0);
      if (m.message == WM_NCLBUTTONUP) {
        apply = dragging;
        break;
      }
      continue;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) break;
    if ((m.message == WM_KEYDOWN || m.message == WM_KEYUP) && m.wParam == VK_CONTROL) {
      // Pressing or releasing Ctrl switches between floating and docking at once, at the last
      // point, without waiting for the mouse to move.
      if (dragging) track(last, m.message == WM_KEYDOWN);
      continue;
    }
    if (m.message == WM_RBUTTONDOWN || m.message == WM_CANCELMODE) break;
    // Other input waits; paints, timers and the rest go on.
    if ((m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
        (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
        (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK))
      continue;
    ::TranslateMessage(&m);
    ::DispatchMessageA(&m);
  }
  // The capture is given up before Apply rearranges windows, and only if the bar still holds it,
  // so that another window's capture isn't taken away.
  if (::GetCapture() == hwnd) ::ReleaseCapture();
  if (apply && ::IsWindow(hwnd)) Apply(place);
}
