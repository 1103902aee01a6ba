// "msctls_updown32", "msctls_progress32", "SysTabControl32",
// "msctls_hotkey32" and "tooltips_class32".
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "ctl_internal.h"
#include "ui/inspect.h"
#include "ctl_paint.h"
#include "ui/input.h"
#include "ui/stringloader.h"

namespace zui::ctl {

// ---------------------------------------------------------------- up-down

namespace {

// State of one up-down window. The limits may stand in either order, so code that needs the
// smaller and larger one takes min and max first, and pos is kept between them. A null buddy means
// there is no window to mirror the number in.
struct UpDownState {
  int lower = 100;  // the default range runs from 100 down to 0
  int upper = 0;
  int pos = 0;
  HWND buddy;
  int base = 10;
  // Spin reads the increment of the first entry; the rest of the table is kept for UDM_GETACCEL to
  // hand back.
  std::vector<UDACCEL> accel{UDACCEL{0, 1}};
};

// Writes the position into the buddy in the current base. Does nothing without a buddy or without
// UDS_SETBUDDYINT, so callers need not test for either. Position 26 reads "26" in base 10 and
// "0x1A" in base 16, a form that ReadBuddy can parse again.
void ShowInBuddy(HWND h, UpDownState* s) {
  if (!s->buddy || !(StyleOf(h) & UDS_SETBUDDYINT)) return;
  char buf[32];
  if (s->base == 16)
    std::snprintf(buf, sizeof buf, "0x%X", static_cast<unsigned>(s->pos));
  else
    std::snprintf(buf, sizeof buf, "%d", s->pos);
  SetWindowTextA(s->buddy, buf);
}

// Sorts the limits first because std::clamp requires its low bound not to exceed the high one, and
// the default range is 100 down to 0.
int Clamp(const UpDownState* s, int v) {
  int lo = std::min(s->lower, s->upper), hi = std::max(s->lower, s->upper);
  return std::clamp(v, lo, hi);
}

// Reads the buddy's number; false when it is not one.
bool ReadBuddy(HWND h, UpDownState* s) {
  // With no buddy to read, the stored position is already the answer, so this counts as success.
  if (!s->buddy || !(StyleOf(h) & UDS_SETBUDDYINT)) return true;
  std::string t = WindowText(s->buddy);
  // Commas are dropped as digit grouping, so "1,234" is read as 1234.
  t.erase(std::remove(t.begin(), t.end(), ','), t.end());
  char* end = nullptr;
  long v = std::strtol(t.c_str(), &end, s->base == 16 ? 16 : 10);
  // Any character left after the number, or no text at all, fails and leaves the stored position
  // as it was. "12x" fails; "150" in a range of 0 to 100 succeeds and is held at 100.
  if (t.empty() || (end && *end)) return false;
  s->pos = Clamp(s, static_cast<int>(v));
  return true;
}

// A user's turn by delta steps: UDN_DELTAPOS (an answer of TRUE keeps the
// position), the new position (wrapped or held at the ends) in the buddy,
// and WM_VSCROLL/WM_HSCROLL to the parent.
void Spin(HWND h, UpDownState* s, int delta) {
  // The user may have typed into the buddy since the last turn, so the turn starts from its
  // number. The result is ignored on purpose of flow: with unreadable text the turn starts from
  // the last stored position.
  ReadBuddy(h, s);
  int step = static_cast<int>(s->accel.empty() ? 1 : s->accel.front().nInc);
  int d = delta * step;
  NMUPDOWN nm{};
  nm.iPos = s->pos;
  nm.iDelta = d;
  // The parent's handler can run any code, including destroying this window. Comparing the
  // window's state with s before touching it again keeps the rest of the function off freed state.
  // The handler may also have changed nm.iDelta, which is why the step below is taken from nm and
  // not from d.
  if (NotifyParent(h, &nm.hdr, UDN_DELTAPOS) || Get<UpDownState>(h) != s) return;
  // The limits are read after the notification, so a range that the handler has just set is the
  // one applied.
  int lo = std::min(s->lower, s->upper), hi = std::max(s->lower, s->upper);
  // The range may run backwards (the default 100..0): "up" moves toward
  // the upper limit.
  int next = s->pos + (s->upper >= s->lower ? nm.iDelta : -nm.iDelta);
  // With wrapping, a step past one end lands exactly on the other end and the excess is dropped:
  // at 98 in a range of 0 to 100, a step of 5 gives 0, not 2.
  if (next > hi) next = (StyleOf(h) & UDS_WRAP) ? lo : hi;
  if (next < lo) next = (StyleOf(h) & UDS_WRAP) ? hi : lo;
  s->pos = next;
  ShowInBuddy(h, s);
  HWND parent = GetParent(h);
  UINT scroll = (StyleOf(h) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
  // The scroll message carries the position in 16 bits, so a listener with a wider range has to
  // ask with UDM_GETPOS32. The state is stored and the buddy updated before the parent hears of
  // it, so a query from its handler gets the new value.
  SendMessageA(parent, scroll, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(next)), LpOf(h));
  SendMessageA(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(next)), LpOf(h));
}

}  // namespace

// Window procedure of the up-down. Messages that set a value clamp it to the range first, and
// clicks go through Spin. The UDM_SETPOS messages send no notification or scroll message, so a
// parent may set the position from its own scroll handler without starting a loop.
LRESULT UpDownProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  UpDownState* s = StateFor<UpDownState>(h, msg);
  if (!s) return DefWindowProcA(h, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE:
      // The window just before this one in z-order becomes the buddy, so the buddy has to be
      // created first.
      if (StyleOf(h) & UDS_AUTOBUDDY) s->buddy = GetWindow(h, GW_HWNDPREV);
      ShowInBuddy(h, s);
      return 0;
    case UDM_SETRANGE:
      // The low word is the upper limit and the high word the lower one. Both are cast to short so
      // that negative limits survive: 0xFFFB in a word becomes -5.
      s->upper = static_cast<short>(LOWORD(lParam));
      s->lower = static_cast<short>(HIWORD(lParam));
      s->pos = Clamp(s, s->pos);
      return 0;
    case UDM_GETRANGE:
      return MAKELONG(s->upper, s->lower);
    case UDM_SETRANGE32:
      // The 32-bit form takes its limits in the other order: wParam is the lower one and lParam
      // the upper one.
      s->lower = static_cast<int>(static_cast<INT_PTR>(wParam));
      s->upper = static_cast<int>(lParam);
      s->pos = Clamp(s, s->pos);
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = s->lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = s->upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      int old = s->pos;
      // UDM_SETPOS carries a signed 16-bit number in the low word, while UDM_SETPOS32 uses the
      // whole lParam. Either is clamped, and the previous position is returned.
      s->pos = Clamp(s, msg == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam));
      ShowInBuddy(h, s);
      return old;
    }
    case UDM_GETPOS: {
      bool ok = ReadBuddy(h, s);
      // The high word reports failure: it is 0 when the buddy held a number and 1 when it did not,
      // with the last good position in the low word.
      return MAKELONG(s->pos, ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
      bool ok = ReadBuddy(h, s);
      // The flag written through lParam is an error flag, so it is the opposite of ReadBuddy's
      // result.
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
      return s->pos;
    }
    case UDM_SETBUDDY: {
      HWND old = s->buddy;
      s->buddy = HwndOf(wParam);
      ShowInBuddy(h, s);
      return LpOf(old);
    }
    case UDM_GETBUDDY:
      return LpOf(s->buddy);
    case UDM_SETBASE: {
      // Only decimal and hexadecimal are accepted. 0 is returned for any other base, which cannot
      // be mistaken for a previous base, since that is 10 or 16.
      if (wParam != 10 && wParam != 16) return 0;
      int old = s->base;
      s->base = static_cast<int>(wParam);
      ShowInBuddy(h, s);
      return old;
    }
    case UDM_GETBASE:
      return s->base;
    case WM_PAINT:
      if (Painting()) {
        PaintUpDown(h, (StyleOf(h) & UDS_HORZ) != 0);
        return 0;
      }
      break;
    case UDM_SETACCEL: {
      auto* a = reinterpret_cast<const UDACCEL*>(lParam);
      if (!a || wParam == 0) return FALSE;
      s->accel.assign(a, a + wParam);
      return TRUE;
    }
    case UDM_GETACCEL: {
      auto* a = reinterpret_cast<UDACCEL*>(lParam);
      // Copies no more entries than the caller has room for, but the return value is the full
      // count, so a call with a wParam of 0 tells how large an array is needed.
      for (std::size_t k = 0; a && k < wParam && k < s->accel.size(); ++k) a[k] = s->accel[k];
      return static_cast<LRESULT>(s->accel.size());
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The upper (or right) half turns up, the other down; the buddy takes the focus.
      RECT c;
      GetClientRect(h, &c);
      // Mouse coordinates are signed 16-bit values and may be negative, hence the casts to short.
      const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      const bool up = (StyleOf(h) & UDS_HORZ) ? pt.x >= (c.left + c.right) / 2 : pt.y < (c.top + c.bottom) / 2;
      if (s->buddy && IsWindow(s->buddy)) SetFocus(s->buddy);
      // SetFocus sends messages to other windows, whose handlers could destroy this one, so the
      // state is looked up again before it is used.
      if (Get<UpDownState>(h) == s) Spin(h, s, up ? 1 : -1);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

// ------------------------------------------------------------- progress

namespace {
struct ProgressState {
  int lower = 0;
  int upper = 100;
  int pos = 0;
  int step = 10;
  COLORREF bar = CLR_DEFAULT;
  COLORREF bk = CLR_DEFAULT;
  int state = 1;  // PBST_NORMAL
};
}  // namespace

LRESULT ProgressProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  ProgressState* s = StateFor<ProgressState>(h, msg);
  if (!s) return DefWindowProcA(h, msg, wParam, lParam);
  // Holds a value within the range. When the upper limit lies below the lower one the value passes
  // through unchanged, because std::clamp is undefined for reversed bounds.
  auto clamp = [s](int v) { return s->upper >= s->lower ? std::clamp(v, s->lower, s->upper) : v; };
  switch (msg) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      // The old range is packed into two 16-bit words even for PBM_SETRANGE32, so limits that need
      // more bits come back truncated; PBM_GETRANGE with a PBRANGE gives them in full.
      LRESULT old = MAKELONG(s->lower, s->upper);
      if (msg == PBM_SETRANGE) {
        s->lower = LOWORD(lParam);
        s->upper = HIWORD(lParam);
      } else {
        s->lower = static_cast<int>(static_cast<INT_PTR>(wParam));
        s->upper = static_cast<int>(lParam);
      }
      // The position is fitted to the new limits at once: at 80, a change of the range to 0..50
      // moves it to 50.
      s->pos = clamp(s->pos);
      return old;
    }
    case PBM_GETRANGE: {
      if (auto* r = reinterpret_cast<PBRANGE*>(lParam)) *r = PBRANGE{s->lower, s->upper};
      // A nonzero wParam asks for the lower limit, zero for the upper; the structure above is
      // filled in either case when one is given.
      return wParam ? s->lower : s->upper;
    }
    case PBM_SETPOS: {
      int old = s->pos;
      s->pos = clamp(static_cast<int>(static_cast<INT_PTR>(wParam)));
      return old;
    }
    case PBM_DELTAPOS: {
      int old = s->pos;
      s->pos = clamp(s->pos + static_cast<int>(static_cast<INT_PTR>(wParam)));
      return old;
    }
    case PBM_SETSTEP: {
      int old = s->step;
      s->step = static_cast<int>(static_cast<INT_PTR>(wParam));
      return old;
    }
    case PBM_STEPIT: {
      // Past the end the bar starts again from the beginning.
      int old = s->pos;
      int next = s->pos + s->step;
      // The overshoot carries over to the other end. In a range of 0 to 100 with step 10, position
      // 95 goes to 105 and then to 5. A negative step does the same downward: 5 goes to -5 and
      // then to 95.
      if (next > s->upper) next = s->lower + (next - s->upper);
      if (next < s->lower) next = s->upper - (s->lower - next);
      // A step larger than the whole range can still lie outside after the wrap, so the result is
      // clamped as well.
      s->pos = clamp(next);
      return old;
    }
    case PBM_GETPOS:
      return s->pos;
    case PBM_SETBARCOLOR: {
      COLORREF old = s->bar;
      s->bar = static_cast<COLORREF>(lParam);
      return old;
    }
    case PBM_SETBKCOLOR: {
      COLORREF old = s->bk;
      s->bk = static_cast<COLORREF>(lParam);
      return old;
    }
    case PBM_SETSTATE: {
      int old = s->state;
      s->state = static_cast<int>(wParam);
      return old;
    }
    case PBM_GETSTATE:
      return s->state;
    case PBM_SETMARQUEE:
      return TRUE;
    case WM_PAINT:
      if (Painting()) {
        PaintProgress(h, s->lower, s->upper, s->pos);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

// ------------------------------------------------------------------ tabs

namespace {
struct Tab {
  std::string text;
  int image = -1;
  LPARAM lParam = 0;
  DWORD state = 0;
};
// State of one tab control. cur is an index into tabs, or -1 when no tab is selected. A fixedWidth
// of 0 means each tab gets its width from its text. Changes to the tabs, their text, the size, the
// style or the font must be followed by LayOutTabs, which keeps first and arrows in step with
// them.
struct TabState {
  std::vector<Tab> tabs;
  int cur = -1;
  HIMAGELIST images;
  int fixedWidth = 0;
  int height = 20;
  // A single row wider than the control scrolls: `first` is the leftmost
  // tab shown, `arrows` the up-down at the row's right end (null while
  // every tab fits).
  int first = 0;
  HWND arrows;
};

const int kTabBorder = 2;
const int kTabArrowsId = 1;

// A tab's width: the fixed one, else an estimate from the text's length,
// widened where drawn text in the control's font needs more (the label sits
// 4 pixels in from each side).
int TabWidth(HWND h, const TabState* s, int i) {
  if (s->fixedWidth) return s->fixedWidth;
  const std::string& text = s->tabs[static_cast<std::size_t>(i)].text;
  // Six pixels for each byte of text plus 12: "General" with its 7 letters gives 54. This needs no
  // device context, so it also works while Painting() is false.
  int w = static_cast<int>(text.size()) * 6 + 12;
  if (Painting() && !text.empty()) {
    FontDc measure(h);
    SIZE size{};
    if (GetTextExtentPoint32A(measure.dc(), text.c_str(), static_cast<int>(text.size()), &size))
      w = std::max(w, static_cast<int>(size.cx) + 10);
  }
  return w;
}

std::vector<int> TabWidths(HWND h, const TabState* s) {
  std::vector<int> w(s->tabs.size());
  for (std::size_t i = 0; i < w.size(); ++i) w[i] = TabWidth(h, s, static_cast<int>(i));
  return w;
}

int ClientWidth(HWND h) {
  RECT c{};
  GetClientRect(h, &c);
  return c.right - c.left;
}

// The arrows: two square buttons side by side at the right end of the row,
// standing on the page's top edge.
RECT ArrowsRect(HWND h, const TabState* s) {
  // Each button is four pixels lower than the row but at least 8. With a row height of 20 and a
  // client width of 200 the side is 16, and the rectangle runs from (168, 4) to (200, 20).
  const int side = std::max(s->height - 4, 8);
  const int right = ClientWidth(h);
  return RECT{right - 2 * side, s->height - side, right, s->height};
}

// Where the row's tabs end: before the arrows while they show.
int RowRight(HWND h, const TabState* s) {
  if (!s->arrows) return ClientWidth(h);
  RECT r{};
  // The width is taken from the arrows' actual window, so hit testing, painting and inspection
  // agree with what is on screen.
  GetWindowRect(s->arrows, &r);
  return ClientWidth(h) - (r.right - r.left);
}

// The highest first tab: the one from which the rest of the row fits.
int LastFirst(const std::vector<int>& widths, int room) {
  // Starts at the last tab and adds tabs to its left while they fit. Four tabs of 60 in a room of
  // 130 give 2, since two fit (120) and three do not (180). The last tab counts even when it is
  // wider than the room, and an empty list gives 0.
  int f = static_cast<int>(widths.size()) - 1, used = f >= 0 ? widths.back() : 0;
  while (f > 0 && used + widths[static_cast<std::size_t>(f - 1)] <= room) used += widths[static_cast<std::size_t>(--f)];
  return std::max(f, 0);
}

// Rectangles of all tabs in client coordinates, indexed like tabs. Tabs before the first one shown
// get negative positions: widths 50, 60 and 70 with first at 1 give -50..0, 0..60 and 60..130.
// Nothing is cut off at the right, so callers compare with RowRight themselves.
std::vector<RECT> TabRects(HWND h, const TabState* s) {
  const std::vector<int> widths = TabWidths(h, s);
  int x = 0;
  for (int k = 0; k < s->first && k < static_cast<int>(widths.size()); ++k) x -= widths[static_cast<std::size_t>(k)];
  std::vector<RECT> rects;
  rects.reserve(widths.size());
  for (int w : widths) {
    rects.push_back(RECT{x, 0, x + w, s->height});
    x += w;
  }
  return rects;
}

// The index is not checked here; the caller has to make sure that it names an existing tab.
RECT TabRect(HWND h, const TabState* s, int i) { return TabRects(h, s)[static_cast<std::size_t>(i)]; }

// The tab under a point: scrolled-off tabs and the row under the arrows hold none.
int TabAt(HWND h, const TabState* s, POINT pt) {
  // RowRight is an exclusive limit, so a tab that is partly under the arrows can still be hit on
  // its visible part.
  if (pt.x < 0 || pt.x >= RowRight(h, s)) return -1;
  const std::vector<RECT> rects = TabRects(h, s);
  for (int i = s->first; i < static_cast<int>(rects.size()); ++i) {
    const RECT& r = rects[static_cast<std::size_t>(i)];
    if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) return i;
  }
  return -1;
}

// Makes a tab the leftmost one and moves the arrows' position along with it. UDM_SETPOS32 sends no
// scroll message back, so a turn of the arrows that ends up here through WM_HSCROLL does not loop.
// The caller is responsible for a valid index.
void ScrollTabsTo(HWND h, TabState* s, int first) {
  if (first == s->first) return;
  s->first = first;
  if (s->arrows) SendMessageA(s->arrows, UDM_SETPOS32, 0, first);
  InvalidateRect(h, nullptr, TRUE);
}

// Shows the arrows while a single row is wider than the control (and two
// tabs at least, so that there is something to scroll) and keeps the
// first tab within what they reach; without them the row starts at tab 0.
// Then, when `show` names a tab, scrolls the least that shows it whole
// (its left end when it is wider than the row).
void LayOutTabs(HWND h, TabState* s, int show = -1) {
  const std::vector<int> widths = TabWidths(h, s);
  int total = 0;
  for (int w : widths) total += w;
  const bool scrolls = !(StyleOf(h) & TCS_MULTILINE) && widths.size() > 1 && total > ClientWidth(h);
  if (!scrolls) {
    if (s->arrows) {
      HWND arrows = s->arrows;
      // The handle is cleared before the window is destroyed, so that messages arriving during the
      // destruction already find a row without arrows.
      s->arrows = HWND();
      DestroyWindow(arrows);
      InvalidateRect(h, nullptr, TRUE);
    }
    ScrollTabsTo(h, s, 0);
    return;
  }
  const RECT a = ArrowsRect(h, s);
  if (!s->arrows) {
    // The arrows are an ordinary up-down without UDS_AUTOBUDDY or UDS_SETBUDDYINT, so it leaves
    // the text of other windows alone. As this control is its parent, its turns arrive at TabProc
    // as WM_HSCROLL.
    s->arrows = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | UDS_HORZ, a.left, a.top, a.right - a.left,
                                a.bottom - a.top, h, HMENU(kTabArrowsId), HINSTANCE(), nullptr);
    InvalidateRect(h, nullptr, TRUE);
  } else {
    RECT now{};
    GetWindowRect(s->arrows, &now);
    // GetWindowRect gives screen coordinates while ArrowsRect works in client coordinates. The
    // rectangle is converted as two points, and the window is moved only if it really stands
    // elsewhere.
    MapWindowPoints(HWND(), h, reinterpret_cast<POINT*>(&now), 2);
    if (now.left != a.left || now.top != a.top || now.right != a.right || now.bottom != a.bottom)
      MoveWindow(s->arrows, a.left, a.top, a.right - a.left, a.bottom - a.top, TRUE);
  }
  const int room = a.left;
  const int last = LastFirst(widths, room);
  // Removing tabs or widening the control may have lowered the highest useful first tab, so the
  // old one is brought back into range before the requested tab is considered.
  int first = std::clamp(s->first, 0, last);
  if (show >= 0 && show < static_cast<int>(widths.size())) {
    if (show < first) {
      first = show;
    } else {
      // Adds up the tabs from the first one shown through the wanted one and drops tabs on the
      // left until they fit. With four tabs of 60, a room of 130, first at 0 and show at 3, the
      // sum goes 240, 180, 120 and first ends at 2. The loop stops at the wanted tab itself,
      // however wide it is.
      int used = 0;
      for (int k = first; k <= show; ++k) used += widths[static_cast<std::size_t>(k)];
      while (first < show && used > room) used -= widths[static_cast<std::size_t>(first++)];
    }
  }
  // The range has to go out before the position, because the up-down clamps positions to the range
  // it has. The lower limit 0 and the upper limit last also make its "up" half scroll forward.
  if (s->arrows) SendMessageA(s->arrows, UDM_SETRANGE32, 0, last);
  ScrollTabsTo(h, s, first);
  // ScrollTabsTo sends nothing when the first tab has not changed, so the position is sent once
  // more to match the range just set.
  if (s->arrows) SendMessageA(s->arrows, UDM_SETPOS32, 0, s->first);
}

// A user's choice of a tab: TCN_SELCHANGING (an answer of TRUE keeps the
// old tab), the new current tab brought into view, TCN_SELCHANGE.
void UserSelectTab(HWND h, TabState* s, int index) {
  if (index < 0 || index >= static_cast<int>(s->tabs.size()) || index == s->cur) return;
  NMHDR nm{};
  // The parent may destroy the control while it answers, so the state is compared before the
  // selection is written. Choosing the current tab again returns earlier and sends no
  // notification.
  if (NotifyParent(h, &nm, TCN_SELCHANGING) || Get<TabState>(h) != s) return;
  s->cur = index;
  LayOutTabs(h, s, index);
  InvalidateRect(h, nullptr, TRUE);
  NotifyParent(h, &nm, TCN_SELCHANGE);
}

// The row of tabs (the current one raised and joined to the page, all cut
// off before the arrows) and the page's raised frame.
void PaintTabs(HWND h, const TabState* s) {
  PaintScope p(h);
  HDC dc = p.dc();
  RECT rc = p.client();
  FillSys(dc, rc, COLOR_3DFACE);
  RECT page{rc.left, rc.top + s->height, rc.right, rc.bottom};
  RECT pe = page;
  // The page's frame is drawn before the tabs, because the current tab then covers a piece of the
  // frame's top edge.
  DrawEdge(dc, &pe, EDGE_RAISED, BF_RECT);
  const std::vector<RECT> rects = TabRects(h, s);
  const int saved = SaveDC(dc);
  // Confines the tabs to the part of the row before the arrows. The saved device context is
  // restored at the end, which removes this clipping again.
  if (s->arrows) IntersectClipRect(dc, rc.left, rc.top, RowRight(h, s), rc.bottom);
  for (int i = s->first; i < static_cast<int>(s->tabs.size()); ++i) {
    RECT t = rects[static_cast<std::size_t>(i)];
    bool cur = i == s->cur;
    // The other tabs start two pixels lower, which makes the current one look raised. The current
    // one also grows by two pixels on each side and by one at the bottom, and that extra line
    // paints over the page's edge to join them.
    if (!cur) {
      t.top += 2;
    } else {
      t.left -= 2;
      t.right += 2;
    }
    t.bottom += cur ? 1 : 0;
    RECT face{t.left, t.top, t.right, t.bottom};
    FillSys(dc, face, COLOR_3DFACE);
    RECT e = t;
    // No bottom edge is drawn, so each tab stays open toward the page.
    DrawEdge(dc, &e, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    RECT tr{t.left + 4, t.top + 1, t.right - 4, t.bottom - 1};
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    const std::string& text = s->tabs[static_cast<std::size_t>(i)].text;
    DrawTextA(dc, text.c_str(), -1, &tr, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    if (cur && GetFocus() == h) {
      RECT f{tr.left - 1, tr.top + 1, tr.right + 1, tr.bottom - 1};
      DrawFocusRect(dc, &f);
    }
  }
  RestoreDC(dc, saved);
}
}  // namespace

// Window procedure of the tab control. Selection by message (TCM_SETCURSEL, TCM_SETCURFOCUS)
// changes the state without notifying the parent, while a mouse click goes through UserSelectTab,
// which asks and notifies. wParam is read as a tab index up front, although only some of the
// messages carry one.
LRESULT TabProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  TabState* s = StateFor<TabState>(h, msg);
  if (!s) return DefWindowProcA(h, msg, wParam, lParam);
  const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
  const int n = s ? static_cast<int>(s->tabs.size()) : 0;
  switch (msg) {
    case WM_PAINT:
      if (Painting()) {
        PaintTabs(h, s);
        return 0;
      }
      break;
    case TCM_GETITEMCOUNT:
      return n;
    case TCM_INSERTITEMA: {
      auto* it = reinterpret_cast<const TCITEMA*>(lParam);
      if (!it || i < 0) return -1;
      Tab t;
      if (it->mask & TCIF_TEXT) t.text = TextOf(it->pszText);
      if (it->mask & TCIF_IMAGE) t.image = it->iImage;
      if (it->mask & TCIF_PARAM) t.lParam = it->lParam;
      if (it->mask & TCIF_STATE) t.state = it->dwState & it->dwStateMask;
      // An index past the end appends. A negative one has been refused above.
      int at = std::min(i, n);
      s->tabs.insert(s->tabs.begin() + at, t);
      if (s->cur < 0)
        s->cur = 0;  // the first tab is selected as it comes
      else if (s->cur >= at)
        ++s->cur;
      LayOutTabs(h, s);
      return at;
    }
    case TCM_DELETEITEM:
      if (i < 0 || i >= n) return FALSE;
      s->tabs.erase(s->tabs.begin() + i);
      // Deleting the current tab leaves none selected, and the caller must pick another. Deleting
      // one before it shifts the index down so that the same tab stays current.
      if (s->cur == i)
        s->cur = -1;
      else if (s->cur > i)
        --s->cur;
      LayOutTabs(h, s);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case TCM_DELETEALLITEMS:
      s->tabs.clear();
      s->cur = -1;
      LayOutTabs(h, s);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case TCM_GETITEMA: {
      auto* it = reinterpret_cast<TCITEMA*>(lParam);
      if (!it || i < 0 || i >= n) return FALSE;
      const Tab& t = s->tabs[static_cast<std::size_t>(i)];
      if (it->mask & TCIF_TEXT) CopyOut(t.text, it->pszText, it->cchTextMax);
      if (it->mask & TCIF_IMAGE) it->iImage = t.image;
      if (it->mask & TCIF_PARAM) it->lParam = t.lParam;
      if (it->mask & TCIF_STATE) it->dwState = t.state & it->dwStateMask;
      return TRUE;
    }
    case TCM_SETITEMA: {
      auto* it = reinterpret_cast<const TCITEMA*>(lParam);
      if (!it || i < 0 || i >= n) return FALSE;
      Tab& t = s->tabs[static_cast<std::size_t>(i)];
      if (it->mask & TCIF_TEXT) t.text = TextOf(it->pszText);
      if (it->mask & TCIF_IMAGE) t.image = it->iImage;
      if (it->mask & TCIF_PARAM) t.lParam = it->lParam;
      // Only the bits named in the mask change. State 0101 with mask 0011 and new bits 0010
      // becomes 0110.
      if (it->mask & TCIF_STATE) t.state = (t.state & ~it->dwStateMask) | (it->dwState & it->dwStateMask);
      // Text is the one item property that affects a tab's width or drawing here, so the other
      // changes need neither a new layout nor a repaint.
      if (it->mask & TCIF_TEXT) {
        LayOutTabs(h, s);
        InvalidateRect(h, nullptr, TRUE);
      }
      return TRUE;
    }
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS:
      return s->cur;
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS: {
      // An index out of range is refused and leaves the selection alone; this message cannot be
      // used to deselect.
      if (i < 0 || i >= n) return -1;
      int old = s->cur;
      s->cur = i;
      if (old != i) InvalidateRect(h, nullptr, TRUE);
      LayOutTabs(h, s, i);
      return msg == TCM_SETCURSEL ? old : 0;
    }
    case TCM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || i < 0 || i >= n) return FALSE;
      *r = TabRect(h, s, i);
      return TRUE;
    }
    case TCM_ADJUSTRECT: {
      // The display area lies below the row of tabs inside a thin border.
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      // Zero turns a window rectangle into its display area, nonzero does the reverse. With a row
      // height of 20, (0, 0, 200, 100) becomes (2, 22, 198, 98), and the other direction restores
      // it.
      int sign = wParam ? -1 : 1;
      r->left += sign * kTabBorder;
      r->right -= sign * kTabBorder;
      r->top += sign * (s->height + kTabBorder);
      r->bottom -= sign * kTabBorder;
      return 0;
    }
    case TCM_SETITEMSIZE: {
      LRESULT old = MAKELONG(s->fixedWidth, s->height);
      // The width is taken only under TCS_FIXEDWIDTH, and a width of 0 there goes back to widths
      // from the text. A height of 0 keeps the present one.
      if (StyleOf(h) & TCS_FIXEDWIDTH) s->fixedWidth = LOWORD(lParam);
      if (HIWORD(lParam)) s->height = HIWORD(lParam);
      LayOutTabs(h, s);
      return old;
    }
    case TCM_GETROWCOUNT:
      return 1;
    case TCM_SETIMAGELIST: {
      HIMAGELIST old = s->images;
      s->images = HIMAGELIST(static_cast<std::uint32_t>(lParam));
      return static_cast<LRESULT>(old.v);
    }
    case TCM_GETIMAGELIST:
      return static_cast<LRESULT>(s->images.v);
    case TCM_SETITEMEXTRA:
      return TRUE;
    case TCM_HITTEST: {
      auto* hit = reinterpret_cast<TCHITTESTINFO*>(lParam);
      if (!hit) return -1;
      const int at = TabAt(h, s, hit->pt);
      hit->flags = at >= 0 ? TCHT_ONITEMLABEL : TCHT_NOWHERE;
      return at;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // A click on a tab selects it unless the parent refuses the change.
      if (!(StyleOf(h) & TCS_FOCUSNEVER) && GetFocus() != h) SetFocus(h);
      // Taking the focus runs other windows' handlers, so the control may be gone by now; the
      // state is checked before the hit test uses it.
      if (Get<TabState>(h) != s) return 0;
      const int at = TabAt(h, s, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      if (at >= 0) UserSelectTab(h, s, at);
      return 0;
    }
    case WM_LBUTTONUP: {
      NMHDR nm{};
      NotifyParent(h, &nm, NM_CLICK);
      return 0;
    }
    case WM_RBUTTONUP: {
      // NM_RCLICK, and unless the parent answers it, the context menu.
      NMHDR nm{};
      // On an unanswered click the message goes on to DefWindowProcA, which turns a right-button
      // release into WM_CONTEXTMENU.
      if (NotifyParent(h, &nm, NM_RCLICK)) return 0;
      break;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_HSCROLL:
      // The arrows moved: their position is the first tab shown.
      if (s->arrows && HwndOf(static_cast<std::uintptr_t>(lParam)) == s->arrows && LOWORD(wParam) == SB_THUMBPOSITION)
        ScrollTabsTo(h, s, static_cast<short>(HIWORD(wParam)));
      return 0;
    case WM_SIZE:
    case WM_STYLECHANGED:
      LayOutTabs(h, s);
      break;
    case WM_SETFONT: {
      // The default handling runs first so that the new font is in place when LayOutTabs measures
      // the text.
      const LRESULT r = DefWindowProcA(h, msg, wParam, lParam);
      LayOutTabs(h, s);
      return r;
    }
    default:
      break;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

// --------------------------------------------------------------- hot key

namespace {
// The key and its HOTKEYF_ modifiers, with vk 0 for no key. invalid is a set of HKCOMB_ bits that
// may not be used, and fallback holds the modifiers that replace such a combination.
struct HotKeyState {
  WORD vk = 0;
  WORD mods = 0;
  WORD invalid = 0;
  WORD fallback = 0;
};

// Turns a set of modifiers into the one HKCOMB_ bit for exactly that set, for testing against the
// invalid rules. The larger sets are tested first, because Ctrl+Shift would otherwise match plain
// Shift. HOTKEYF_EXT plays no part.
WORD CombOf(WORD mods) {
  bool sh = mods & HOTKEYF_SHIFT, ct = mods & HOTKEYF_CONTROL, al = mods & HOTKEYF_ALT;
  if (sh && ct && al) return HKCOMB_SCA;
  if (sh && ct) return HKCOMB_SC;
  if (sh && al) return HKCOMB_SA;
  if (ct && al) return HKCOMB_CA;
  if (sh) return HKCOMB_S;
  if (ct) return HKCOMB_C;
  if (al) return HKCOMB_A;
  return HKCOMB_NONE;
}
}  // namespace

namespace {

// "Ctrl + Shift + F5" as the control shows a combination; "None" when empty.
std::string HotKeyText(WORD vk, WORD mods) {
  std::string t;
  if (mods & HOTKEYF_CONTROL) t += "Ctrl + ";
  if (mods & HOTKEYF_SHIFT) t += "Shift + ";
  if (mods & HOTKEYF_ALT) t += "Alt + ";
  // Each modifier was added with a trailing " + ", so with no key to follow the last three
  // characters are cut: "Ctrl + " becomes "Ctrl".
  if (vk == 0) return t.empty() ? std::string("None") : t.substr(0, t.size() - 3);
  static const std::pair<WORD, const char*> kNames[] = {
      {VK_SPACE, "Space"},    {VK_TAB, "Tab"},       {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_BACK, "Backspace"},
      {VK_INSERT, "Insert"},  {VK_DELETE, "Delete"}, {VK_HOME, "Home"},    {VK_END, "End"},    {VK_PRIOR, "Page Up"},
      {VK_NEXT, "Page Down"}, {VK_LEFT, "Left"},     {VK_RIGHT, "Right"},  {VK_UP, "Up"},      {VK_DOWN, "Down"}};
  for (const auto& [key, name] : kNames)
    if (key == vk) return t + name;
  // The function keys have consecutive codes, so VK_F1 + 4 gives "F5", up to F24.
  if (vk >= VK_F1 && vk <= VK_F1 + 23) return t + "F" + std::to_string(vk - VK_F1 + 1);
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return t + static_cast<char>(vk);
  char hex[8];
  // A key without a name here is shown by its code, such as "0xBA".
  std::snprintf(hex, sizeof hex, "0x%02X", vk);
  return t + hex;
}

// The combination as the control shows it becomes its text (which the
// inspection reads) and is drawn again.
void ShowHotKey(HWND h, const HotKeyState* s) {
  SetWindowTextA(h, HotKeyText(s->vk, s->mods).c_str());
  InvalidateRect(h, nullptr, TRUE);
}

}  // namespace

LRESULT HotKeyProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  HotKeyState* s = StateFor<HotKeyState>(h, msg);
  if (!s) return DefWindowProcA(h, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE:
      ShowHotKey(h, s);
      break;
    case HKM_SETHOTKEY:
      // The program's own choice is stored as given: the rules from HKM_SETRULES are not applied
      // and the parent gets no EN_CHANGE, unlike a combination that is typed.
      s->vk = LOBYTE(LOWORD(wParam));
      s->mods = HIBYTE(LOWORD(wParam));
      ShowHotKey(h, s);
      return 0;
    case HKM_GETHOTKEY:
      return MAKEWORD(s->vk, s->mods);
    case HKM_SETRULES:
      s->invalid = static_cast<WORD>(wParam);
      s->fallback = LOWORD(lParam);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // Typing a combination.  Tab, Enter and Escape stay the dialog's;
      // Backspace and Delete clear the control instead of being taken.
      WORD vk = static_cast<WORD>(wParam);
      // Leaving the switch passes the key to DefWindowProcA without touching the stored
      // combination.
      if (vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) break;
      WORD mods = 0;
      if (GetKeyState(VK_SHIFT) < 0) mods |= HOTKEYF_SHIFT;
      if (GetKeyState(VK_CONTROL) < 0) mods |= HOTKEYF_CONTROL;
      // WM_SYSKEYDOWN counts as Alt held without asking for the key's state.
      if (msg == WM_SYSKEYDOWN || GetKeyState(VK_MENU) < 0) mods |= HOTKEYF_ALT;
      // Alt and a mnemonic of the dialog (its Assign button, say) stay the
      // dialog's: the control does not take them as the combination.
      if ((mods & (HOTKEYF_ALT | HOTKEYF_CONTROL)) == HOTKEYF_ALT &&
          ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) &&
          zui::detail::DialogHasMnemonic(h, static_cast<char>(vk)))
        break;
      // Bit 24 of lParam marks an extended key. It is recorded with the modifiers so that, for
      // instance, the arrow keys can be told from the same codes on the numeric pad.
      if (lParam & (1 << 24)) mods |= HOTKEYF_EXT;
      // A modifier alone is no combination yet: the one shown stays (and the
      // dialog's buttons keep the state it gave them).
      if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) return 0;
      // HOTKEYF_EXT is left out of this test on purpose of matching both Delete keys: the separate
      // Delete key sets that bit, yet counts as pressed without modifiers.
      if ((vk == VK_DELETE || vk == VK_BACK) && !(mods & (HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT))) {
        vk = 0;
        mods = 0;
      } else if (vk == VK_DELETE || vk == VK_BACK) {
        return 0;  // not a key the control takes
      }
      // Typed keys take the same path as simulated ones, which applies the invalid rules, updates
      // the text and notifies the parent.
      zui::SimulateHotKey(h, vk, mods);
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
      // A click gives the control the keys, for the combination to press.
      if (IsWindowEnabled(h) && GetFocus() != h) SetFocus(h);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(h, nullptr, TRUE);
      break;
    case WM_PAINT:
      if (Painting()) {
        PaintHotKey(h, HotKeyText(s->vk, s->mods), GetFocus() == h);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

// --------------------------------------------------------------- tool tips

namespace {
// One registered tool, identified by hwnd and id together. Its text has one of three sources: the
// owner is asked each time (callback), a string resource in hinst (resource), or the stored text.
// With TTF_IDISHWND the id is itself a window handle and rect is not used for hit testing.
struct Tool {
  UINT flags = 0;
  HWND hwnd;
  UINT_PTR id = 0;
  RECT rect{0, 0, 0, 0};
  HINSTANCE hinst;
  bool callback = false;
  LPCSTR resource = nullptr;  // MAKEINTRESOURCE text
  std::string text;
  LPARAM lParam = 0;
};
// State of one tips window. shown and pending are indexes into tools, with -1 for none. shownText
// keeps the text as it was when the tip appeared, so painting and inspection need not ask the
// owner again. A maxWidth of 0 or less means a single line without breaks.
struct ToolTipState {
  std::vector<Tool> tools;
  bool active = true;
  int initial = 500, autopop = 5000, reshow = 100;
  int maxWidth = -1;
  COLORREF bk = 0xE1FFFF, text = 0;
  bool tracking = false;
  LPARAM trackPos = 0;
  int shown = -1;    // the tool whose tip shows
  int pending = -1;  // the tool the mouse rests on, shown at the initial timer
  std::string shownText;
};

constexpr UINT_PTR kTipInitialTimer = 1, kTipAutopopTimer = 2;

// Returns the first tool with this window and id, or null. The pointer goes into the vector, so it
// is no longer valid once a tool is added or removed.
Tool* FindTool(ToolTipState* s, const TOOLINFOA* ti) {
  for (Tool& t : s->tools)
    if (t.hwnd == ti->hwnd && t.id == ti->uId) return &t;
  return nullptr;
}

// Sorts the caller's pointer into exactly one of the three sources. Callback and resource values
// are markers and not addresses of text, so they must be recognised before the pointer is read as
// a string.
void SetText(Tool& t, const TOOLINFOA* ti) {
  t.callback = ti->lpszText == LPSTR_TEXTCALLBACKA;
  t.resource = !t.callback && ti->lpszText && IS_INTRESOURCE(ti->lpszText) ? ti->lpszText : nullptr;
  t.text = t.callback || t.resource ? std::string() : TextOf(ti->lpszText);
  t.hinst = ti->hinst;
}

void FillInfo(const Tool& t, TOOLINFOA* ti, int max) {
  ti->uFlags = t.flags;
  ti->hwnd = t.hwnd;
  ti->uId = t.id;
  ti->rect = t.rect;
  ti->hinst = t.hinst;
  ti->lParam = t.lParam;
  if (t.callback)
    ti->lpszText = LPSTR_TEXTCALLBACKA;
  else if (t.resource)
    ti->lpszText = const_cast<LPSTR>(t.resource);
  else if (ti->lpszText && !IS_INTRESOURCE(ti->lpszText) && ti->lpszText != LPSTR_TEXTCALLBACKA)
    CopyOut(t.text, ti->lpszText, max);
}
// A MAKEINTRESOURCE text: the string of the module.
std::string ResourceText(HINSTANCE module, LPCSTR id) {
  std::string text;
  zui::LoadModuleString(module, static_cast<UINT>(reinterpret_cast<std::uintptr_t>(id)), text);
  return text;
}

// TTF_SUBCLASS: the tool's window relays its mouse messages to the tips
// that asked, through a procedure put in front of its own.
struct Relay {
  WNDPROC previous = nullptr;
  std::vector<HWND> tips;
};
// Guards the map below and the entries in it. It is not recursive, so it must not be held while a
// message is sent that could come back to RelayProc, StartRelay or StopRelay.
std::mutex g_relayMutex;
std::map<std::uint32_t, Relay>& Relays() {
  static std::map<std::uint32_t, Relay> m;
  return m;
}

LRESULT RelayProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC previous = nullptr;
  std::vector<HWND> tips;
  {
    std::lock_guard<std::mutex> lk(g_relayMutex);
    auto it = Relays().find(static_cast<std::uint32_t>(hwnd));
    if (it != Relays().end()) previous = it->second.previous, tips = it->second.tips;
  }
  if ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_NCMOUSEMOVE) {
    MSG m{hwnd, msg, wParam, lParam, 0, POINT{}};
    GetCursorPos(&m.pt);
    // The tips see the message before the window handles it. A tip destroyed since the list was
    // copied is skipped.
    for (HWND tip : tips)
      if (IsWindow(tip)) SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  }
  const LRESULT r =
      previous ? CallWindowProcA(previous, hwnd, msg, wParam, lParam) : DefWindowProcA(hwnd, msg, wParam, lParam);
  // WM_NCDESTROY is the last message a window receives. The entry goes only after the previous
  // procedure has handled it, so a later window that gets the same handle value starts afresh.
  if (msg == WM_NCDESTROY) {
    std::lock_guard<std::mutex> lk(g_relayMutex);
    Relays().erase(static_cast<std::uint32_t>(hwnd));
  }
  return r;
}

// The window a tool stands for: the one named by its id under TTF_IDISHWND, else the one that
// contains its rectangle.
HWND ToolWindow(const Tool& t) { return (t.flags & TTF_IDISHWND) ? HWND(static_cast<std::uint32_t>(t.id)) : t.hwnd; }

// The windows whose mouse a subclassing tool relays: its own and, for a
// tool named by its window, the owner too, which gets the mouse over the
// tool while the tool is disabled.
std::vector<HWND> RelayedWindows(const Tool& t) {
  std::vector<HWND> windows;
  if (!(t.flags & TTF_SUBCLASS)) return windows;
  windows.push_back(ToolWindow(t));
  if ((t.flags & TTF_IDISHWND) && t.hwnd && t.hwnd != windows.front()) windows.push_back(t.hwnd);
  return windows;
}

void StartRelay(HWND tip, const Tool& t) {
  for (HWND w : RelayedWindows(t)) {
    if (!IsWindow(w)) continue;
    std::lock_guard<std::mutex> lk(g_relayMutex);
    auto [it, fresh] = Relays().try_emplace(static_cast<std::uint32_t>(w));
    // The procedure is replaced only for a new entry. Doing it again would store RelayProc as its
    // own predecessor and make it call itself without end. The lock is held across the swap, so a
    // message on another thread cannot look up the entry before previous is filled in.
    if (fresh)
      it->second.previous =
          reinterpret_cast<WNDPROC>(SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RelayProc)));
    if (std::find(it->second.tips.begin(), it->second.tips.end(), tip) == it->second.tips.end())
      it->second.tips.push_back(tip);
  }
}

// The tip no longer relays from w (all windows when w is null); a window
// whose procedure is still ours gets its own back once no tip listens.
void StopRelay(HWND tip, HWND w) {
  std::lock_guard<std::mutex> lk(g_relayMutex);
  for (auto it = Relays().begin(); it != Relays().end();) {
    Relay& r = it->second;
    const HWND win(it->first);
    if (w && win != w) {
      ++it;
      continue;
    }
    r.tips.erase(std::remove(r.tips.begin(), r.tips.end(), tip), r.tips.end());
    // The old procedure goes back only while ours is still the outermost. If someone subclassed
    // the window after us, their procedure still calls RelayProc, so the entry stays with an empty
    // list and keeps forwarding to the previous one.
    if (r.tips.empty() && IsWindow(win) &&
        GetWindowLongPtrA(win, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&RelayProc)) {
      SetWindowLongPtrA(win, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(r.previous));
      it = Relays().erase(it);
    } else {
      ++it;
    }
  }
}

// A tool's text: its own or the owner's answer to TTN_GETDISPINFO.
std::string TipText(HWND h, const Tool& t) {
  if (t.callback) {
    NMTTDISPINFOA di{};
    di.hdr.hwndFrom = h;
    di.hdr.idFrom = t.id;
    di.hdr.code = TTN_GETDISPINFOA;
    di.uFlags = t.flags;
    di.lParam = t.lParam;
    // The owner window answers the request; a tool without one is answered for by the parent of
    // the tips window.
    HWND to = t.hwnd ? t.hwnd : GetParent(h);
    SendMessageA(to, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&di));
    // The owner can answer with a resource id, with a pointer, or by filling szText. The text is
    // copied into a string before di goes out of scope.
    if (di.lpszText && IS_INTRESOURCE(di.lpszText)) return ResourceText(di.hinst, di.lpszText);
    return di.lpszText ? std::string(di.lpszText) : std::string(di.szText);
  }
  if (t.resource) return ResourceText(t.hinst, t.resource);
  return t.text;
}

void HideTip(HWND h, ToolTipState* s) {
  // The autopop timer is stopped even when no tip shows, so a leftover one cannot hide a later tip
  // early.
  KillTimer(h, kTipAutopopTimer);
  if (s->shown < 0) return;
  s->shown = -1;
  ShowWindow(h, SW_HIDE);
}

// The text's rectangle in the tip's font (lines broken at the maximum width).
RECT TipTextRect(HWND h, const ToolTipState* s, const std::string& text) {
  HDC dc = GetDC(h);
  HFONT font = HFONT(static_cast<std::uint32_t>(SendMessageA(h, WM_GETFONT, 0, 0)));
  HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
  // DT_CALCRECT measures without drawing. The width is the wrap limit when one is set, else a
  // value large enough to keep a line from being limited.
  RECT r{0, 0, s->maxWidth > 0 ? s->maxWidth : 0x7FFF, 0};
  UINT flags = DT_CALCRECT | DT_NOPREFIX | (s->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
  DrawTextA(dc, text.c_str(), -1, &r, flags);
  // The previous font is selected back before the device context is released.
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return r;
}

// Shows tool i's tip with its top-left corner at (x, y): sized to its text
// with a one-pixel frame and a margin; nothing for an empty text.
void ShowTip(HWND h, ToolTipState* s, int i, int x, int y) {
  const Tool& t = s->tools[static_cast<std::size_t>(i)];
  std::string text = TipText(h, t);
  // An empty text or deactivated tips also take down a tip that is already showing, so the old
  // text does not stay up for the new tool.
  if (text.empty() || !s->active) {
    HideTip(h, s);
    return;
  }
  RECT r = TipTextRect(h, s, text);
  s->shown = i;
  s->shownText = text;
  NMHDR nm{h, t.id, static_cast<UINT>(TTN_SHOW)};
  SendMessageA(t.hwnd ? t.hwnd : GetParent(h), WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&nm));
  // The extra 8 and 6 pixels are the margins of PaintTip on both sides, 4 across and 3 down, and
  // must change together with them. A text of 100 by 13 gives a window of 108 by 19. The window is
  // shown without activation so that the focus stays where it is.
  SetWindowPos(h, HWND_TOPMOST, x, y, r.right - r.left + 8, r.bottom - r.top + 6, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(h, nullptr, TRUE);
  // A tracking tip stays until it is deactivated, so it gets no autopop timer. The caller must
  // have set tracking before the call.
  if (!s->tracking) SetTimer(h, kTipAutopopTimer, static_cast<UINT>(std::max(1, s->autopop)), nullptr);
}

// The tool under a mouse message relayed from a window (-1 for none).
int ToolAt(const ToolTipState* s, const MSG& m) {
  POINT pt{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
  for (std::size_t i = 0; i < s->tools.size(); ++i) {
    const Tool& t = s->tools[i];
    if (t.flags & TTF_TRACK) continue;
    if (t.flags & TTF_IDISHWND) {
      const HWND w(static_cast<std::uint32_t>(t.id));
      if (w == m.hwnd) return static_cast<int>(i);
      // The owner's mouse over the tool's window: the tool is disabled.
      if (m.hwnd == t.hwnd && w && IsWindowVisible(w) && !IsWindowEnabled(w)) {
        RECT r{};
        GetWindowRect(w, &r);
        POINT at = pt;
        ClientToScreen(m.hwnd, &at);
        if (at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom) return static_cast<int>(i);
      }
    } else if (t.hwnd == m.hwnd && pt.x >= t.rect.left && pt.x < t.rect.right && pt.y >= t.rect.top &&
               pt.y < t.rect.bottom) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void PaintTip(HWND h, const ToolTipState* s) {
  PaintScope p(h);
  HDC dc = p.dc();
  RECT rc = p.client();
  HBRUSH bk = CreateSolidBrush(s->bk);
  FillRect(dc, &rc, bk);
  DeleteObject(bk);
  HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
  FrameRect(dc, &rc, frame);
  DeleteObject(frame);
  SetTextColor(dc, s->text);
  // These insets match the size given in ShowTip, and the drawing flags match the measuring in
  // TipTextRect, so lines break where they were measured to.
  RECT text{rc.left + 4, rc.top + 3, rc.right - 4, rc.bottom - 3};
  DrawTextA(dc, s->shownText.c_str(), -1, &text, DT_NOPREFIX | (s->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
}

}  // namespace

// Window procedure of the tips. Tools are kept in a list by the TTM_ messages; relayed mouse
// messages pick the pending tool, the initial timer shows it, and the autopop timer or a further
// mouse message hides it.
LRESULT ToolTipProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  ToolTipState* s = StateFor<ToolTipState>(h, msg);
  if (!s) return DefWindowProcA(h, msg, wParam, lParam);
  auto* ti = reinterpret_cast<TOOLINFOA*>(lParam);
  switch (msg) {
    case TTM_ADDTOOLA: {
      if (!ti) return FALSE;
      Tool t;
      t.flags = ti->uFlags;
      t.hwnd = ti->hwnd;
      t.id = ti->uId;
      t.rect = ti->rect;
      t.lParam = ti->lParam;
      SetText(t, ti);
      s->tools.push_back(t);
      StartRelay(h, t);
      return TRUE;
    }
    case TTM_DELTOOLA:
      if (Tool* t = ti ? FindTool(s, ti) : nullptr) {
        // The windows are worked out before the erase, because t points into the vector and no
        // longer names this tool afterwards.
        const std::vector<HWND> relayed = RelayedWindows(*t);
        s->tools.erase(s->tools.begin() + (t - s->tools.data()));
        for (HWND w : relayed) {
          // Several tools may share a window, for instance as rectangles in one toolbar. Its relay
          // ends only when no remaining tool of this tips window needs it.
          const bool stillUsed = std::any_of(s->tools.begin(), s->tools.end(), [&](const Tool& o) {
            const std::vector<HWND> other = RelayedWindows(o);
            return std::find(other.begin(), other.end(), w) != other.end();
          });
          if (w && !stillUsed) StopRelay(h, w);
        }
      }
      return 0;
    case TTM_GETTOOLINFOA: {
      Tool* t = ti ? FindTool(s, ti) : nullptr;
      if (!t) return FALSE;
      FillInfo(*t, ti, 80);
      return TRUE;
    }
    case TTM_SETTOOLINFOA: {
      Tool* t = ti ? FindTool(s, ti) : nullptr;
      if (!t) return 0;
      t->flags = ti->uFlags;
      t->rect = ti->rect;
      t->lParam = ti->lParam;
      SetText(*t, ti);
      return 0;
    }
    case TTM_NEWTOOLRECTA: {
      Tool* t = ti ? FindTool(s, ti) : nullptr;
      if (t) t->rect = ti->rect;
      return 0;
    }
    case TTM_UPDATETIPTEXTA: {
      Tool* t = ti ? FindTool(s, ti) : nullptr;
      if (t) SetText(*t, ti);
      return 0;
    }
    case TTM_GETTEXTA: {
      Tool* t = ti ? FindTool(s, ti) : nullptr;
      if (!t || !ti->lpszText) return 0;
      // Goes through TipText, so callback and resource texts are resolved to the actual string,
      // unlike in TTM_GETTOOLINFOA, which returns their markers.
      CopyOut(TipText(h, *t), ti->lpszText, wParam ? static_cast<int>(wParam) : 80);
      return 0;
    }
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(s->tools.size());
    case TTM_ENUMTOOLSA:
      if (!ti || wParam >= s->tools.size()) return FALSE;
      FillInfo(s->tools[wParam], ti, 80);
      return TRUE;
    case TTM_ACTIVATE:
      s->active = wParam != 0;
      if (!s->active) HideTip(h, s);
      return 0;
    case TTM_SETDELAYTIME: {
      int t = static_cast<short>(LOWORD(lParam));
      switch (wParam) {
        case TTDT_AUTOMATIC:
          // One value sets all three delays in the proportions of the defaults: 400 gives 400,
          // 4000 and 80. A negative value goes back to 500, 5000 and 100.
          if (t < 0) t = 500;
          s->initial = t;
          s->autopop = t * 10;
          s->reshow = t / 5;
          break;
        case TTDT_INITIAL:
          s->initial = t < 0 ? 500 : t;
          break;
        case TTDT_AUTOPOP:
          s->autopop = t < 0 ? 5000 : t;
          break;
        case TTDT_RESHOW:
          s->reshow = t < 0 ? 100 : t;
          break;
        default:
          break;
      }
      return 0;
    }
    case TTM_GETDELAYTIME:
      switch (wParam) {
        case TTDT_INITIAL:
        case TTDT_AUTOMATIC:
          return s->initial;
        case TTDT_AUTOPOP:
          return s->autopop;
        case TTDT_RESHOW:
          return s->reshow;
        default:
          return 0;
      }
    case TTM_SETMAXTIPWIDTH: {
      int old = s->maxWidth;
      s->maxWidth = static_cast<int>(lParam);
      return old;
    }
    case TTM_GETMAXTIPWIDTH:
      return s->maxWidth;
    case TTM_SETTIPBKCOLOR:
      s->bk = static_cast<COLORREF>(wParam);
      return 0;
    case TTM_GETTIPBKCOLOR:
      return s->bk;
    case TTM_SETTIPTEXTCOLOR:
      s->text = static_cast<COLORREF>(wParam);
      return 0;
    case TTM_GETTIPTEXTCOLOR:
      return s->text;
    case TTM_TRACKACTIVATE: {
      // A tracking tool shows at the track position until deactivated.
      s->tracking = wParam != 0;
      Tool* t = ti ? FindTool(s, ti) : nullptr;
      if (s->tracking && t)
        ShowTip(h, s, static_cast<int>(t - s->tools.data()), static_cast<short>(LOWORD(s->trackPos)),
                static_cast<short>(HIWORD(s->trackPos)));
      else
        HideTip(h, s);
      return 0;
    }
    case TTM_TRACKPOSITION:
      s->trackPos = lParam;
      if (s->tracking && s->shown >= 0)
        SetWindowPos(h, HWND(), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    case TTM_RELAYEVENT: {
      // The mouse resting on a tool shows its tip after the initial delay;
      // leaving it (or the window) or pressing a button hides it.
      const MSG* m = reinterpret_cast<const MSG*>(lParam);
      if (!m || s->tracking) return 0;
      if (m->message == WM_MOUSEMOVE) {
        const int at = ToolAt(s, *m);
        // Movement within the tool whose tip already shows leaves it alone.
        if (at == s->shown && at >= 0) return 0;
        HideTip(h, s);
        s->pending = at;
        if (at >= 0)
          SetTimer(h, kTipInitialTimer, static_cast<UINT>(std::max(1, s->initial)), nullptr);
        else
          KillTimer(h, kTipInitialTimer);
      } else if (m->message == WM_LBUTTONDOWN || m->message == WM_RBUTTONDOWN || m->message == WM_MBUTTONDOWN ||
                 m->message == WM_MOUSELEAVE) {
        KillTimer(h, kTipInitialTimer);
        s->pending = -1;
        HideTip(h, s);
      }
      return 0;
    }
    case WM_TIMER:
      if (wParam == kTipInitialTimer) {
        // Windows timers repeat, so this one is stopped at its first tick.
        KillTimer(h, kTipInitialTimer);
        // Tools may have been deleted while the timer ran, so the index is checked against the
        // present list.
        if (s->pending >= 0 && s->pending < static_cast<int>(s->tools.size())) {
          POINT pt{};
          GetCursorPos(&pt);
          ShowTip(h, s, s->pending, pt.x, pt.y + 20);  // below the cursor
        }
        s->pending = -1;
        return 0;
      }
      if (wParam == kTipAutopopTimer) {
        HideTip(h, s);
        return 0;
      }
      break;
    case TTM_POP:
      HideTip(h, s);
      return 0;
    case WM_PAINT:
      if (Painting()) {
        PaintTip(h, s);
        return 0;
      }
      break;
    case WM_DESTROY:
      // A null window means all of them: no relay may keep the handle of a tips window that is
      // going away.
      StopRelay(h, HWND());
      break;
    case TTM_UPDATE:
      return 0;
    case TTM_WINDOWFROMPOINT:
      return 0;
    default:
      break;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

namespace {

// The inspection's view of a tab control's tabs ("tab", hot: the current
// one) and of a shown tip's text ("tip").
void MiscInspectItems(HWND h, std::vector<InspectItem>* items) {
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  if (IsClass(h, WC_TABCONTROLA)) {
    const TabState* s = Get<TabState>(h);
    if (!s) return;
    const std::vector<RECT> rects = TabRects(h, s);
    const int rowRight = RowRight(h, s);
    for (int i = 0; i < static_cast<int>(s->tabs.size()); ++i) {
      InspectItem item;
      item.kind = "tab";
      item.index = i;
      item.text = s->tabs[static_cast<std::size_t>(i)].text;
      item.hot = i == s->cur;
      // The part shown: empty for a tab scrolled out of the row.
      item.rect = rects[static_cast<std::size_t>(i)];
      // Left is clamped to the row first and right is then kept between left and the row's end, so
      // the rectangle never turns inside out. With the row ending at 168, a tab at 150..210 is
      // reported as 150..168 and one at -50..0 as 0..0.
      item.rect.left = std::clamp(static_cast<int>(item.rect.left), 0, rowRight);
      item.rect.right = std::clamp(static_cast<int>(item.rect.right), static_cast<int>(item.rect.left), rowRight);
      OffsetRect(&item.rect, origin.x, origin.y);
      items->push_back(std::move(item));
    }
  } else if (IsClass(h, TOOLTIPS_CLASSA)) {
    const ToolTipState* s = Get<ToolTipState>(h);
    if (!s || s->shown < 0 || s->shown >= static_cast<int>(s->tools.size())) return;
    InspectItem item;
    item.kind = "tip";
    item.id = s->tools[static_cast<std::size_t>(s->shown)].id;
    item.text = s->shownText;
    // This rectangle is already in screen coordinates, so the origin is not added as it is for
    // tabs.
    GetWindowRect(h, &item.rect);
    items->push_back(std::move(item));
  }
}

// The comma operator makes the call and yields true, so initialising this constant is what
// registers the function above with the inspection.
const bool kMiscInspected = (AddInspectItems(&MiscInspectItems), true);

}  // namespace

}  // namespace zui::ctl

namespace zui {

// Turns the up-down by the same path as a mouse click, with the parent's veto and notifications
// included. A disabled window ignores it, as it would the mouse, and so does one that has no
// up-down state.
void SimulateSpin(HWND updown, int delta) {
  using namespace ctl;
  UpDownState* s = Get<UpDownState>(updown);
  if (s && IsWindowEnabled(updown)) Spin(updown, s, delta);
}

// Acts like a click on the tab, even one scrolled out of view, since no hit test is made.
// UserSelectTab ignores an index out of range.
void SimulateTabClick(HWND tab, int index) {
  using namespace ctl;
  TabState* s = Get<TabState>(tab);
  if (s && IsWindowEnabled(tab)) UserSelectTab(tab, s, index);
}

void SimulateHotKey(HWND hotkey, WORD vk, WORD modifiers) {
  using namespace ctl;
  HotKeyState* s = Get<HotKeyState>(hotkey);
  if (!s || !IsWindowEnabled(hotkey)) return;
  WORD mods = modifiers & (HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT | HOTKEYF_EXT);
  WORD ext = mods & HOTKEYF_EXT;
  // The fallback replaces the modifiers and is not added to them. If plain Shift is invalid and
  // the fallback is Ctrl+Alt, then Shift+A becomes Ctrl+Alt+A. The extended-key bit belongs to the
  // key and is kept. Clearing with vk 0 skips the rules, so the control can be emptied even when
  // HKCOMB_NONE is invalid.
  if (vk && (s->invalid & CombOf(mods))) mods = static_cast<WORD>(s->fallback | ext);
  s->vk = static_cast<WORD>(vk & 0xFF);
  s->mods = mods;
  ShowHotKey(hotkey, s);
  // Sent after the state and text are updated, so a handler that asks with HKM_GETHOTKEY gets the
  // new combination. It is sent even when the same combination is entered again.
  NotifyCommand(hotkey, EN_CHANGE);
}

}  // namespace zui
