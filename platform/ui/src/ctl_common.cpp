// Helpers shared by the controls, and the registration of their classes.
#include <algorithm>
#include <cstring>

#include "ctl_internal.h"
#include "ctl_paint.h"
#include "ui/itemtext.h"
#include "ui/dialog.h"
#include "win/text.h"

// GetWindowTextA counts the terminating NUL in its size argument but not in its result, hence the
// extra byte. The second length replaces the first because GetWindowTextLengthA may report more
// than the text has; the last resize drops the NUL and the surplus.
std::string zui::WindowText(HWND h) {
  int n = GetWindowTextLengthA(h);
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  n = GetWindowTextA(h, s.data(), n + 1);
  s.resize(static_cast<std::size_t>(n));
  return s;
}

// The length has to be asked first, since the text message gives the control a bare pointer and no
// size. A negative length, such as LB_ERR for a bad index, returns an empty string before any
// buffer exists.
std::string zui::ItemText(HWND list, UINT lengthMessage, UINT textMessage, WPARAM index) {
  const LRESULT n = SendMessageA(list, lengthMessage, index, 0);
  if (n < 0) return {};
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  SendMessageA(list, textMessage, index, reinterpret_cast<LPARAM>(s.data()));
  s.resize(std::strlen(s.c_str()));
  return s;
}

namespace zui::ctl {

// The message is sent, not posted: the parent's handler has run when this returns and may already
// have changed the control.
void NotifyCommand(HWND ctl, int code) {
  HWND parent = GetParent(ctl);
  if (!parent) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(ctl), code), LpOf(ctl));
}

// The parent receives the address of hdr itself, so a larger notification structure must have its
// NMHDR as first member. The result is the parent's answer, or 0 when there is no parent.
LRESULT NotifyParent(HWND ctl, NMHDR* hdr, UINT code) {
  hdr->hwndFrom = ctl;
  hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(ctl));
  hdr->code = code;
  HWND parent = GetParent(ctl);
  if (!parent) return 0;
  return SendMessageA(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }

// Copies at most max - 1 characters and then terminates: "Hello" with max 4 gives "Hel" and
// returns 3. A null buffer or a max of 0 or less writes nothing.
int CopyOut(const std::string& text, LPSTR buffer, int max) {
  if (!buffer || max <= 0) return 0;
  int n = std::min(static_cast<int>(text.size()), max - 1);
  std::memcpy(buffer, text.data(), static_cast<std::size_t>(n));
  buffer[n] = 0;
  return n;
}

std::string TextOf(LPCSTR s) { return s ? std::string(s) : std::string(); }

std::string ClassName(HWND h) {
  char cls[64] = {};
  GetClassNameA(h, cls, sizeof cls);
  return cls;
}

bool IsClass(HWND h, const char* name) { return name && zw::EqualNoCase(ClassName(h), name); }

bool EndCapturedDrag(HWND h, bool& held) {
  if (!held) return false;
  // The flag is cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; a handler
  // looking at the same flag then finds the drag already over.
  held = false;
  if (GetCapture() == h) ReleaseCapture();
  return true;
}

int WheelNotches(int& pending, WPARAM wParam) {
  const int delta = static_cast<short>(HIWORD(wParam));
  // A turn in the other direction drops the unfinished part of the old one. With WHEEL_DELTA 120,
  // three turns of 50 return 0, 0 and 1 and leave 30 pending; a following -50 starts again from 0.
  if ((delta > 0) != (pending > 0)) pending = 0;
  pending += delta;
  const int notches = pending / WHEEL_DELTA;
  pending -= notches * WHEEL_DELTA;
  return notches;
}

int TypeAhead::type(HWND h, UINT_PTR timer, WPARAM ch, int count, int current,
                    const std::function<std::string(int)>& label) {
  if (ch < 0x20 || ch == 0x7F) return -1;
  search.push_back(static_cast<char>(ch));
  SetTimer(h, timer, 2 * GetDoubleClickTime(), nullptr);  // the system's type-ahead time
  if (count <= 0) return -1;
  // One character typed again and again steps through the rows that begin with it. With Bach,
  // Bell, Bird and row 0 current, "b" looks from row 1 and finds Bell; a following "i" makes "bi",
  // looks from Bell itself and finds Bird.
  const bool repeated = search.find_first_not_of(search.front()) == std::string::npos;
  const std::string prefix = repeated ? search.substr(0, 1) : search;
  // A longer string may still match the current row; a new one looks past it.
  const int start = current < 0 || current >= count ? 0 : (repeated ? current + 1 : current);
  for (int k = 0; k < count; ++k) {
    const int row = (start + k) % count;
    if (zw::StartsWithNoCase(label(row), prefix)) return row;
  }
  return -1;
}

void TypeAhead::reset(HWND h, UINT_PTR timer) {
  KillTimer(h, timer);
  search.clear();
}

// Only computes the wanted position; it may be negative or past the end, so the caller must clamp
// it. For other codes, such as SB_ENDSCROLL, it returns false and leaves to untouched.
bool ScrollCodeTarget(WPARAM wParam, long long pos, long long line, long long page, long long thumb, long long end,
                      long long& to) {
  switch (LOWORD(wParam)) {
    case SB_LINEUP:
      to = pos - line;
      return true;  // SB_LINELEFT
    case SB_LINEDOWN:
      to = pos + line;
      return true;
    case SB_PAGEUP:
      to = pos - page;
      return true;
    case SB_PAGEDOWN:
      to = pos + page;
      return true;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      to = thumb;
      return true;
    case SB_TOP:
      to = 0;
      return true;  // SB_LEFT
    case SB_BOTTOM:
      to = end;
      return true;
    default:
      return false;
  }
}

// The sorted scan relies on the items already being in lstrcmpiA order: adding "b" to a, B, c
// gives index 2.
int ListModel::add(const std::string& text, bool sorted) {
  int at = count();
  if (sorted) {
    // After equal strings, as the user would expect of a stable list.
    at = 0;
    while (at < count() && lstrcmpiA(items[static_cast<std::size_t>(at)].text.c_str(), text.c_str()) <= 0) ++at;
  }
  return insert(at, text);
}

int ListModel::insert(int index, const std::string& text) {
  if (index == -1) index = count();
  if (index < 0 || index > count()) return -1;
  items.insert(items.begin() + index, ListItem{text, 0, false});
  // The current row and the anchor stay on their items: with cur 2, an insertion at 2 makes it 3.
  // A value of -1 (none) is below any valid index and stays.
  if (cur >= index) ++cur;
  if (anchor >= index) ++anchor;
  return index;
}

// Returns the number of items left, or -1 for a bad index. Removing the current row leaves none
// current; removing one before it moves cur down by one.
int ListModel::remove(int index) {
  if (!valid(index)) return -1;
  items.erase(items.begin() + index);
  if (cur == index)
    cur = -1;
  else if (cur > index)
    --cur;
  if (anchor == index)
    anchor = -1;
  else if (anchor > index)
    --anchor;
  if (top >= count()) top = std::max(0, count() - 1);
  return count();
}

int ListModel::find(int start, const std::string& text, bool exact) const {
  int n = count();
  if (n == 0) return -1;
  // The search begins after start, wraps and tries start last: with 4 items and start 2 the order
  // is 3, 0, 1, 2.
  int first = (start < 0 || start >= n) ? 0 : start + 1;
  for (int k = 0; k < n; ++k) {
    int i = (first + k) % n;
    const std::string& t = items[static_cast<std::size_t>(i)].text;
    if (exact ? zw::EqualNoCase(t, text) : zw::StartsWithNoCase(t, text)) return i;
  }
  return -1;
}

}  // namespace zui::ctl

namespace zui::detail {

namespace {

// What a message that may change a predefined control's look reads back
// first, so that a message changing nothing repaints nothing (a dialog's
// idle updates set the same checks and texts again and again).
bool MayChangeLook(UINT msg) {
  switch (msg) {
    case WM_SETTEXT:
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_SETFONT:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_SETSEL:
    case EM_REPLACESEL:
    case EM_UNDO:
    case EM_SETREADONLY:
    case EM_SETPASSWORDCHAR:
    case BM_SETCHECK:
    case BM_SETSTATE:
    case BM_SETSTYLE:
    case BM_CLICK:
    case CB_SETCURSEL:
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_DELETESTRING:
    case CB_RESETCONTENT:
    case CB_SELECTSTRING:
    case CB_SETEDITSEL:
    case LB_SETCURSEL:
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETSEL:
    case LB_SELECTSTRING:
    case LB_SETTOPINDEX:
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX:
    case LB_SETCARETINDEX:
    case LVM_SETBKCOLOR:
    case LVM_SETIMAGELIST:
    case LVM_SETITEMA:
    case LVM_INSERTITEMA:
    case LVM_DELETEITEM:
    case LVM_DELETEALLITEMS:
    case LVM_ENSUREVISIBLE:
    case LVM_SCROLL:
    case LVM_REDRAWITEMS:
    case LVM_SETCOLUMNA:
    case LVM_INSERTCOLUMNA:
    case LVM_DELETECOLUMN:
    case LVM_SETCOLUMNWIDTH:
    case LVM_SETTEXTCOLOR:
    case LVM_SETTEXTBKCOLOR:
    case LVM_UPDATE:
    case LVM_SETITEMSTATE:
    case LVM_SETITEMTEXTA:
    case LVM_SETITEMCOUNT:
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX:
    case LVM_SETEXTENDEDLISTVIEWSTYLE:
    case LVM_SETCOLUMNORDERARRAY:
      return true;
    default:
      return false;
  }
}

// An empty result means that there is nothing to compare, and ShowingChanges then repaints
// regardless. The query messages sent here are not in MayChangeLook, so they pass through the
// wrapper without another comparison.
std::string LookOf(HWND h, UINT msg) {
  switch (msg) {
    case WM_SETTEXT:
      return ctl::WindowText(h);
    case BM_SETCHECK:
    case BM_SETSTATE:
      return std::to_string(SendMessageA(h, BM_GETSTATE, 0, 0));
    case CB_SETCURSEL:
      return std::to_string(SendMessageA(h, CB_GETCURSEL, 0, 0));
    case LB_SETCURSEL:
      return std::to_string(SendMessageA(h, LB_GETCURSEL, 0, 0));
    default:
      return {};
  }
}

// On a display the predefined controls show their state as it changes:
// a message that changed what the control shows invalidates it.
template <WNDPROC Proc>
LRESULT ShowingChanges(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!ctl::Painting() || !MayChangeLook(msg)) return Proc(h, msg, wParam, lParam);
  const std::string before = LookOf(h, msg);
  const LRESULT r = Proc(h, msg, wParam, lParam);
  // Proc may have destroyed the window, for instance when a click makes the parent close its
  // dialog, so the handle is tested before it is used again.
  if (IsWindow(h) && (LookOf(h, msg) != before || before.empty())) InvalidateRect(h, nullptr, TRUE);
  return r;
}

}  // namespace

// A WNDPROC has no context argument to say which procedure it wraps, so each template instance is
// a wrapper function of its own. The controls ask for one pointer of window extra bytes; the
// dialog class needs DLGWINDOWEXTRA.
void RegisterControlClasses(void (*add)(const char* name, WNDPROC proc, int wndExtra)) {
  const int ptr = static_cast<int>(sizeof(void*));
  add("#32770", &DefDlgProcA, DLGWINDOWEXTRA);
  add("Button", &ShowingChanges<&ctl::ButtonProc>, ptr);
  add("Edit", &ShowingChanges<&ctl::EditProc>, ptr);
  add("Static", &ShowingChanges<&ctl::StaticProc>, ptr);
  add("ListBox", &ShowingChanges<&ctl::ListBoxProc>, ptr);
  add("ComboBox", &ShowingChanges<&ctl::ComboBoxProc>, ptr);
  add("ComboLBox", &ctl::ComboListProc, ptr);
  add(WC_LISTVIEWA, &ShowingChanges<&ctl::ListViewProc>, ptr);
  add(WC_TREEVIEWA, &ctl::TreeViewProc, ptr);
  add(UPDOWN_CLASSA, &ctl::UpDownProc, ptr);
  add(PROGRESS_CLASSA, &ctl::ProgressProc, ptr);
  add(WC_TABCONTROLA, &ctl::TabProc, ptr);
  add(HOTKEY_CLASSA, &ctl::HotKeyProc, ptr);
  add(TOOLTIPS_CLASSA, &ctl::ToolTipProc, ptr);
}

}  // namespace zui::detail

void InitCommonControls() {}
// Any non-null argument succeeds, whichever classes it asks for; RegisterControlClasses adds them
// without regard to this call.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) { return icc ? TRUE : FALSE; }
