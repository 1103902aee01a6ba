// Shared helpers of the controls and the dialog manager.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/winuser.h"
#include "ui/zui.h"
#include "win/text.h"
#include "ui_internal.h"

namespace zui::ctl {

// A control's state lives behind the first pointer of its window extra
// bytes, made at WM_NCCREATE and freed at WM_NCDESTROY.
template <class S>
S* Get(HWND h) {
  return reinterpret_cast<S*>(GetWindowLongPtrA(h, 0));
}
template <class S>
S* Make(HWND h) {
  S* s = new S;
  SetWindowLongPtrA(h, 0, reinterpret_cast<LONG_PTR>(s));
  detail::SetStateDeleter(h, [](void* p) { delete static_cast<S*>(p); });
  return s;
}
template <class S>
void Free(HWND h) {
  delete Get<S>(h);
  SetWindowLongPtrA(h, 0, 0);
}

// A window procedure's state for a message: made at WM_NCCREATE, freed at
// WM_NCDESTROY (null then, the message going on to DefWindowProc), else
// as stored.
template <class S>
S* StateFor(HWND h, UINT msg) {
  if (msg == WM_NCCREATE) return Make<S>(h);
  if (msg == WM_NCDESTROY) {
    Free<S>(h);
    return nullptr;
  }
  return Get<S>(h);
}

inline HWND HwndOf(std::uintptr_t v) { return HWND(static_cast<std::uint32_t>(v)); }
inline LPARAM LpOf(HWND h) { return static_cast<LPARAM>(h.v); }

// WM_COMMAND(id, code) from a control to its parent.
void NotifyCommand(HWND ctl, int code);
// WM_NOTIFY to the parent with hwndFrom, idFrom and code filled in.
LRESULT NotifyParent(HWND ctl, NMHDR* hdr, UINT code);
DWORD StyleOf(HWND h);
// Copies text with a NUL into a buffer of max bytes; answers the bytes
// copied (without the NUL).
int CopyOut(const std::string& text, LPSTR buffer, int max);
std::string TextOf(LPCSTR s);
using zui::WindowText;
std::string ClassName(HWND h);
bool IsClass(HWND h, const char* name);  // without regard to case

// The release of a drag that held the capture since its press: false when
// none was held (held is cleared, the capture let go).
bool EndCapturedDrag(HWND h, bool& held);

// Adds a WM_MOUSEWHEEL turn to `pending` and takes out its whole notches,
// positive for a forward turn; a turn the other way drops what was pending.
int WheelNotches(int& pending, WPARAM wParam);

// The position a scroll-bar code (LOWORD of WM_VSCROLL/WM_HSCROLL) asks for,
// from the position, one line and one page step, the thumb's position and
// the far end; false for a code that does not move.  Callers keep it in range.
bool ScrollCodeTarget(WPARAM wParam, long long pos, long long line, long long page, long long thumb, long long end,
                      long long& to);

// The type-ahead search of the tree and list views: typed characters
// gather into a search string until the control's search timer fires
// (reset() then); a string of one repeated character steps through the
// labels that start with it.
struct TypeAhead {
  std::string search;
  // Adds a typed character (restarting the timer) and answers the row to
  // show among `count` rows, searching from `current` (-1: none), or -1
  // when the character is a control character or no label matches.
  int type(HWND h, UINT_PTR timer, WPARAM ch, int count, int current, const std::function<std::string(int)>& label);
  void reset(HWND h, UINT_PTR timer);
};

// The item list shared by list boxes and combo boxes.
struct ListItem {
  std::string text;
  DWORD_PTR data = 0;
  bool selected = false;
};
struct ListModel {
  std::vector<ListItem> items;
  int cur = -1;  // the selection (single) or the caret (multiple)
  int anchor = -1;
  int top = 0;
  int itemHeight = 16;
  int hExtent = 0;
  int count() const { return static_cast<int>(items.size()); }
  bool valid(int i) const { return i >= 0 && i < count(); }
  // Where a new string goes: sorted or at the end.
  int add(const std::string& text, bool sorted);
  int insert(int index, const std::string& text);  // -1: the end; -1 answered for a bad index
  int remove(int index);                           // answers the new count, -1 for a bad index
  // Search from after start (-1 or out of range: from the start) with
  // wrap-around; exact or by prefix, without regard to case.
  int find(int start, const std::string& text, bool exact) const;
};

// The clipboard hooks the edit fields copy to and paste from (edits and
// the edit part of combo boxes).
zui::EditClipboard& Clipboard();

// Window procedures of the classes.
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboListProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TreeViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ProgressProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TabProc(HWND, UINT, WPARAM, LPARAM);
LRESULT HotKeyProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ToolTipProc(HWND, UINT, WPARAM, LPARAM);

// A user's edit of an edit control: text replaced, EN_UPDATE/EN_CHANGE.
void UserTypeEdit(HWND edit, const std::string& text);

}  // namespace zui::ctl

namespace zui::detail {
// Adds the dialog class and the control classes to the system classes.
void RegisterControlClasses(void (*add)(const char* name, WNDPROC proc, int wndExtra));
}  // namespace zui::detail
