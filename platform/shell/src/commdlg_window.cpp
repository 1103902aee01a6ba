// The pieces the common dialogs' windows are built from: templates, the
// modal run, dialog items, list views and the canvas control.
#include <algorithm>
#include <cstdlib>

#include "commdlg_internal.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/msgbox.h"
#include "ui/input.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "ui/zui.h"
#include "win/pathmap.h"
#include "win/syscolor.h"

namespace zsh::dlg {

// Builds the dialogs' templates, runs them modal, and reads and changes their controls while they
// run. A caller starts with the empty template from Frame, adds items and passes it to RunModal,
// which hands the caller's state to the dialog procedure. From there the helpers find controls by
// id or send messages to a list view. The canvas control keeps no state: it turns painting, clicks
// and keys into messages to its parent, so the parent must handle them. Its class has to be
// registered through CanvasClass before a window of it can be made.
bool ShowsWindow() { return zui::ModalHookInstalled() || zui::PersonAnswers(); }

zui::DLGDEF Frame(const std::string& caption, short cx, short cy, DWORD style) {
  zui::DLGDEF d;
  d.style = style;
  d.cx = cx;
  d.cy = cy;
  d.caption = caption;
  d.fontFace = "MS Sans Serif";
  d.fontSize = 8;
  return d;
}

INT_PTR RunModal(const zui::DLGDEF& t, HWND owner, DLGPROC proc, void* state) {
  // Group boxes go last, under the controls they frame (a window made
  // earlier lies above a later one, and a group box paints all of itself);
  // the first starts a group, so the controls before keep theirs.
  zui::DLGDEF made = t;
  // Stable, because the order of the items is also the tab order: box A, edit, box B, OK becomes
  // edit, OK, box A, box B.
  std::stable_partition(made.items.begin(), made.items.end(), [](const zui::DLGITEMDEF& item) {
    return item.className != "Button" || (item.style & BS_TYPEMASK) != BS_GROUPBOX;
  });
  for (zui::DLGITEMDEF& item : made.items) {
    if (item.className == "Button" && (item.style & BS_TYPEMASK) == BS_GROUPBOX) {
      item.style |= WS_GROUP;
      break;
    }
  }
  // The call returns after the dialog has ended, so the local template and the caller's state
  // outlive every message that uses them.
  return DialogBoxIndirectParamA(HINSTANCE(), &made, owner, proc, reinterpret_cast<LPARAM>(state));
}

std::string ItemText(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  // A missing control and an empty one both give "".
  return item ? zui::WindowText(item) : std::string();
}

std::optional<size_t> Chosen(HWND dialog, int id, size_t count) {
  const LRESULT at = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives CB_ERR (-1) when nothing is chosen. The upper bound lets callers index a
  // table of count entries: with count 3, entry 2 is returned and entry 3 is not.
  if (at < 0 || static_cast<size_t>(at) >= count) return std::nullopt;
  return static_cast<size_t>(at);
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home ? zw::ToWindows(home) : std::string();
}

void ShowItem(HWND dialog, int id, bool show) {
  // SW_SHOWNA shows the control without activating it.
  if (HWND item = GetDlgItem(dialog, id)) ShowWindow(item, show ? SW_SHOWNA : SW_HIDE);
}

void EnableItem(HWND dialog, int id, bool enable) {
  if (HWND item = GetDlgItem(dialog, id)) EnableWindow(item, enable ? TRUE : FALSE);
}

int Ask(HWND dialog, const std::string& text, const std::string& caption, UINT type) {
  return MessageBoxA(dialog, text.c_str(), caption.c_str(), type);
}

INT_PTR Result(HWND dialog, LONG_PTR value) {
  // A dialog procedure's own return value just says that the message was handled; the sender
  // receives what is stored here. Store it last, as a nested message may overwrite it.
  SetWindowLongPtrA(dialog, DWLP_MSGRESULT, value);
  return TRUE;
}

void AddColumn(HWND list, int index, const char* text, int width, int fmt) {
  LVCOLUMNA c{};
  c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
  c.fmt = fmt;
  c.cx = width;
  c.pszText = const_cast<LPSTR>(text);
  // Ties the column to the text of the same number in AddRow: column 2 shows texts[2].
  c.iSubItem = index;
  SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&c));
}

int AddRow(HWND list, const std::vector<std::string>& texts, LPARAM data) {
  LVITEMA it{};
  it.mask = LVIF_TEXT | LVIF_PARAM;
  // The current count as index appends the row. The list may place it elsewhere when it sorts, so
  // the texts below use the index it returns.
  it.iItem = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  it.pszText = const_cast<LPSTR>(texts.empty() ? "" : texts[0].c_str());
  it.lParam = data;
  const int row = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it)));
  // Subitem 0 is the row itself, set above. A failed insert skips the loop and returns the
  // negative index.
  for (size_t sub = 1; row >= 0 && sub < texts.size(); ++sub) {
    LVITEMA s{};
    s.iSubItem = static_cast<int>(sub);
    s.pszText = const_cast<LPSTR>(texts[sub].c_str());
    SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&s));
  }
  return row;
}

std::vector<int> SelectedRows(HWND list) {
  std::vector<int> rows;
  // The search begins after the given row, so -1 includes row 0. With rows 0 and 3 selected, at
  // goes -1, 0, 3, -1.
  for (int at = -1;;) {
    at = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(at), MAKELPARAM(LVNI_SELECTED, 0)));
    if (at < 0) break;
    rows.push_back(at);
  }
  return rows;
}

LPARAM RowData(HWND list, int row) {
  LVITEMA it{};
  it.mask = LVIF_PARAM;
  it.iItem = row;
  // -1 also stands for a row that cannot be read, so it is ambiguous as row data.
  return SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)) ? it.lParam : -1;
}

void SelectRow(HWND list, int row) {
  LVITEMA it{};
  it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  it.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&it));
  SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

namespace {

LRESULT CanvasProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int id = GetDlgCtrlID(h);
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_STATIC;
      dis.CtlID = static_cast<UINT>(id);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = (GetFocus() == h ? ODS_FOCUS : 0) | (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
      dis.hwndItem = h;
      dis.hDC = dc;
      GetClientRect(h, &dis.rcItem);
      // Sent, not posted: dis and its device context are valid only until EndPaint.
      SendMessageA(GetParent(h), WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&dis));
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Claims the background as erased to avoid flicker, so the parent's drawing must cover the
      // whole rectangle.
      return 1;
    case WM_GETDLGCODE:
      // Keeps the arrow keys from moving the focus to another control; Tab still does.
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus is part of the itemState the parent draws from, so a change needs a repaint.
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetWindowLongA(h, GWL_STYLE) & WS_TABSTOP) SetFocus(h);
      // Each half holds 16 bits: id 5 with WM_LBUTTONDOWN (0x0201) gives 0x02010005.
      SendMessageA(GetParent(h), kCanvasInput, MAKEWPARAM(id, msg), lParam);
      return 0;
    case WM_KEYDOWN:
      SendMessageA(GetParent(h), kCanvasInput, MAKEWPARAM(id, msg), static_cast<LPARAM>(wParam));
      return 0;
    default:
      return DefWindowProcA(h, msg, wParam, lParam);
  }
}

}  // namespace

const char* CanvasClass() {
  static const char* name = [] {
    WNDCLASSA wc{};
    // Without CS_DBLCLKS a double click would arrive as two plain WM_LBUTTONDOWN messages.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &CanvasProc;
    wc.lpszClassName = "ZeltDialogCanvas";
    RegisterClassA(&wc);
    return "ZeltDialogCanvas";
  }();
  return name;
}

}  // namespace zsh::dlg
