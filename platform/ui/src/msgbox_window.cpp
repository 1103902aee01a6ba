// The message box a person answers: a dialog with the style's icon (drawn
// here), the text wrapped to the screen and the style's buttons, run by the
// dialog manager's modal loop.
#include "msgbox_window.h"

#include <algorithm>
#include <vector>

#include "ctl_internal.h"
#include "screen.h"
#include "gdi/gdi.h"
#include "ui/modal.h"
#include "ui/winuser.h"
#include "win/kernel.h"
#include "win/syscolor.h"

namespace zui::detail {

namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonHeight = 23;
constexpr int kButtonMinWidth = 75;
constexpr int kButtonGap = 6;
constexpr WORD kTextId = 0xFFFF;

struct BoxButton {
  int id;
  const char* text;
};

// The buttons of a box, left to right.
std::vector<BoxButton> ButtonsOf(UINT style) {
  std::vector<BoxButton> b;
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
      b = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
      break;
    case MB_ABORTRETRYIGNORE:
      b = {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
      break;
    case MB_YESNOCANCEL:
      b = {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
      break;
    case MB_YESNO:
      b = {{IDYES, "&Yes"}, {IDNO, "&No"}};
      break;
    case MB_RETRYCANCEL:
      b = {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
      break;
    case MB_CANCELTRYCONTINUE:
      b = {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "&Try Again"}, {IDCONTINUE, "&Continue"}};
      break;
    default:
      b = {{IDOK, "OK"}};
      break;
  }
  if (style & MB_HELP) b.push_back({IDHELP, "Help"});
  return b;
}

struct Box {
  const MSGBOXPARAMSA* params;
  std::string text;
  std::vector<BoxButton> buttons;
  UINT icon = 0;  // MB_ICON* or MB_USERICON
  HICON userIcon;
  RECT iconRect{};
  bool has(int id) const {
    return std::any_of(buttons.begin(), buttons.end(), [id](const BoxButton& b) { return b.id == id; });
  }
  // What Esc and the close box answer: Cancel where there is one, the
  // only button of an OK box, else nothing.
  int escape() const {
    if (has(IDCANCEL)) return IDCANCEL;
    if ((params->dwStyle & MB_TYPEMASK) == MB_OK) return IDOK;
    return 0;
  }
};

// A pen and a brush selected while it lives.
class Tools {
 public:
  Tools(HDC dc, COLORREF pen, COLORREF brush, int width = 1)
      : dc_(dc), pen_(CreatePen(PS_SOLID, width, pen)), brush_(CreateSolidBrush(brush)) {
    oldPen_ = SelectObject(dc_, pen_);
    oldBrush_ = SelectObject(dc_, brush_);
  }
  ~Tools() {
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    DeleteObject(pen_);
    DeleteObject(brush_);
  }
  Tools(const Tools&) = delete;
  Tools& operator=(const Tools&) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HBRUSH brush_;
  HGDIOBJ oldPen_, oldBrush_;
};

void Glyph(HDC dc, const RECT& r, const char* text, COLORREF color, int height) {
  HFONT font = CreateFontA(-height, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Zelt Serif");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  RECT t = r;
  DrawTextA(dc, text, -1, &t, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
}

// The classic icons: a red disc with a white cross (stop), a white bubble
// with a blue question mark or "i", a yellow triangle with "!".
void DrawBoxIcon(HDC dc, const RECT& r, UINT kind) {
  const int x = r.left, y = r.top;
  switch (kind) {
    case MB_ICONHAND: {
      {
        Tools disc(dc, RGB(128, 0, 0), RGB(255, 0, 0));
        Ellipse(dc, x + 1, y + 1, x + 31, y + 31);
      }
      Tools cross(dc, RGB(255, 255, 255), RGB(255, 255, 255), 4);
      MoveToEx(dc, x + 10, y + 10, nullptr);
      LineTo(dc, x + 22, y + 22);
      MoveToEx(dc, x + 22, y + 10, nullptr);
      LineTo(dc, x + 10, y + 22);
      break;
    }
    case MB_ICONEXCLAMATION: {
      {
        Tools triangle(dc, RGB(0, 0, 0), RGB(255, 255, 0));
        const POINT tri[] = {{x + 16, y + 1}, {x + 31, y + 30}, {x + 1, y + 30}};
        Polygon(dc, tri, 3);
      }
      Glyph(dc, RECT{x, y + 8, x + 32, y + 30}, "!", RGB(0, 0, 0), 20);
      break;
    }
    case MB_ICONQUESTION:
    case MB_ICONASTERISK: {
      {
        Tools bubble(dc, RGB(0, 0, 0), RGB(255, 255, 255));
        Ellipse(dc, x + 1, y + 1, x + 31, y + 27);
        const POINT tail[] = {{x + 8, y + 22}, {x + 6, y + 31}, {x + 15, y + 25}};
        Polygon(dc, tail, 3);
      }
      {
        // Over the tail's seam.
        Tools inside(dc, RGB(255, 255, 255), RGB(255, 255, 255));
        Ellipse(dc, x + 3, y + 3, x + 29, y + 25);
      }
      Glyph(dc, RECT{x + 1, y + 1, x + 31, y + 27}, kind == MB_ICONQUESTION ? "?" : "i", RGB(0, 0, 192), 20);
      break;
    }
    default:
      break;
  }
}

int TextWidth(HDC dc, const char* text) {
  RECT r{0, 0, 0, 0};
  DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_CALCRECT);
  return r.right - r.left;
}

void LayOut(HWND dlg, Box& box) {
  HFONT font = HFONT(static_cast<std::uint32_t>(SendMessageA(dlg, WM_GETFONT, 0, 0)));
  HDC dc = GetDC(dlg);
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : HGDIOBJ();
  const RECT work = WorkArea();
  const int left = kMargin + (box.icon ? kIconSize + kMargin : 0);
  // Lines break at five eighths of the screen's width.
  const int maxText = std::max(100, static_cast<int>(work.right - work.left) * 5 / 8 - left - kMargin);
  RECT tr{0, 0, maxText, 0};
  DrawTextA(dc, box.text.c_str(), -1, &tr, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  const int textW = std::min<int>(maxText, tr.right - tr.left) + 2;
  int textH = std::max<int>(tr.bottom - tr.top, 1);
  std::vector<int> widths;
  int buttonsW = 0;
  for (const BoxButton& b : box.buttons) {
    widths.push_back(std::max(kButtonMinWidth, TextWidth(dc, b.text) + 20));
    buttonsW += widths.back();
  }
  buttonsW += kButtonGap * static_cast<int>(widths.size() - 1);
  if (oldFont) SelectObject(dc, oldFont);
  ReleaseDC(dlg, dc);

  const DWORD style = static_cast<DWORD>(GetWindowLongA(dlg, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongA(dlg, GWL_EXSTYLE));
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int frameW = frame.right - frame.left, frameH = frame.bottom - frame.top;
  // A text taller than the screen is cut at its edge.
  const int maxBlock = std::max<int>(kIconSize, (work.bottom - work.top) - frameH - 3 * kMargin - kButtonHeight - 14);
  textH = std::min(textH, maxBlock);
  const int block = std::max(textH, box.icon ? kIconSize : 0);
  const int clientW = std::max(left + textW + kMargin, buttonsW + 2 * kMargin);
  const int buttonsTop = kMargin + block + 14;
  const int clientH = buttonsTop + kButtonHeight + kMargin;

  box.iconRect = RECT{kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize};
  const int textTop = kMargin + (block - textH) / 2;
  DWORD textStyle = WS_CHILD | WS_VISIBLE | SS_NOPREFIX | ((box.params->dwStyle & MB_RIGHT) ? SS_RIGHT : SS_LEFT);
  HWND text = CreateWindowExA(0, "Static", box.text.c_str(), textStyle, left, textTop, textW, textH, dlg,
                              HMENU(static_cast<std::uint32_t>(kTextId)), HINSTANCE(), nullptr);
  if (text && font) SendMessageA(text, WM_SETFONT, static_cast<WPARAM>(static_cast<std::uint32_t>(font)), FALSE);

  const int def = static_cast<int>((box.params->dwStyle & MB_DEFMASK) >> 8);
  const int defIndex = def < static_cast<int>(box.buttons.size()) ? def : 0;
  int x = (clientW - buttonsW) / 2;
  HWND defButton;
  for (std::size_t i = 0; i < box.buttons.size(); ++i) {
    const bool isDef = static_cast<int>(i) == defIndex;
    DWORD bs =
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (isDef ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND b = CreateWindowExA(0, "Button", box.buttons[i].text, bs, x, buttonsTop, widths[i], kButtonHeight, dlg,
                             HMENU(static_cast<std::uint32_t>(box.buttons[i].id)), HINSTANCE(), nullptr);
    if (b && font) SendMessageA(b, WM_SETFONT, static_cast<WPARAM>(static_cast<std::uint32_t>(font)), FALSE);
    if (isDef) defButton = b;
    x += widths[i] + kButtonGap;
  }
  SendMessageA(dlg, DM_SETDEFID, static_cast<WPARAM>(box.buttons[static_cast<std::size_t>(defIndex)].id), 0);

  // Centred on the owner (or the work area), inside the work area.
  const int w = clientW + frameW, h = clientH + frameH;
  const RECT place = CentredOnOwner(box.params->hwndOwner, w, h);
  const int px = place.left, py = place.top;
  SetWindowPos(dlg, HWND(), px, py, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  if (!box.escape()) EnableMenuItem(GetSystemMenu(dlg, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  if (defButton) SendMessageA(dlg, WM_NEXTDLGCTL, static_cast<WPARAM>(static_cast<std::uint32_t>(defButton)), TRUE);
}

INT_PTR BoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* box = reinterpret_cast<Box*>(GetWindowLongPtrA(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      box = reinterpret_cast<Box*>(lParam);
      SetWindowLongPtrA(dlg, DWLP_USER, lParam);
      LayOut(dlg, *box);
      return FALSE;  // the default button has the focus
    case WM_COMMAND: {
      if (!box || HIWORD(wParam) != BN_CLICKED) return FALSE;
      int id = LOWORD(wParam);
      if (id == IDHELP && box->has(IDHELP)) {
        MessageBoxHelp(*box->params);
        return TRUE;
      }
      // Esc and the close box come as IDCANCEL.
      if (id == IDCANCEL && !box->has(IDCANCEL)) id = box->escape();
      if (id && box->has(id)) EndDialog(dlg, id);
      return TRUE;
    }
    case WM_PAINT: {
      if (!box || !box->icon) return FALSE;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(dlg, &ps);
      if (box->icon == MB_USERICON) {
        if (box->userIcon)
          DrawIconEx(dc, box->iconRect.left, box->iconRect.top, box->userIcon, kIconSize, kIconSize, 0, HBRUSH(),
                     DI_NORMAL);
      } else {
        DrawBoxIcon(dc, box->iconRect, box->icon);
      }
      EndPaint(dlg, &ps);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

void DrawStandardIcon(HDC dc, const RECT& r, ULONG_PTR idi) {
  switch (idi) {
    case 32513:
      DrawBoxIcon(dc, r, MB_ICONHAND);
      break;
    case 32514:
      DrawBoxIcon(dc, r, MB_ICONQUESTION);
      break;
    case 32515:
      DrawBoxIcon(dc, r, MB_ICONEXCLAMATION);
      break;
    case 32516:
      DrawBoxIcon(dc, r, MB_ICONASTERISK);
      break;
    default:
      break;
  }
}

int RunMessageBoxWindow(const MSGBOXPARAMSA& p, const std::string& text, const std::string& caption) {
  Box box;
  box.params = &p;
  box.text = text;
  box.buttons = ButtonsOf(p.dwStyle);
  const UINT icon = p.dwStyle & MB_ICONMASK;
  if (icon == MB_USERICON) {
    box.userIcon = p.lpszIcon ? LoadIconA(p.hInstance, p.lpszIcon) : HICON();
    box.icon = box.userIcon ? MB_USERICON : 0;
  } else if (icon == MB_ICONHAND || icon == MB_ICONQUESTION || icon == MB_ICONEXCLAMATION || icon == MB_ICONASTERISK) {
    box.icon = icon;
  }
  DLGDEF t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.exStyle = WS_EX_DLGMODALFRAME;
  if (p.dwStyle & (MB_SYSTEMMODAL | MB_TOPMOST)) t.exStyle |= WS_EX_TOPMOST;
  t.cx = 100;
  t.cy = 40;
  t.caption = caption;
  t.fontFace = "MS Sans Serif";
  t.fontSize = 8;
  HWND owner = p.hwndOwner && IsWindow(p.hwndOwner) ? GetAncestor(p.hwndOwner, GA_ROOT) : HWND();
  // A task-modal box without an owner holds every window of the thread.
  std::vector<HWND> held;
  if (!owner && (p.dwStyle & MB_MODEMASK) == MB_TASKMODAL) {
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM l) -> BOOL {
          if (IsWindowVisible(h) && IsWindowEnabled(h)) reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&held));
    for (HWND h : held) EnableWindow(h, FALSE);
  }
  MessageBeep(icon);
  const INT_PTR r = DialogBoxFiltered(HINSTANCE(), &t, owner, &BoxProc, reinterpret_cast<LPARAM>(&box), nullptr);
  for (HWND h : held)
    if (IsWindow(h)) EnableWindow(h, TRUE);
  return r > 0 ? static_cast<int>(r) : 0;
}

}  // namespace zui::detail
