// "Button" and "Static".
#include "ctl_internal.h"
#include "ctl_paint.h"
#include "ui/dialog.h"

namespace zui::ctl {

namespace {

struct ButtonState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focus = false;
  bool pressing = false;  // the left button went down on it and is held
  HGDIOBJ bitmap;
  HICON icon;
};

UINT Kind(DWORD style) { return style & BS_TYPEMASK; }
bool IsCheckKind(UINT k) {
  return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE || k == BS_RADIOBUTTON ||
         k == BS_AUTORADIOBUTTON;
}
bool IsThreeState(UINT k) { return k == BS_3STATE || k == BS_AUTO3STATE; }

// The auto radio buttons of the group the button is in: siblings from the
// last WS_GROUP at or before it to the next WS_GROUP.
std::vector<HWND> RadioGroup(HWND button) {
  std::vector<HWND> all;
  HWND parent = GetParent(button);
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) all.push_back(c);
  std::size_t at = 0;
  while (at < all.size() && all[at] != button) ++at;
  if (at == all.size()) return {button};
  std::size_t first = at;
  while (first > 0 && !(StyleOf(all[first]) & WS_GROUP)) --first;
  std::vector<HWND> group;
  for (std::size_t i = first; i < all.size(); ++i) {
    if (i > first && (StyleOf(all[i]) & WS_GROUP)) break;
    char cls[16] = {};
    GetClassNameA(all[i], cls, sizeof cls);
    if (lstrcmpiA(cls, "Button") == 0 && Kind(StyleOf(all[i])) == BS_AUTORADIOBUTTON) group.push_back(all[i]);
  }
  return group;
}

void UserClick(HWND h) {
  if (!IsWindowEnabled(h)) return;
  ButtonState* s = Get<ButtonState>(h);
  UINT k = Kind(StyleOf(h));
  if (s && k == BS_AUTOCHECKBOX) s->check = s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
  if (s && k == BS_AUTO3STATE) s->check = (s->check + 1) % 3;
  if (s && k == BS_AUTORADIOBUTTON) {
    for (HWND other : RadioGroup(h))
      if (other != h) SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
    s->check = BST_CHECKED;
  }
  NotifyCommand(h, BN_CLICKED);
}

// Stores a handle from a message's parameter; answers the one it replaces.
template <class Handle>
LRESULT Replace(Handle& slot, std::uintptr_t value) {
  const Handle old = slot;
  slot = Handle(static_cast<std::uint32_t>(value));
  return static_cast<LRESULT>(old.v);
}

// An image message of a control with an icon and a bitmap: IMAGE_ICON is
// the icon, any other type the bitmap; set replaces it with `image`.
LRESULT ImageMessage(HICON& icon, HGDIOBJ& bitmap, WPARAM type, bool set, LPARAM image) {
  if (type == IMAGE_ICON) return set ? Replace(icon, static_cast<std::uintptr_t>(image)) : static_cast<LRESULT>(icon.v);
  return set ? Replace(bitmap, static_cast<std::uintptr_t>(image)) : static_cast<LRESULT>(bitmap.v);
}

}  // namespace

LRESULT ButtonProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  ButtonState* s = StateFor<ButtonState>(h, msg);
  switch (msg) {
    case BM_GETCHECK:
      return s && IsCheckKind(Kind(StyleOf(h))) ? s->check : 0;
    case BM_SETCHECK:
      if (s && IsCheckKind(Kind(StyleOf(h)))) {
        UINT v = static_cast<UINT>(wParam);
        if (v == BST_INDETERMINATE && !IsThreeState(Kind(StyleOf(h)))) v = BST_CHECKED;
        s->check = v > BST_INDETERMINATE ? BST_CHECKED : v;
      }
      return 0;
    case BM_GETSTATE:
      if (!s) return 0;
      return (IsCheckKind(Kind(StyleOf(h))) ? s->check : 0) | (s->pushed ? BST_PUSHED : 0) | (s->focus ? BST_FOCUS : 0);
    case BM_SETSTATE:
      if (s) s->pushed = wParam != 0;
      return 0;
    case BM_SETSTYLE: {
      // The dialog manager's default-button switch leaves an owner-drawn
      // button owner-drawn.
      UINT style = LOWORD(wParam);
      const UINT asked = style & 0x0F;
      if (Kind(StyleOf(h)) == BS_OWNERDRAW && (asked == BS_PUSHBUTTON || asked == BS_DEFPUSHBUTTON))
        style = (style & ~0x0Fu) | BS_OWNERDRAW;
      SetWindowLongA(h, GWL_STYLE, static_cast<LONG>((StyleOf(h) & 0xFFFF0000u) | style));
      return 0;
    }
    case BM_CLICK:
      UserClick(h);
      return 0;
    case BM_SETIMAGE:
    case BM_GETIMAGE:
      return s ? ImageMessage(s->icon, s->bitmap, wParam, msg == BM_SETIMAGE, lParam) : 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A press takes the focus and holds the button down while the pointer stays on it.
      if (!s || Kind(StyleOf(h)) == BS_GROUPBOX) break;
      if (GetFocus() != h) SetFocus(h);
      if ((s = Get<ButtonState>(h)) == nullptr) return 0;
      s->pressing = true;
      SetCapture(h);
      SendMessageA(h, BM_SETSTATE, TRUE, 0);
      return 0;
    case WM_MOUSEMOVE:
      if (s && s->pressing) {
        RECT c;
        GetClientRect(h, &c);
        const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const bool inside = pt.x >= c.left && pt.x < c.right && pt.y >= c.top && pt.y < c.bottom;
        if (inside != s->pushed) SendMessageA(h, BM_SETSTATE, inside ? TRUE : FALSE, 0);
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      if (s && s->pressing && HwndOf(static_cast<std::uintptr_t>(lParam)) != h) {
        s->pressing = false;
        SendMessageA(h, BM_SETSTATE, FALSE, 0);
      }
      break;
    case WM_GETDLGCODE: {
      UINT k = Kind(StyleOf(h));
      if (k == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (k == BS_PUSHBUTTON || k == BS_PUSHBOX || k == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (k == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    }
    case WM_SETFOCUS:
      if (s) s->focus = true;
      if (StyleOf(h) & BS_NOTIFY) NotifyCommand(h, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s) s->focus = false;
      if (StyleOf(h) & BS_NOTIFY) NotifyCommand(h, BN_KILLFOCUS);
      return 0;
    case WM_NCHITTEST:
      // A group box lets the mouse through to the controls inside it.
      if (Kind(StyleOf(h)) == BS_GROUPBOX) return HTTRANSPARENT;
      break;
    case WM_LBUTTONUP:
      // Let go on the button it clicks; a release without a press it saw clicks too.
      if (s && s->pressing) {
        const bool on = s->pushed;
        SendMessageA(h, BM_SETSTATE, FALSE, 0);
        EndCapturedDrag(h, s->pressing);
        if (!on) return 0;
      }
      UserClick(h);
      return 0;
    case WM_KEYDOWN:
      // Space presses the button, letting go clicks it.
      if (wParam == VK_SPACE && !(lParam & (1 << 30))) SendMessageA(h, BM_SETSTATE, TRUE, 0);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && s && s->pushed) {
        SendMessageA(h, BM_SETSTATE, FALSE, 0);
        UserClick(h);
      }
      return 0;
    case WM_PAINT:
      if (s && Painting()) {
        UINT k = Kind(StyleOf(h));
        PaintButton(h, k, IsCheckKind(k) ? s->check : 0, s->pushed, s->focus);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

namespace {
struct StaticState {
  HICON icon;
  HGDIOBJ image;
};
}  // namespace

LRESULT StaticProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  StaticState* s = StateFor<StaticState>(h, msg);
  switch (msg) {
    case STM_SETICON:
      return s ? Replace(s->icon, wParam) : 0;
    case STM_GETICON:
      return s ? static_cast<LRESULT>(s->icon.v) : 0;
    case STM_SETIMAGE:
    case STM_GETIMAGE:
      return s ? ImageMessage(s->icon, s->image, wParam, msg == STM_SETIMAGE, lParam) : 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // Only a static that notifies takes the mouse.
      if (!(StyleOf(h) & SS_NOTIFY)) return HTTRANSPARENT;
      break;
    case WM_LBUTTONUP:
      if (StyleOf(h) & SS_NOTIFY) NotifyCommand(h, STN_CLICKED);
      return 0;
    case WM_PAINT:
      if (s && Painting()) {
        PaintStatic(h);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

}  // namespace zui::ctl

namespace zui {

void ClickButton(HWND button) { SendMessageA(button, BM_CLICK, 0, 0); }

void PressDialogButton(HWND dialog, int id) {
  HWND b = GetDlgItem(dialog, id);
  // A user cannot press a disabled or hidden button.
  if (b && (!IsWindowEnabled(b) || !(GetWindowLongA(b, GWL_STYLE) & WS_VISIBLE))) return;
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), ctl::LpOf(b));
}

}  // namespace zui
