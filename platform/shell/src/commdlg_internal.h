// What the common dialogs' answer queues and their windows share: the
// answers a window gives back, how they are written into the callers'
// structures, and the pieces the windows are built from.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "shell/commdlg.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/dlgtemplate.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace zsh::dlg {

// ---- answers (commdlg.cpp) ----

// "Text\0pattern\0...\0\0" as (text, pattern) pairs.
std::vector<std::pair<std::string, std::string>> Filters(LPCSTR filter);
// The name with the default extension when it has none ("" adds nothing).
std::string WithDefaultExt(const std::string& path, const std::string& defExt);
// Writes a chosen answer into the file dialog's buffers; FALSE (with
// CommDlgExtendedError set) when they cannot hold it.
BOOL FillFileAnswer(OPENFILENAMEA* ofn, const FileDialogAnswer& a, const std::string& defExt);
// The notice `code` to a file dialog's child dialog; its DWLP_MSGRESULT.
// from: the dialog the notice names (the child itself when it stands alone).
LONG_PTR SendFileNotice(HWND child, HWND from, OPENFILENAMEA* ofn, UINT code);
// The chosen font into the caller's LOGFONT and CHOOSEFONT fields.
void FillFontAnswer(CHOOSEFONTA* cf, const FontAnswer& a);
// The print and page-setup answers into their structures.
void FillPrintAnswer(PRINTDLGA* pd, const PrintAnswer& a);
void FillPageSetupAnswer(PAGESETUPDLGA* psd, const PageSetupAnswer& a);
// A paper's size (DMPAPER_*) in the units the page-setup flags ask for.
POINT PaperSize(DWORD flags, short paper, short orientation);
// The file the printer of the device names writes ("" for its port).
std::string DeviceOutput(HGLOBAL devNames);
// The folder browser's answer (free it with CoTaskMemFree).
LPITEMIDLIST MakeItemIdList(const std::string& path);

// ---- windows ----

// Whether a dialog without a queued answer shows its window: a test's
// modal hook drives it, or a person answers it.
bool ShowsWindow();

// The windows; each answers as its function does.
BOOL RunFileWindow(OPENFILENAMEA* ofn, bool save, const std::string& title);
std::optional<std::string> RunFolderWindow(BROWSEINFOA* bi, const std::string& title);
std::optional<COLORREF> RunColorWindow(CHOOSECOLORA* cc);
FontAnswer RunFontWindow(CHOOSEFONTA* cf);
PrintAnswer RunPrintWindow(PRINTDLGA* pd, const std::string& title);
PageSetupAnswer RunPageSetupWindow(PAGESETUPDLGA* psd);

// A modal frame with caption and system menu, by default centred over its
// owner, in the dialogs' font.
constexpr DWORD kFrameStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
zui::DLGDEF Frame(const std::string& caption, short cx, short cy, DWORD style = kFrameStyle);
// Runs a dialog modal over owner's top-level window; the EndDialog value,
// -1 when it cannot be made or nobody ended it.  state reaches proc's
// WM_INITDIALOG.  Group boxes are made after the other controls.
INT_PTR RunModal(const zui::DLGDEF& t, HWND owner, DLGPROC proc, void* state);

std::string ItemText(HWND dialog, int id);
// The entry drop-down list id has chosen, when it is one of the first count.
std::optional<size_t> Chosen(HWND dialog, int id, size_t count);
// The person's own folder ($HOME) in Windows form; "" without one.
std::string HomeFolder();
void ShowItem(HWND dialog, int id, bool show);
void EnableItem(HWND dialog, int id, bool enable);
// A question to the person (or the test's queue) over the dialog.
int Ask(HWND dialog, const std::string& text, const std::string& caption, UINT type);

// A dialog object's window: ObjectProc hands it each message, and it hands
// them on to the handlers of the dialog class D: Init (WM_INITDIALOG; a void
// one lets the system set the focus), Ok (the OK button), and where D has
// them Command (another control's id and notification code), Notify
// (WM_NOTIFY), Draw (WM_DRAWITEM) and Other (any other message). D names this
// base a friend, its handlers being private.
template <class D>
class DialogObject {
 public:
  HWND hwnd = nullptr;

  INT_PTR Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    D& d = static_cast<D&>(*this);
    switch (msg) {
      case WM_INITDIALOG:
        if constexpr (std::is_void_v<decltype(d.Init())>) {
          d.Init();
          return TRUE;
        } else {
          return d.Init();
        }
      case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
          d.Ok();
          return TRUE;
        }
        return d.Command(LOWORD(wParam), HIWORD(wParam));
      case WM_NOTIFY:
        return d.Notify(reinterpret_cast<const NMHDR*>(lParam));
      case WM_DRAWITEM:
        if constexpr (std::is_same_v<decltype(&D::Draw), decltype(&DialogObject::Draw)>) {
          return FALSE;
        } else {
          d.Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
          return TRUE;
        }
      default:
        return d.Other(msg, wParam, lParam);
    }
  }

 protected:
  INT_PTR Command(int, int) { return FALSE; }
  INT_PTR Notify(const NMHDR*) { return FALSE; }
  void Draw(const DRAWITEMSTRUCT&) {}
  INT_PTR Other(UINT, WPARAM, LPARAM) { return FALSE; }
};

// The dialog procedure of a dialog object T: WM_INITDIALOG keeps the object
// (its lParam) in DWLP_USER and sets its `hwnd`; Cancel ends the dialog;
// every other message goes to T::Handle.
template <class T>
INT_PTR ObjectProc(HWND d, UINT msg, WPARAM wParam, LPARAM lParam) {
  T* self;
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<T*>(lParam);
    SetWindowLongPtrA(d, DWLP_USER, lParam);
    self->hwnd = d;
  } else {
    self = reinterpret_cast<T*>(GetWindowLongPtrA(d, DWLP_USER));
  }
  if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    EndDialog(d, IDCANCEL);
    return TRUE;
  }
  return self ? self->Handle(msg, wParam, lParam) : FALSE;
}

// Runs a dialog object's window (under proc, ObjectProc<T> by default):
// its answer after OK, else a cancelled one.
template <class T, class A>
A AnswerOf(T* self, const zui::DLGDEF& t, HWND owner, const A& answer, DLGPROC proc = &ObjectProc<T>) {
  if (RunModal(t, owner, proc, self) == IDOK) return answer;
  A cancelled;
  cancelled.ok = false;
  return cancelled;
}

// Answers a message through DWLP_MSGRESULT (WM_NOTIFY and the like).
INT_PTR Result(HWND dialog, LONG_PTR value);

// List views.
void AddColumn(HWND list, int index, const char* text, int width, int fmt = 0);
int AddRow(HWND list, const std::vector<std::string>& texts, LPARAM data);
std::vector<int> SelectedRows(HWND list);
LPARAM RowData(HWND list, int row);
void SelectRow(HWND list, int row);

// A canvas: a control the dialog paints (WM_DRAWITEM, ODT_STATIC, to its
// parent) and whose clicks and keys reach the parent as kCanvasInput
// (wParam: MAKEWPARAM(id, message), lParam: the point or the key).
const char* CanvasClass();
constexpr UINT kCanvasInput = WM_APP + 0x3E0;

}  // namespace zsh::dlg
