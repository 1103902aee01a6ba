// Window classes.
#include <algorithm>
#include <cstring>

#include "ctl_internal.h"
#include "gdi/raster.h"
#include "menu_track.h"
#include "nonclient.h"
#include "broker.h"
#include "ui_internal.h"
#include "win/text.h"

namespace zui::detail {

namespace {

// The order of classes is the search order: Register inserts at the front and AddSystem appends at
// the back. The functions that use the table expect UiMutex to be held.
struct ClassTable {
  std::vector<std::shared_ptr<WndClass>> classes;
  ATOM nextAtom = 0xC000;
  bool systemDone = false;
};

ClassTable& Table() {
  // Allocated once and never freed, so the table stays usable while other static objects are being
  // destroyed.
  static ClassTable* t = new ClassTable;
  return *t;
}

LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT && zgdi::RasterEnabled()) {
    PaintScrollBarControl(hwnd);
    return 0;
  }
  if ((msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) && zgdi::RasterEnabled()) {
    // The casts to short keep the sign, as a captured or edge position can be negative: a low word
    // of 0xFFFB is -5, not 65531. TrackScrollBar is given screen coordinates, hence the
    // conversion.
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(hwnd, &at);
    TrackScrollBar(hwnd, SB_CTL, at);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The system classes that take double clicks, as the system registers them.
bool TakesDoubleClicks(const char* name) {
  for (const char* n : {"#32770", "#32768", "Button", "Edit", "Static", "ListBox", "ComboBox", "ComboLBox", "ScrollBar",
                        WC_LISTVIEWA, WC_TREEVIEWA, WC_TABCONTROLA, TOOLTIPS_CLASSA})
    if (lstrcmpiA(n, name) == 0) return true;
  return false;
}

// inst is left unset; it is the system flag that lets FindClass offer these classes to every
// instance.
void AddSystem(const char* name, WNDPROC proc, int wndExtra) {
  auto c = std::make_shared<WndClass>();
  c->name = name;
  c->style = TakesDoubleClicks(name) ? CS_DBLCLKS : 0;
  c->proc = proc;
  c->wndExtra = wndExtra;
  c->system = true;
  c->atom = Table().nextAtom++;
  Table().classes.push_back(c);
}

void EnsureSystem() {
  ClassTable& t = Table();
  if (t.systemDone) return;
  // Set before the registrations, so that a nested call returns at once instead of adding the
  // classes twice.
  t.systemDone = true;
  AddSystem("ScrollBar", &ScrollBarProc, 0);
  AddSystem("MDIClient", &MdiClientProc, 0);
  RegisterMenuWindowClass(&AddSystem);
  RegisterControlClasses(&AddSystem);  // "#32770", "Button", "Edit", ... and the common controls
}

bool NameMatches(const WndClass& c, LPCSTR name) {
  // A class name may be an atom packed into the pointer. This test must come first, because such a
  // value cannot be read as a string.
  if (IS_INTRESOURCE(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
  return zw::EqualNoCase(c.name, name);
}

}  // namespace

// Folds ASCII letters only, independent of the locale, and turns a null pointer into an empty
// string.
std::string Lower(const char* s) {
  std::string r = s ? s : "";
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

char MnemonicKey(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// The upper-cased character after the first single '&', or 0 if there is none. A doubled '&' is
// literal text and skipped as a pair: "A && B&c" gives 'C'. The loop stops one short of the end,
// so a trailing '&' marks nothing.
char MnemonicOf(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return MnemonicKey(text[i + 1]);
  }
  return 0;
}

// Under UiMutex: the class for a creation by instance (its own first).
std::shared_ptr<WndClass> FindClass(LPCSTR name, HINSTANCE inst, bool exact) {
  // A class of the asking instance wins wherever it stands in the table; failing that, the first
  // other match is used. With exact set, such a match must be a system class or carry
  // CS_GLOBALCLASS, while without it a class of any instance will do.
  EnsureSystem();
  std::shared_ptr<WndClass> any;
  for (auto& c : Table().classes) {
    if (!NameMatches(*c, name)) continue;
    if (c->inst == inst) return c;
    if (!any && (!exact || c->system || (c->style & CS_GLOBALCLASS))) any = c;
  }
  return exact ? (any && (any->system || (any->style & CS_GLOBALCLASS)) ? any : nullptr) : any;
}

}  // namespace zui::detail

using namespace zui::detail;

namespace {

ATOM Register(const WNDCLASSEXA& wc) {
  // A name is required and must be a real string: atoms are handed out here, so one cannot serve
  // as the name of a new class. Negative extra sizes are refused before they are used as a length
  // below.
  if (!wc.lpszClassName || (!IS_INTRESOURCE(wc.lpszClassName) && !*wc.lpszClassName) ||
      IS_INTRESOURCE(wc.lpszClassName) || wc.cbClsExtra < 0 || wc.cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  FindClass("", HINSTANCE(), false);  // system classes first
  auto& classes = Table().classes;
  for (auto& c : classes) {
    // Only the same name under the same instance is a duplicate. Another instance may reuse the
    // name, and so may a class named like a system one.
    if (!c->system && zw::EqualNoCase(c->name, wc.lpszClassName) && c->inst == wc.hInstance) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  auto c = std::make_shared<WndClass>();
  c->name = wc.lpszClassName;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->clsExtra = wc.cbClsExtra;
  c->wndExtra = wc.cbWndExtra;
  c->inst = wc.hInstance;
  c->icon = wc.hIcon;
  c->iconSm = wc.hIconSm;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  // The menu is held in one of two fields: a resource id stays as the pointer-like value it is,
  // while a name is copied so that the caller's buffer may go away.
  if (wc.lpszMenuName && IS_INTRESOURCE(wc.lpszMenuName))
    c->menuNameInt = wc.lpszMenuName;
  else if (wc.lpszMenuName)
    c->menuName = wc.lpszMenuName;
  // The zeroed extra bytes are exactly clsExtra long, and the range checks of the class value
  // accessors rely on that.
  c->extra.assign(static_cast<std::size_t>(wc.cbClsExtra), 0);
  c->atom = Table().nextAtom++;
  // A class registered again after it was unregistered is a new class at
  // the front, so that it wins over system classes of the same name.
  classes.insert(classes.begin(), c);
  SetLastError(ERROR_SUCCESS);
  return c->atom;
}

// The shared pointer keeps the class record alive for the caller even if the class leaves the
// table.
std::shared_ptr<WndClass> ClassOfWindow(HWND hwnd) {
  auto w = GetWndOrError(hwnd);
  return w ? w->cls : nullptr;
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // WNDCLASSA has no small icon, so an empty one is filled in; both ways of registering then pass
  // the same checks in Register.
  WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                 wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                 wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, HICON()};
  return Register(ex);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Register(*wc);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  FindClass("", HINSTANCE(), false);
  auto& classes = Table().classes;
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    const auto& c = *it;
    // System classes and those of other instances are passed over, so asking to remove one ends in
    // ERROR_CLASS_DOES_NOT_EXIST.
    if (c->system || !NameMatches(*c, className) || c->inst != instance) continue;
    // A class with windows stays registered; the caller must destroy them first.
    if (c->windows > 0) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
    classes.erase(it);
    return TRUE;
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, LPWNDCLASSEXA wc) {
  if (!wc || !className) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto c = FindClass(className, instance, true);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  wc->style = c->style;
  wc->lpfnWndProc = c->proc;
  wc->cbClsExtra = c->clsExtra;
  wc->cbWndExtra = c->wndExtra;
  wc->hInstance = c->inst;
  wc->hIcon = c->icon;
  wc->hCursor = c->cursor;
  wc->hbrBackground = c->background;
  // Both names point into the class record and are not copies, so they hold only while the class
  // exists. A class without a menu reports null here.
  wc->lpszMenuName = c->menuNameInt ? c->menuNameInt : (c->menuName.empty() ? nullptr : c->menuName.c_str());
  wc->lpszClassName = c->name.c_str();
  wc->hIconSm = c->iconSm;
  // The atom doubles as the TRUE result.
  return c->atom;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WNDCLASSEXA ex{};
  ex.cbSize = sizeof ex;
  BOOL r = GetClassInfoExA(instance, className, &ex);
  if (!r) return FALSE;
  *wc = WNDCLASSA{ex.style, ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
                  ex.hIcon, ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return r;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int max) {
  std::string name;
  broker::ForeignWnd f;
  // A window that ForeignWindow answers for brings its class name in f; only the others are looked
  // up here, under the lock.
  if (ForeignWindow(hwnd, &f)) {
    name = f.cls;
  } else {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto c = ClassOfWindow(hwnd);
    if (!c) return 0;
    name = c->name;
  }
  if (!buffer || max <= 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // One byte is kept for the terminator: "Button" with max 4 is stored as "But" and 3 is returned.
  std::size_t n = std::min<std::size_t>(name.size(), static_cast<std::size_t>(max - 1));
  std::memcpy(buffer, name.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

namespace {

// Indexes from 0 up are byte offsets into the extra bytes, negative ones name a fixed field. False
// means that the class has no such value, and the caller turns that into an error.
bool ClassValue(const WndClass& c, int index, ULONG_PTR* out) {
  if (index >= 0) {
    // The whole pointer-sized value must fit: with 8-byte pointers and 12 extra bytes, index 4 is
    // the last one accepted. memcpy is used because the offset need not be aligned.
    if (index + static_cast<int>(sizeof(ULONG_PTR)) > c.clsExtra) return false;
    std::memcpy(out, c.extra.data() + index, sizeof(ULONG_PTR));
    return true;
  }
  switch (index) {
    // Without a menu this gives the address of an empty string, not null as GetClassInfoExA does.
    case GCLP_MENUNAME:
      *out = reinterpret_cast<ULONG_PTR>(c.menuNameInt ? c.menuNameInt : c.menuName.c_str());
      return true;
    case GCLP_HBRBACKGROUND:
      *out = static_cast<ULONG_PTR>(c.background);
      return true;
    case GCLP_HCURSOR:
      *out = static_cast<ULONG_PTR>(c.cursor);
      return true;
    case GCLP_HICON:
      *out = static_cast<ULONG_PTR>(c.icon);
      return true;
    case GCLP_HICONSM:
      *out = static_cast<ULONG_PTR>(c.iconSm);
      return true;
    case GCLP_HMODULE:
      *out = static_cast<ULONG_PTR>(c.inst);
      return true;
    case GCL_CBWNDEXTRA:
      *out = static_cast<ULONG_PTR>(c.wndExtra);
      return true;
    case GCL_CBCLSEXTRA:
      *out = static_cast<ULONG_PTR>(c.clsExtra);
      return true;
    case GCLP_WNDPROC:
      *out = reinterpret_cast<ULONG_PTR>(c.proc);
      return true;
    case GCL_STYLE:
      *out = c.style;
      return true;
    case GCW_ATOM:
      *out = c.atom;
      return true;
    default:
      return false;
  }
}

bool SetClassValue(WndClass& c, int index, ULONG_PTR v, ULONG_PTR* old) {
  // Fetches the old value and also checks the range, which the write into the extra bytes below
  // depends on.
  if (!ClassValue(c, index, old)) return false;
  if (index >= 0) {
    std::memcpy(c.extra.data() + index, &v, sizeof v);
    return true;
  }
  switch (index) {
    case GCLP_HBRBACKGROUND:
      // Handles are 32 bits wide here, so the upper half of v is dropped.
      c.background = HBRUSH(static_cast<std::uint32_t>(v));
      return true;
    case GCLP_HCURSOR:
      c.cursor = HCURSOR(static_cast<std::uint32_t>(v));
      return true;
    case GCLP_HICON:
      c.icon = HICON(static_cast<std::uint32_t>(v));
      return true;
    case GCLP_HICONSM:
      c.iconSm = HICON(static_cast<std::uint32_t>(v));
      return true;
    case GCLP_WNDPROC:
      c.proc = reinterpret_cast<WNDPROC>(v);
      return true;
    case GCL_STYLE:
      c.style = static_cast<UINT>(v);
      return true;
    default:
      return false;  // read-only
  }
}

// Reads the class value at `index` of hwnd's class, and with `value` sets
// it; the value it had, 0 with ERROR_INVALID_INDEX for one it does not have
// (or cannot set).
ULONG_PTR AccessClassValue(HWND hwnd, int index, const ULONG_PTR* value) {
  // Held across the read and the write, so that no other thread can change the value between the
  // one returned and the one stored.
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto c = ClassOfWindow(hwnd);
  if (!c) return 0;
  ULONG_PTR old = 0;
  // A null value pointer means read only. Since 0 can also be a stored value, the last error is
  // what marks a failure.
  if (!(value ? SetClassValue(*c, index, *value, &old) : ClassValue(*c, index, &old))) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return old;
}

// The 32-bit form: extra bytes four at a time; the other values through the
// pointer-sized access, cut to 32 bits, but for the window procedure and
// menu name, which do not fit and are refused.
DWORD AccessClassLong(HWND hwnd, int index, const LONG* value) {
  if (index == GCLP_WNDPROC || index == GCLP_MENUNAME) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  if (index < 0) {
    // The cast to DWORD before widening prevents sign extension: -1 is passed on as 0xFFFFFFFF,
    // with the upper half zero.
    ULONG_PTR wide = value ? static_cast<DWORD>(*value) : 0;
    return static_cast<DWORD>(AccessClassValue(hwnd, index, value ? &wide : nullptr));
  }
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto c = ClassOfWindow(hwnd);
  if (!c) return 0;
  // Four bytes must fit: with 8 extra bytes index 4 is accepted, while index 6 would end at 10 and
  // is refused.
  if (index + 4 > c->clsExtra) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  DWORD old;
  // Read before the write, as the old value is the result.
  std::memcpy(&old, c->extra.data() + index, 4);
  if (value) std::memcpy(c->extra.data() + index, value, 4);
  return old;
}

}  // namespace

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) { return AccessClassValue(hwnd, index, nullptr); }

DWORD GetClassLongA(HWND hwnd, int index) { return AccessClassLong(hwnd, index, nullptr); }

ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  auto v = static_cast<ULONG_PTR>(value);
  // Passing the address of v is what makes this a set; GetClassLongPtrA passes null.
  return AccessClassValue(hwnd, index, &v);
}

DWORD SetClassLongA(HWND hwnd, int index, LONG value) { return AccessClassLong(hwnd, index, &value); }

// Keeps the low 16 bits of the pointer-sized value, which holds a GCW_ATOM whole.
WORD GetClassWord(HWND hwnd, int index) { return static_cast<WORD>(GetClassLongPtrA(hwnd, index)); }
