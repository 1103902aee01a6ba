// The dialog manager: dialogs from templates, the modal loop with its test
// hook, dialog items and keyboard navigation.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "ctl_internal.h"
#include "ctl_paint.h"
#include "screen.h"
#include "ui_internal.h"
#include "gdi/gdi.h"
#include "ui/dialog.h"
#include "ui/modal.h"
#include "ui/msgbox.h"
#include "ui/zui.h"

namespace {

struct DlgInfo {
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  UINT defId = IDOK;
  int baseX = 6;  // the template font's base units
  int baseY = 13;
  HFONT font;  // the template's font (DS_SETFONT), deleted with the dialog
  HWND focus;  // the control that had the focus when the dialog was deactivated
};

std::mutex& InfoMutex() {
  static std::mutex m;
  return m;
}
std::map<HWND, DlgInfo>& Infos() {
  static auto* m = new std::map<HWND, DlgInfo>;
  return *m;
}

DlgInfo* InfoOf(HWND h) {
  std::lock_guard<std::mutex> lk(InfoMutex());
  auto it = Infos().find(h);
  return it == Infos().end() ? nullptr : &it->second;  // nodes stay put in a map
}

// What the dialog being created passes to its WM_NCCREATE.
struct Pending {
  DLGPROC proc = nullptr;
  DlgInfo info;
};
thread_local Pending* t_pending = nullptr;

zui::DialogTemplateLoader g_loader = nullptr;
std::mutex g_hookMutex;
zui::ModalHook g_hook;

DLGPROC DialogProcOf(HWND h) { return reinterpret_cast<DLGPROC>(GetWindowLongPtrA(h, DWLP_DLGPROC)); }

RECT ToPixels(int x, int y, int cx, int cy, int bx, int by) {
  RECT r;
  r.left = x * bx / 4;
  r.top = y * by / 8;
  r.right = r.left + cx * bx / 4;
  r.bottom = r.top + cy * by / 8;
  return r;
}

std::vector<HWND> Children(HWND dlg) {
  std::vector<HWND> v;
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) v.push_back(c);
  return v;
}

// The control's own style decides, so that a dialog not yet shown has its
// tab order too.
bool Usable(HWND c) {
  DWORD st = static_cast<DWORD>(GetWindowLongA(c, GWL_STYLE));
  return (st & WS_VISIBLE) && !(st & WS_DISABLED);
}

bool TabStop(HWND c) { return (GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP) && Usable(c); }

// The controls in tab order: a child with WS_EX_CONTROLPARENT (a property
// page, a nested dialog) gives its own controls in its place.
void TabOrder(HWND parent, std::vector<HWND>& out) {
  for (HWND c : Children(parent)) {
    if ((GetWindowLongA(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && Usable(c))
      TabOrder(c, out);
    else
      out.push_back(c);
  }
}

HWND FirstTabItem(HWND dlg) {
  std::vector<HWND> all;
  TabOrder(dlg, all);
  for (HWND c : all)
    if (TabStop(c)) return c;
  return HWND();
}

// The button that Enter presses.
HWND DefaultButton(HWND dlg, UINT* id) {
  LRESULT r = SendMessageA(dlg, DM_GETDEFID, 0, 0);
  *id = HIWORD(r) == DC_HASDEFID ? LOWORD(r) : IDOK;
  return GetDlgItem(dlg, static_cast<int>(*id));
}

LRESULT DlgCode(HWND c, const MSG* msg = nullptr) {
  return SendMessageA(c, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

bool IsPushButton(LRESULT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// The dialog control that holds the focus (itself or its child, as the
// edit of a combo box does); null when the focus is elsewhere.
HWND FocusedControl(HWND dlg) {
  HWND f = GetFocus();
  if (!f || f == dlg || !IsChild(dlg, f)) return HWND();
  while (GetParent(f) && GetParent(f) != dlg && !(GetWindowLongA(GetParent(f), GWL_EXSTYLE) & WS_EX_CONTROLPARENT))
    f = GetParent(f);
  return f;
}

// The default-button look follows the focus: a push button with the focus
// looks like the default, any other control gives the look back to the
// dialog's default button.
void MarkDefault(HWND dlg, HWND focus) {
  UINT id;
  HWND def = DefaultButton(dlg, &id);
  HWND want = focus && IsPushButton(DlgCode(focus)) ? focus : def;
  for (HWND c : Children(dlg)) {
    const LRESULT code = DlgCode(c);
    if ((code & DLGC_DEFPUSHBUTTON) && c != want) SendMessageA(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if ((code & DLGC_UNDEFPUSHBUTTON) && c == want) SendMessageA(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
}

// Gives the focus to a control as the dialog manager does: an edit's text
// is selected, the default-button look follows.
void FocusControl(HWND dlg, HWND target) {
  if (!target) return;
  SetFocus(target);
  const LRESULT code = DlgCode(target);
  if (code & DLGC_HASSETSEL) SendMessageA(target, EM_SETSEL, 0, -1);
  MarkDefault(dlg, target);
}

// Where the focus goes when the dialog gets it: the control that had it,
// else the first tab stop.
void RestoreFocus(HWND dlg) {
  DlgInfo* info = InfoOf(dlg);
  HWND saved = info ? info->focus : HWND();
  if (saved && IsWindow(saved) && IsChild(dlg, saved) && IsWindowEnabled(saved) && IsWindowVisible(saved)) {
    SetFocus(saved);
    return;
  }
  if (HWND first = FirstTabItem(dlg)) FocusControl(dlg, first);
}

// The character after a single '&' in a control's text, upper-cased (0: none).
char Mnemonic(HWND c) {
  if ((GetWindowLongA(c, GWL_STYLE) & SS_NOPREFIX) && zui::ctl::IsClass(c, "Static")) return 0;
  return zui::detail::MnemonicOf(zui::ctl::WindowText(c));
}

// A mnemonic typed in the dialog: the control after the focus whose text
// has it is pressed (a button) or given the focus (a label hands it on to
// the next tab stop).  False when no control has it.
bool PressMnemonic(HWND dlg, char ch) {
  const char key = zui::detail::MnemonicKey(ch);
  std::vector<HWND> all;
  TabOrder(dlg, all);
  const std::size_t n = all.size();
  HWND focus = FocusedControl(dlg);
  std::size_t at = n;
  for (std::size_t i = 0; i < n; ++i)
    if (all[i] == focus) at = i;
  for (std::size_t k = 1; k <= n; ++k) {
    const std::size_t i = at == n ? k - 1 : (at + k) % n;
    HWND c = all[i];
    if (!Usable(c) || Mnemonic(c) != key) continue;
    const LRESULT code = DlgCode(c);
    if (code & DLGC_STATIC) {
      // A label: the next control that takes the focus.
      for (std::size_t j = 1; j < n; ++j) {
        HWND next = all[(i + j) % n];
        if (!Usable(next) || (DlgCode(next) & DLGC_STATIC)) continue;
        FocusControl(dlg, next);
        return true;
      }
      return true;
    }
    if (code & DLGC_BUTTON) {
      if (IsPushButton(code)) {
        // To the button's own dialog (a property page inside a sheet, say).
        SendMessageA(GetParent(c), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(c), BN_CLICKED), zui::ctl::LpOf(c));
      } else {
        FocusControl(dlg, c);
        SendMessageA(c, BM_CLICK, 0, 0);
      }
      return true;
    }
    FocusControl(dlg, c);
    return true;
  }
  return false;
}

}  // namespace

namespace zui::detail {

namespace {

// A shown, enabled window below parent (at any depth, a property page's
// controls too) other than `except` whose text has the mnemonic.
bool ShownWithMnemonic(HWND parent, HWND except, char key) {
  for (HWND c : Children(parent)) {
    if (!IsWindowVisible(c) || !IsWindowEnabled(c)) continue;
    if (c != except && Mnemonic(c) == key) return true;
    if (ShownWithMnemonic(c, except, key)) return true;
  }
  return false;
}

}  // namespace

bool DialogHasMnemonic(HWND window, char ch) {
  const char key = MnemonicKey(ch);
  HWND dialog = GetAncestor(window, GA_ROOT);
  return dialog && key && ShownWithMnemonic(dialog, window, key);
}

}  // namespace zui::detail

namespace zui {

void TemplateBaseUnits(const DLGDEF& t, int* bx, int* by) {
  if (t.fontSize == 0 || !(t.style & DS_SETFONT)) {
    *bx = 8;  // the system font
    *by = 16;
    return;
  }
  *bx = (6 * t.fontSize + 4) / 8;
  *by = (13 * t.fontSize + 4) / 8;
}

DLGITEMDEF ChildItem(const char* cls, WORD id, const char* text, DWORD style, short x, short y, short cx, short cy) {
  DLGITEMDEF d;
  d.className = cls;
  d.id = id;
  d.text = text;
  d.style = WS_CHILD | WS_VISIBLE | style;
  d.x = x;
  d.y = y;
  d.cx = cx;
  d.cy = cy;
  return d;
}

void SetDialogTemplateLoader(DialogTemplateLoader loader) { g_loader = loader; }
DialogTemplateLoader GetDialogTemplateLoader() { return g_loader; }

void SetModalHook(ModalHook hook) {
  std::lock_guard<std::mutex> lk(g_hookMutex);
  g_hook = std::move(hook);
}

bool ModalHookInstalled() {
  std::lock_guard<std::mutex> lk(g_hookMutex);
  return static_cast<bool>(g_hook);
}

void CallModalHook(HWND dialog) {
  zui::ModalHook hook;
  {
    std::lock_guard<std::mutex> lk(g_hookMutex);
    hook = g_hook;
  }
  if (hook && dialog) hook(dialog);
}

}  // namespace zui

LRESULT DefDlgProcA(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE && t_pending) {
    // The dialog's procedure and state go with the window from its first
    // message on.
    SetWindowLongPtrA(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(t_pending->proc));
    std::lock_guard<std::mutex> lk(InfoMutex());
    Infos()[dlg] = t_pending->info;
    t_pending = nullptr;
  }
  if (DLGPROC proc = DialogProcOf(dlg)) {
    SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 0);
    INT_PTR r = proc(dlg, msg, wParam, lParam);
    if (r) {
      switch (msg) {
        case WM_INITDIALOG:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
          return r;
        default:
          return GetWindowLongPtrA(dlg, DWLP_MSGRESULT);
      }
    }
  }
  switch (msg) {
    case WM_ERASEBKGND:
      if (zui::ctl::Painting()) {
        RECT r;
        GetClientRect(dlg, &r);
        zui::ctl::FillSys(HDC(static_cast<std::uint32_t>(wParam)), r, COLOR_3DFACE);
        return 1;
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        // The control with the focus gets it back when the dialog is activated again.
        if (HWND f = FocusedControl(dlg))
          if (DlgInfo* info = InfoOf(dlg)) info->focus = f;
      } else if (!FocusedControl(dlg)) {
        RestoreFocus(dlg);
      }
      return 0;
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dlg, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) return 0;
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), zui::ctl::LpOf(cancel));
      return 0;
    }
    case DM_GETDEFID: {
      DlgInfo* info = InfoOf(dlg);
      return info && info->defId ? MAKELONG(info->defId, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: {
      DlgInfo* info = InfoOf(dlg);
      if (!info) return FALSE;
      HWND old = GetDlgItem(dlg, static_cast<int>(info->defId));
      HWND now = GetDlgItem(dlg, static_cast<int>(wParam));
      if (old && old != now && (SendMessageA(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
        SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      if (now && (SendMessageA(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
        SendMessageA(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      info->defId = static_cast<UINT>(wParam);
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      HWND target;
      if (LOWORD(lParam))
        target = zui::ctl::HwndOf(wParam);
      else
        target = GetNextDlgTabItem(dlg, GetFocus(), wParam != 0);
      FocusControl(dlg, target);
      return 0;
    }
    case WM_GETDLGCODE:
      return 0;
    case WM_NCDESTROY: {
      LRESULT r = DefWindowProcA(dlg, msg, wParam, lParam);
      HFONT font;
      {
        std::lock_guard<std::mutex> lk(InfoMutex());
        auto it = Infos().find(dlg);
        if (it != Infos().end()) {
          font = it->second.font;
          Infos().erase(it);
        }
      }
      if (font) DeleteObject(font);
      return r;
    }
    default:
      break;
  }
  return DefWindowProcA(dlg, msg, wParam, lParam);
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, const zui::DLGDEF* tmpl, HWND parent, DLGPROC proc, LPARAM param) {
  if (!tmpl) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HWND();
  }
  Pending pending;
  pending.proc = proc;
  zui::TemplateBaseUnits(*tmpl, &pending.info.baseX, &pending.info.baseY);
  RECT r = ToPixels(tmpl->x, tmpl->y, tmpl->cx, tmpl->cy, pending.info.baseX, pending.info.baseY);
  DWORD style = tmpl->style;
  {
    // The template gives the client area; the frame lies around it.
    RECT framed = r;
    AdjustWindowRectEx(&framed, style, tmpl->menu.empty() ? FALSE : TRUE, tmpl->exStyle);
    r.right += (framed.right - framed.left) - (r.right - r.left);
    r.bottom += (framed.bottom - framed.top) - (r.bottom - r.top);
  }
  if (!(style & WS_CHILD)) {
    // A top-level dialog opens centred on its owner (the work area without
    // a shown one) and inside the work area; its own code may move it.
    r = zui::detail::CentredOnOwner(parent, r.right - r.left, r.bottom - r.top);
  }
  // DS_CONTEXTHELP asks for the caption's help button.
  const DWORD exStyle = tmpl->exStyle | ((style & DS_CONTEXTHELP) ? WS_EX_CONTEXTHELP : 0);
  t_pending = &pending;
  HWND dlg =
      CreateWindowExA(exStyle, "#32770", tmpl->caption.c_str(), style & ~WS_VISIBLE, r.left, r.top, r.right - r.left,
                      r.bottom - r.top, parent, HMENU(), instance, reinterpret_cast<LPVOID>(param));
  t_pending = nullptr;
  if (!dlg) return HWND();
  // The template's font goes to the dialog and to every control.
  HFONT font;
  if ((tmpl->style & DS_SETFONT) && tmpl->fontSize != 0) {
    LOGFONTA lf{};
    lf.lfHeight = -MulDiv(tmpl->fontSize, 96, 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", tmpl->fontFace.c_str());
    font = CreateFontIndirectA(&lf);
    if (DlgInfo* info = InfoOf(dlg)) info->font = font;
    if (font) SendMessageA(dlg, WM_SETFONT, static_cast<WPARAM>(static_cast<std::uint32_t>(font)), FALSE);
  }
  for (const zui::DLGITEMDEF& item : tmpl->items) {
    RECT ir = ToPixels(item.x, item.y, item.cx, item.cy, pending.info.baseX, pending.info.baseY);
    HWND c = CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(),
                             item.style | WS_CHILD, ir.left, ir.top, ir.right - ir.left, ir.bottom - ir.top, dlg,
                             HMENU(static_cast<std::uint32_t>(item.id)), instance, nullptr);
    if (!c && !(style & DS_NOFAILCREATE)) {
      DWORD error = GetLastError();
      DestroyWindow(dlg);
      SetLastError(error);
      return HWND();
    }
    if (c && font) SendMessageA(c, WM_SETFONT, static_cast<WPARAM>(static_cast<std::uint32_t>(font)), FALSE);
    if (c && item.helpId) SetWindowContextHelpId(c, item.helpId);
    if (c && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
        (SendMessageA(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
      if (DlgInfo* info = InfoOf(dlg)) info->defId = item.id;
    }
  }
  HWND first = FirstTabItem(dlg);
  LRESULT focus = SendMessageA(dlg, WM_INITDIALOG, zui::ctl::LpOf(first), param);
  if (!IsWindow(dlg)) return HWND();
  if (focus && first && IsWindow(first)) {
    SetFocus(first);
    if (SendMessageA(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(first, EM_SETSEL, 0, -1);
  }
  if (style & WS_VISIBLE) ShowWindow(dlg, SW_SHOWNORMAL);
  return dlg;
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  const zui::DLGDEF* t = g_loader ? g_loader(instance, templateName) : nullptr;
  if (!t) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return HWND();
  }
  return CreateDialogIndirectParamA(instance, t, parent, proc, param);
}

namespace zui {

INT_PTR DialogBoxFiltered(HINSTANCE instance, const DLGDEF* tmpl, HWND parent, DLGPROC proc, LPARAM param,
                          const ModalFilter& filter) {
  if (!tmpl) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // The owner is the top-level window of the parent; it is disabled while
  // the dialog runs, once the dialog has taken the activation from it (so
  // that a dialog owner keeps the control that had its focus).
  HWND owner = parent ? GetAncestor(parent, GA_ROOT) : HWND();
  DLGDEF visible = *tmpl;
  visible.style |= WS_VISIBLE;
  HWND dlg = CreateDialogIndirectParamA(instance, &visible, owner ? owner : parent, proc, param);
  if (!dlg) return -1;
  bool disabled = owner && IsWindowEnabled(owner);
  if (disabled) EnableWindow(owner, FALSE);
  if (DlgInfo* info = InfoOf(dlg)) {
    info->modal = true;
    if (!info->ended) CallModalHook(dlg);
  }
  ModalLoop loop;
  loop.window = dlg;
  loop.idleOwner = (tmpl->style & DS_NOIDLEMSG) ? HWND() : owner;
  loop.kind = MSGF_DIALOGBOX;
  loop.wait = PersonAnswers();
  loop.filter = filter;
  loop.done = [dlg] {
    DlgInfo* info = InfoOf(dlg);
    return !info || info->ended;
  };
  ModalEnd end;
  if (loop.wait) {
    // The person answers: no lock the user-interface thread needs is held meanwhile.
    const QuestionWaitScope waiting;
    end = RunModalLoop(loop);
  } else {
    end = RunModalLoop(loop);
  }
  DlgInfo* info = InfoOf(dlg);
  if (info && !info->ended && (end == ModalEnd::kAbandoned || !loop.wait)) {
    // Nobody is left to end it: fail loudly instead of waiting for ever.
    std::string text = "modal dialog left open: \"" + ctl::WindowText(dlg) + "\"";
    std::fprintf(stderr, "%s\n", text.c_str());
    ReportTestFailure(text);
  }
  INT_PTR result = info && info->ended ? info->result : -1;
  // The owner comes back before the dialog goes, so that it is activated.
  if (disabled) EnableWindow(owner, TRUE);
  if (IsWindow(dlg)) DestroyWindow(dlg);
  return result;
}

}  // namespace zui

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const zui::DLGDEF* tmpl, HWND parent, DLGPROC proc, LPARAM param) {
  return zui::DialogBoxFiltered(instance, tmpl, parent, proc, param, nullptr);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  const zui::DLGDEF* t = g_loader ? g_loader(instance, templateName) : nullptr;
  if (!t) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  return DialogBoxIndirectParamA(instance, t, parent, proc, param);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  DlgInfo* info = InfoOf(dialog);
  if (!info) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  info->ended = true;
  info->result = result;
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SetWindowTextA(c, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int max) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) {
    if (buffer && max > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(c, buffer, max));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char buf[16];
  if (isSigned)
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
  else
    std::snprintf(buf, sizeof buf, "%u", value);
  return SetDlgItemTextA(dialog, id, buf);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  HWND c = GetDlgItem(dialog, id);
  if (!c) return 0;
  std::string t = zui::ctl::WindowText(c);
  std::size_t a = t.find_first_not_of(" \t");
  std::size_t b = t.find_last_not_of(" \t");
  if (a == std::string::npos) return 0;
  t = t.substr(a, b - a + 1);
  std::size_t i = 0;
  bool neg = false;
  if (isSigned && (t[0] == '-' || t[0] == '+')) {
    neg = t[0] == '-';
    i = 1;
  }
  if (i >= t.size()) return 0;
  unsigned long long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return 0;
    v = v * 10 + static_cast<unsigned>(t[i] - '0');
    if (v > 0xFFFFFFFFull) return 0;
  }
  if (isSigned && (neg ? v > 0x80000000ull : v > 0x7FFFFFFFull)) return 0;
  if (translated) *translated = TRUE;
  return neg ? static_cast<UINT>(-static_cast<long long>(v)) : static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return FALSE;
  SendMessageA(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  return c ? static_cast<UINT>(SendMessageA(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  for (int id = firstId; id <= lastId; ++id) {
    HWND c = GetDlgItem(dialog, id);
    if (c) SendMessageA(c, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SendMessageA(c, msg, wParam, lParam) : 0;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all;
  TabOrder(dialog, all);
  if (all.empty()) return HWND();
  std::size_t n = all.size();
  std::size_t at = n;
  for (std::size_t i = 0; i < n; ++i)
    if (all[i] == control) at = i;
  for (std::size_t k = 1; k <= n; ++k) {
    std::size_t i;
    if (at == n)
      i = previous ? n - k : k - 1;
    else
      i = previous ? (at + n - k) % n : (at + k) % n;
    if (TabStop(all[i])) return all[i];
  }
  return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all = Children(dialog);
  std::size_t n = all.size(), at = n;
  for (std::size_t i = 0; i < n; ++i)
    if (all[i] == control) at = i;
  if (at == n) return HWND();
  auto group = [&](std::size_t i) { return (GetWindowLongA(all[i], GWL_STYLE) & WS_GROUP) != 0; };
  std::size_t first = at;
  while (first > 0 && !group(first)) --first;
  std::size_t last = at;
  while (last + 1 < n && !group(last + 1)) ++last;
  std::size_t size = last - first + 1;
  for (std::size_t k = 1; k <= size; ++k) {
    std::size_t i = first + (previous ? (at - first + size - k) % size : (at - first + k) % size);
    if (Usable(all[i])) return all[i];
  }
  return control;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  DlgInfo* info = InfoOf(dialog);
  if (!info || !rect) return FALSE;
  *rect = ToPixels(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, info->baseX, info->baseY);
  return TRUE;
}

LONG GetDialogBaseUnits() { return MAKELONG(8, 16); }

BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
  if (!msg || !dialog || !(msg->hwnd == dialog || IsChild(dialog, msg->hwnd))) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    LRESULT code = DlgCode(msg->hwnd, msg);
    switch (msg->wParam) {
      case VK_TAB:
        if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
        SendMessageA(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
        return TRUE;
      case VK_RETURN: {
        if (code & DLGC_WANTALLKEYS) break;
        // A push button with the focus is the one Enter presses.
        HWND focus = FocusedControl(dialog);
        UINT id;
        HWND def;
        HWND to = dialog;
        if (focus && IsPushButton(DlgCode(focus))) {
          def = focus;
          id = static_cast<UINT>(GetDlgCtrlID(focus));
          to = GetParent(focus);
        } else {
          def = DefaultButton(dialog, &id);
        }
        if (def && !IsWindowEnabled(def)) return TRUE;
        SendMessageA(to, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), zui::ctl::LpOf(def));
        return TRUE;
      }
      case VK_ESCAPE: {
        if (code & DLGC_WANTALLKEYS) break;
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) return TRUE;
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), zui::ctl::LpOf(cancel));
        return TRUE;
      }
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN: {
        // The arrows walk the control's group; an auto radio button is chosen as it is reached.
        if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) break;
        HWND focus = FocusedControl(dialog);
        if (!focus) break;
        const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
        HWND next = GetNextDlgGroupItem(GetParent(focus), focus, back ? TRUE : FALSE);
        if (next && next != focus) {
          FocusControl(dialog, next);
          if ((DlgCode(next) & DLGC_RADIOBUTTON) &&
              (GetWindowLongA(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessageA(next, BM_CLICK, 0, 0);
        }
        return TRUE;
      }
      default:
        break;
    }
  }
  if (msg->message == WM_CHAR && (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 0x1B)) {
    LRESULT code = DlgCode(msg->hwnd, msg);
    if (!(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_WANTCHARS))) return TRUE;
  }
  // Mnemonics: Alt+letter anywhere, the bare letter where the focus takes no characters.
  if ((msg->message == WM_SYSCHAR || msg->message == WM_CHAR) && msg->wParam > ' ' && msg->wParam < 0x100) {
    const bool bare = msg->message == WM_CHAR;
    if (!bare || !(DlgCode(msg->hwnd, msg) & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))) {
      if (PressMnemonic(dialog, static_cast<char>(msg->wParam))) return TRUE;
      if (!bare) {
        MessageBeep(0);
        return TRUE;
      }
    }
  }
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}
