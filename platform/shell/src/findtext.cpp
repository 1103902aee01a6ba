// The modeless Find and Replace common dialogs.
#include "shell/findtext.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "commdlg_internal.h"
#include "shell/commdlg.h"
#include "shell_internal.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/queue.h"
#include "ui/window.h"

namespace {

// These identifiers tie the templates to InitControls, Notify and FindReplaceProc. A caller's own
// template has to use them too for its controls to be filled, read and obeyed.
constexpr int kFindEdit = 1152;
constexpr int kReplaceEdit = 1153;
constexpr int kWholeWordBox = 1040;
constexpr int kMatchCaseBox = 1041;
constexpr int kUpRadio = 1056;
constexpr int kDownRadio = 1057;
constexpr int kReplaceButton = 1024;
constexpr int kReplaceAllButton = 1025;
constexpr int kHelpButton = 1038;

// Guards g_records, as dialogs may be open on more than one thread.
std::mutex g_findMu;
// Maps each open dialog to its caller's record. The records are not owned and must stay alive
// until their dialog is destroyed.
std::map<std::uint32_t, FINDREPLACEA*> g_records;

FINDREPLACEA* RecordOf(HWND dialog) {
  // The lock covers the lookup only; the record itself is used after it is released, so hooks and
  // owner messages never run under it.
  std::lock_guard<std::mutex> lk(g_findMu);
  auto it = g_records.find(static_cast<std::uint32_t>(dialog));
  return it != g_records.end() ? it->second : nullptr;
}

void Forget(HWND dialog) {
  std::lock_guard<std::mutex> lk(g_findMu);
  g_records.erase(static_cast<std::uint32_t>(dialog));
}

using zui::ChildItem;

// The Find and Replace frames are not centred over their owner.
constexpr DWORD kFindFrameStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

const zui::DLGDEF* BuiltInTemplate(bool replace) {
  // Each template is built once, on first use, and lives until the program ends, so the returned
  // pointer stays valid.
  static const zui::DLGDEF find = [] {
    zui::DLGDEF d = zsh::dlg::Frame("Find", 236, 62, kFindFrameStyle);
    d.items = {
        ChildItem("Static", 0xFFFF, "Fi&nd what:", 0, 4, 8, 42, 8),
        ChildItem("Edit", kFindEdit, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 47, 7, 128, 12),
        ChildItem("Button", kWholeWordBox, "Match &whole word only", BS_AUTOCHECKBOX | WS_TABSTOP, 4, 26, 100, 12),
        ChildItem("Button", kMatchCaseBox, "Match &case", BS_AUTOCHECKBOX | WS_TABSTOP, 4, 42, 64, 12),
        ChildItem("Button", 1072, "Direction", BS_GROUPBOX, 107, 26, 68, 28),
        ChildItem("Button", kUpRadio, "&Up", BS_AUTORADIOBUTTON | WS_GROUP, 111, 38, 25, 12),
        ChildItem("Button", kDownRadio, "&Down", BS_AUTORADIOBUTTON, 138, 38, 35, 12),
        ChildItem("Button", IDOK, "&Find Next", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 182, 5, 50, 14),
        ChildItem("Button", IDCANCEL, "Cancel", WS_TABSTOP, 182, 23, 50, 14)};
    return d;
  }();
  static const zui::DLGDEF repl = [] {
    zui::DLGDEF d = zsh::dlg::Frame("Replace", 230, 94, kFindFrameStyle);
    d.items = {
        ChildItem("Static", 0xFFFF, "Fi&nd what:", 0, 4, 9, 48, 8),
        ChildItem("Edit", kFindEdit, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 54, 7, 114, 12),
        ChildItem("Static", 0xFFFF, "Re&place with:", 0, 4, 26, 48, 8),
        ChildItem("Edit", kReplaceEdit, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 54, 24, 114, 12),
        ChildItem("Button", kWholeWordBox, "Match &whole word only", BS_AUTOCHECKBOX | WS_TABSTOP, 5, 46, 104, 12),
        ChildItem("Button", kMatchCaseBox, "Match &case", BS_AUTOCHECKBOX | WS_TABSTOP, 5, 62, 59, 12),
        ChildItem("Button", IDOK, "&Find Next", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 174, 4, 50, 14),
        ChildItem("Button", kReplaceButton, "&Replace", WS_TABSTOP, 174, 21, 50, 14),
        ChildItem("Button", kReplaceAllButton, "Replace &All", WS_TABSTOP, 174, 38, 50, 14),
        ChildItem("Button", IDCANCEL, "Cancel", WS_TABSTOP, 174, 55, 50, 14)};
    return d;
  }();
  return replace ? &repl : &find;
}

void HideItem(HWND dialog, int id) {
  // A control the template lacks is passed over. The built-in Replace dialog, for one, has no
  // direction buttons.
  HWND item = GetDlgItem(dialog, id);
  if (item) ShowWindow(item, SW_HIDE);
}
void DisableItem(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  if (item) EnableWindow(item, FALSE);
}

void InitControls(HWND dialog, const FINDREPLACEA* fr) {
  SetDlgItemTextA(dialog, kFindEdit, fr->lpstrFindWhat ? fr->lpstrFindWhat : "");
  // Null is allowed here, since Find does not require a replacement text.
  if (fr->lpstrReplaceWith) SetDlgItemTextA(dialog, kReplaceEdit, fr->lpstrReplaceWith);
  CheckDlgButton(dialog, kWholeWordBox, (fr->Flags & FR_WHOLEWORD) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kMatchCaseBox, (fr->Flags & FR_MATCHCASE) ? BST_CHECKED : BST_UNCHECKED);
  // Without FR_DOWN the search direction shown is up.
  CheckRadioButton(dialog, kUpRadio, kDownRadio, (fr->Flags & FR_DOWN) ? kDownRadio : kUpRadio);
  if (fr->Flags & FR_NOWHOLEWORD) DisableItem(dialog, kWholeWordBox);
  if (fr->Flags & FR_NOMATCHCASE) DisableItem(dialog, kMatchCaseBox);
  if (fr->Flags & FR_NOUPDOWN) {
    DisableItem(dialog, kUpRadio);
    DisableItem(dialog, kDownRadio);
  }
  if (fr->Flags & FR_HIDEWHOLEWORD) HideItem(dialog, kWholeWordBox);
  if (fr->Flags & FR_HIDEMATCHCASE) HideItem(dialog, kMatchCaseBox);
  if (fr->Flags & FR_HIDEUPDOWN) {
    HideItem(dialog, kUpRadio);
    HideItem(dialog, kDownRadio);
  }
  if (!(fr->Flags & FR_SHOWHELP)) HideItem(dialog, kHelpButton);
}

void CopyItemText(HWND dialog, int id, LPSTR buffer, WORD size) {
  if (buffer == nullptr || size == 0) return;
  // The built-in Find dialog has no replace box; leaving early keeps the caller's replacement
  // buffer as it was.
  if (!GetDlgItem(dialog, id)) return;
  GetDlgItemTextA(dialog, id, buffer, size);
}

// Copies the dialog's state into the record and tells the owner.
void Notify(HWND dialog, FINDREPLACEA* fr, DWORD what) {
  // Last time's action bits are cleared so that the owner sees just the one in what. The two box
  // flags are cleared as well and set again from the boxes.
  DWORD flags = fr->Flags & ~static_cast<DWORD>(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM |
                                                FR_WHOLEWORD | FR_MATCHCASE);
  if (IsDlgButtonChecked(dialog, kWholeWordBox) == BST_CHECKED) flags |= FR_WHOLEWORD;
  if (IsDlgButtonChecked(dialog, kMatchCaseBox) == BST_CHECKED) flags |= FR_MATCHCASE;
  // FR_DOWN is not cleared beforehand: where neither radio button exists or is checked, as in the
  // built-in Replace dialog, the caller's setting stays.
  if (IsDlgButtonChecked(dialog, kDownRadio) == BST_CHECKED)
    flags |= FR_DOWN;
  else if (IsDlgButtonChecked(dialog, kUpRadio) == BST_CHECKED)
    flags &= ~static_cast<DWORD>(FR_DOWN);
  fr->Flags = flags | what;
  // Closing reports the flags but leaves the caller's text buffers alone.
  if (what != FR_DIALOGTERM) {
    CopyItemText(dialog, kFindEdit, fr->lpstrFindWhat, fr->wFindWhatLen);
    CopyItemText(dialog, kReplaceEdit, fr->lpstrReplaceWith, fr->wReplaceWithLen);
  }
  // The message is sent, not posted, so the owner has finished with the record, and may even have
  // destroyed the dialog, when this returns.
  if (fr->hwndOwner)
    SendMessageA(fr->hwndOwner, RegisterWindowMessageA(FINDMSGSTRINGA), 0, reinterpret_cast<LPARAM>(fr));
}

INT_PTR FindReplaceProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The record arrives with WM_INITDIALOG. Messages that come earlier find none in the map and get
  // the default handling.
  FINDREPLACEA* fr = message == WM_INITDIALOG ? reinterpret_cast<FINDREPLACEA*>(lParam) : RecordOf(dialog);
  if (fr == nullptr) return FALSE;
  const bool hooked = (fr->Flags & FR_ENABLEHOOK) && fr->lpfnHook != nullptr;
  if (message == WM_INITDIALOG) {
    {
      std::lock_guard<std::mutex> lk(g_findMu);
      // Registered before the controls are filled, because setting their text can send commands
      // back to this procedure, which needs the record.
      g_records[static_cast<std::uint32_t>(dialog)] = fr;
    }
    InitControls(dialog, fr);
    // The hook sees the controls already filled, and its result decides whether the default focus
    // is set.
    return hooked ? static_cast<INT_PTR>(fr->lpfnHook(dialog, message, wParam, lParam)) : TRUE;
  }
  // A nonzero answer from the hook means that it has dealt with the message, and the handling
  // below is skipped.
  if (hooked && fr->lpfnHook(dialog, message, wParam, lParam)) return TRUE;
  switch (message) {
    case WM_COMMAND:
      // Lets clicks through, and Enter and Escape, which arrive as IDOK and IDCANCEL; other
      // notices, such as changes in an edit box, are ignored.
      if (HIWORD(wParam) != BN_CLICKED && HIWORD(wParam) != 0) return FALSE;
      switch (LOWORD(wParam)) {
        case IDOK:
          Notify(dialog, fr, FR_FINDNEXT);
          return TRUE;
        case kReplaceButton:
          Notify(dialog, fr, FR_REPLACE);
          return TRUE;
        case kReplaceAllButton:
          Notify(dialog, fr, FR_REPLACEALL);
          return TRUE;
        case IDCANCEL:
          Notify(dialog, fr, FR_DIALOGTERM);
          // The owner may have closed the dialog while handling FR_DIALOGTERM.
          if (IsWindow(dialog)) DestroyWindow(dialog);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_NCDESTROY:
      // The window's last message, after which the handle could be given to another window.
      Forget(dialog);
      return FALSE;
    default:
      return FALSE;
  }
}

HWND Open(LPFINDREPLACEA fr, bool replace) {
  // Clears an earlier error, so that a code read after a failure belongs to this call.
  zsh::SetCommonDialogError(0);
  if (fr == nullptr || fr->lStructSize != sizeof(FINDREPLACEA)) {
    zsh::SetCommonDialogError(CDERR_STRUCTSIZE);
    return HWND();
  }
  // The owner must be a real window because the notices go to it. The search buffer is needed for
  // both dialogs, the replacement buffer only for Replace.
  if (!fr->hwndOwner || !IsWindow(fr->hwndOwner) || fr->lpstrFindWhat == nullptr || fr->wFindWhatLen == 0 ||
      (replace && (fr->lpstrReplaceWith == nullptr || fr->wReplaceWithLen == 0))) {
    zsh::SetCommonDialogError(CDERR_INITIALIZATION);
    return HWND();
  }
  const zui::DLGDEF* tmpl = BuiltInTemplate(replace);
  if (fr->Flags & FR_ENABLETEMPLATE) {
    zui::DialogTemplateLoader loader = zui::GetDialogTemplateLoader();
    // A caller's template takes the place of the built-in one; if it cannot be found the call
    // fails and does not fall back.
    tmpl = loader != nullptr ? loader(fr->hInstance, fr->lpTemplateName) : nullptr;
    if (tmpl == nullptr) {
      zsh::SetCommonDialogError(CDERR_FINDRESFAILURE);
      return HWND();
    }
  }
  // Returns while the dialog is still open. The record is passed on by pointer and not copied, so
  // one in a local variable of a function that returns early would be left dangling.
  return CreateDialogIndirectParamA(fr->hInstance, tmpl, fr->hwndOwner, &FindReplaceProc, reinterpret_cast<LPARAM>(fr));
}

}  // namespace

HWND FindTextA(LPFINDREPLACEA fr) { return Open(fr, false); }
HWND ReplaceTextA(LPFINDREPLACEA fr) { return Open(fr, true); }
