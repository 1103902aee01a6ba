// The print, print-setup and page-setup dialogs as windows.  The one
// printer writes PDF files: the print dialogs name the file (typed, or
// chosen through a Save As dialog).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "commdlg_internal.h"
#include "shell/dlgs.h"
#include "shell/winhelp.h"
#include "ui/controls.h"
#include "ui/input.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/syscolor.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/globalmem.h"
#include "win/pathmap.h"

namespace zsh::printdlg {

namespace {

// Builds the print, print-setup and page-setup dialogs, fills their controls from the caller's
// structure and reads them back. A window object holds one run: its constructor seeds an answer
// from the device mode and flags, Run lays out the controls, Init fills them, and Ok checks them
// and marks the answer ok before ending the dialog. This code reads the caller's structure but
// does not write to it; results travel in the answer. The last accepted PDF name is shared by the
// process under a mutex, so that a later print dialog can offer it.
struct Paper {
  const char* name;
  short id;
};
// Both paper combo boxes are filled in this order and have no sorting style, so a combo index is
// also an index into this table: A4 is entry 2 in both. A paper added here shows up in both
// dialogs.
const Paper kPapers[] = {{"Letter", DMPAPER_LETTER}, {"Legal", DMPAPER_LEGAL}, {"A4", DMPAPER_A4}};

// An id that is not in the table gives index 0, so an unknown paper is treated as Letter. The
// result can therefore index kPapers without a check.
int PaperIndex(short id) {
  for (size_t i = 0; i < std::size(kPapers); ++i)
    if (kPapers[i].id == id) return static_cast<int>(i);
  return 0;
}

// The orientation and paper of a caller's device mode (portrait letter
// without one).
void ReadDevMode(HGLOBAL devMode, short* orientation, short* paper, short* copies) {
  *orientation = DMORIENT_PORTRAIT;
  *paper = DMPAPER_LETTER;
  // Page setup passes null here, as it has no use for a number of copies.
  if (copies) *copies = 1;
  // The defaults are stored before this test, so a missing or too small block still leaves the
  // outputs set. The size is compared before the lock because the fields read below must lie
  // inside the block.
  if (!devMode || GlobalSize(devMode) < sizeof(DEVMODEA)) return;
  if (const auto* dm = static_cast<const DEVMODEA*>(GlobalLock(devMode))) {
    // Anything but landscape, a zero included, stays portrait.
    if (dm->dmOrientation == DMORIENT_LANDSCAPE) *orientation = DMORIENT_LANDSCAPE;
    *paper = kPapers[PaperIndex(dm->dmPaperSize)].id;
    // A count of zero or less is ignored and the 1 from above stays.
    if (copies && dm->dmCopies > 0) *copies = dm->dmCopies;
  }
  GlobalUnlock(devMode);
}

// The file named last in this process, offered again.
std::mutex g_outputMu;
// Empty until a print dialog has been accepted with a file name.
std::string g_lastOutput;

// Returns a copy made under the lock, so the caller can use it while another thread stores a new
// name.
std::string LastOutput() {
  std::lock_guard<std::mutex> lk(g_outputMu);
  return g_lastOutput;
}

// Called from PrintWindow::Ok once the folder of the name has been checked, so a refused name is
// not offered again.
void KeepOutput(const std::string& output) {
  std::lock_guard<std::mutex> lk(g_outputMu);
  g_lastOutput = output;
}

// The attributes call fails with a value that has all bits set, the directory bit among them, so
// failure has to be tested before the bit.
bool FolderExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Strips spaces and tabs at both ends; blanks inside a file name stay.
std::string TrimBlanks(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  // The last non-blank surely exists here, since the first one was found. For "  a b " the first
  // is at 2 and the last at 4, so 3 characters are kept: "a b".
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// The printer group both print dialogs start with.
void AddPrinter(zui::DLGDEF& t, DWORD flags) {
  // The "Print to file" box must stay last in this list, because the two flag tests below change
  // it through items.back().
  std::vector<zui::DLGITEMDEF> items = {
      zui::ChildItem("Button", grp4, "Printer", BS_GROUPBOX, 7, 4, 266, 62),
      zui::ChildItem("Static", stc6, "&Name:", SS_LEFT, 14, 18, 36, 8),
      zui::ChildItem("ComboBox", cmb4, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 52, 16, 150, 60),
      zui::ChildItem("Button", psh2, "P&roperties", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 208, 15, 58, 14),
      zui::ChildItem("Static", stc8, "Status:", SS_LEFT, 14, 33, 36, 8),
      zui::ChildItem("Static", stc12, "Ready", SS_LEFT, 52, 33, 150, 8),
      zui::ChildItem("Static", stc7, "Type:", SS_LEFT, 14, 43, 36, 8),
      zui::ChildItem("Static", stc11, "Writes PDF files", SS_LEFT, 52, 43, 150, 8),
      zui::ChildItem("Static", stc10, "&Where:", SS_LEFT, 14, 53, 36, 8),
      zui::ChildItem("Edit", edt4, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 52, 51, 150, 12),
      zui::ChildItem("Button", psh4, "&Browse...", BS_PUSHBUTTON | WS_TABSTOP, 208, 50, 58, 14),
      zui::ChildItem("Button", chx1, "Print to fi&le", BS_AUTOCHECKBOX | WS_TABSTOP, 208, 33, 60, 10),
  };
  if (flags & PD_HIDEPRINTTOFILE) items.back().style &= ~static_cast<DWORD>(WS_VISIBLE);
  if (flags & PD_DISABLEPRINTTOFILE) items.back().style |= WS_DISABLED;
  // Appended rather than assigned, so whatever the frame already holds is kept; Run adds the lower
  // half after this.
  t.items.insert(t.items.end(), items.begin(), items.end());
}

// One class serves both Print and Print Setup; setup_ decides which lower half is laid out, filled
// and read. Controls that exist in just one of the two must be touched under that flag.
class PrintWindow : public dlg::DialogObject<PrintWindow> {
  friend class dlg::DialogObject<PrintWindow>;

 public:
  // Keeps the pointer to the caller's structure, which has to outlive the window. Everything the
  // controls start with is worked out here, before there is a window.
  PrintWindow(PRINTDLGA* pd, std::string title) : pd_(pd), title_(std::move(title)) {
    setup_ = (pd->Flags & PD_PRINTSETUP) != 0;
    short copies;
    ReadDevMode(pd->hDevMode, &answer_.orientation, &answer_.paper, &copies);
    // The device mode's count is used when the caller asks for it and has a device mode; otherwise
    // nCopies counts, raised to at least 1. With nCopies 0 and no flag the dialog opens with 1
    // copy.
    answer_.copies =
        (pd->Flags & PD_USEDEVMODECOPIES) && pd->hDevMode ? static_cast<WORD>(copies) : std::max<WORD>(1, pd->nCopies);
    // A file named in the caller's device names goes before the one remembered by the process.
    output_ = dlg::DeviceOutput(pd->hDevNames);
    if (output_.empty()) output_ = LastOutput();
  }

  // Lays out the template and runs the dialog. The printer group goes in first, which also puts
  // its controls first in the tab order.
  PrintAnswer Run() {
    const DWORD flags = pd_->Flags;
    // Setup is the shorter dialog, 140 units against 162; its buttons stand at 120 and those of
    // Print at 142, so the heights and rows change together.
    zui::DLGDEF t = dlg::Frame(title_, 280, setup_ ? 140 : 162);
    AddPrinter(t, flags);
    if (setup_) {
      t.items.insert(
          t.items.end(),
          {
              zui::ChildItem("Button", grp2, "Paper", BS_GROUPBOX, 7, 70, 150, 44),
              zui::ChildItem("Static", stc2, "Si&ze:", SS_LEFT, 14, 86, 26, 8),
              zui::ChildItem("ComboBox", cmb2, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 42, 84, 108, 80),
              zui::ChildItem("Button", grp1, "Orientation", BS_GROUPBOX, 163, 70, 110, 44),
              zui::ChildItem("Button", rad1, "P&ortrait", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 170, 82, 80, 10),
              zui::ChildItem("Button", rad2, "L&andscape", BS_AUTORADIOBUTTON, 170, 96, 80, 10),
              zui::ChildItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 163, 120, 52, 14),
              zui::ChildItem("Button", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 221, 120, 52, 14),
          });
    } else {
      // The radio buttons rad1 to rad3 have to follow each other with WS_GROUP on the first: that
      // makes them one group for the arrow keys. The WS_GROUP on the first page edit ends that
      // group.
      t.items.insert(
          t.items.end(),
          {
              zui::ChildItem("Button", grp1, "Print range", BS_GROUPBOX, 7, 70, 130, 62),
              zui::ChildItem("Button", rad1, "&All", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 82, 100, 10),
              zui::ChildItem("Button", rad2, "Pa&ges", BS_AUTORADIOBUTTON, 14, 96, 34, 10),
              zui::ChildItem("Button", rad3, "&Selection", BS_AUTORADIOBUTTON, 14, 110, 100, 10),
              zui::ChildItem("Static", stc2, "&from:", SS_LEFT, 50, 97, 18, 8),
              zui::ChildItem("Edit", edt1, "", WS_BORDER | WS_TABSTOP | WS_GROUP | ES_NUMBER, 70, 95, 24, 12),
              zui::ChildItem("Static", stc3, "&to:", SS_LEFT, 98, 97, 12, 8),
              zui::ChildItem("Edit", edt2, "", WS_BORDER | WS_TABSTOP | ES_NUMBER, 110, 95, 24, 12),
              zui::ChildItem("Button", grp2, "Copies", BS_GROUPBOX, 143, 70, 130, 62),
              zui::ChildItem("Static", stc5, "Number of &copies:", SS_LEFT, 150, 84, 72, 8),
              zui::ChildItem("Edit", edt3, "", WS_BORDER | WS_TABSTOP | ES_NUMBER, 224, 82, 32, 12),
              zui::ChildItem("Button", chx2, "C&ollate", BS_AUTOCHECKBOX | WS_TABSTOP, 150, 100, 60, 10),
              zui::ChildItem("Button", pshHelp, "&Help", BS_PUSHBUTTON | WS_TABSTOP, 7, 142, 52, 14),
              zui::ChildItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 163, 142, 52, 14),
              zui::ChildItem("Button", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 221, 142, 52, 14),
          });
      // The Help button is laid out either way and loses its visible style when the caller did not
      // ask for it, so the template keeps one shape.
      for (zui::DLGITEMDEF& item : t.items)
        if (item.id == pshHelp && !(flags & PD_SHOWHELP)) item.style &= ~static_cast<DWORD>(WS_VISIBLE);
    }
    // HookedProc goes in as the dialog procedure, so messages pass through it on their way to the
    // object.
    return dlg::AnswerOf(this, t, pd_->hwndOwner, answer_, &HookedProc);
  }

 private:
  // The caller's hook, when its flag allows it: the setup hook for Print
  // Setup, the print hook for Print.
  LPPRINTHOOKPROC Hook() const {
    if (setup_) return (pd_->Flags & PD_ENABLESETUPHOOK) ? pd_->lpfnSetupHook : nullptr;
    return (pd_->Flags & PD_ENABLEPRINTHOOK) ? pd_->lpfnPrintHook : nullptr;
  }

  // The hook hears WM_INITDIALOG (with the PRINTDLGA) after the dialog's
  // own handling; every other message it hears first, and what it answers
  // non-zero the dialog leaves alone.  The focus stays where the dialog put
  // it unless the hook moved it (answering FALSE).
  static INT_PTR HookedProc(HWND d, UINT msg, WPARAM wParam, LPARAM lParam) {
    // WM_INITDIALOG carries the object in lParam; later messages find it in DWLP_USER. A message
    // that comes before WM_INITDIALOG finds null there, and then no hook is called.
    auto* self = reinterpret_cast<PrintWindow*>(msg == WM_INITDIALOG ? lParam : GetWindowLongPtrA(d, DWLP_USER));
    const LPPRINTHOOKPROC hook = self ? self->Hook() : nullptr;
    if (msg == WM_INITDIALOG) {
      const INT_PTR own = dlg::ObjectProc<PrintWindow>(d, msg, wParam, lParam);
      // The dialog's own handling may have closed the window, and the hook must not be given a
      // dead handle.
      if (!hook || !IsWindow(d)) return own;
      const UINT_PTR hooked = hook(d, msg, wParam, reinterpret_cast<LPARAM>(self->pd_));
      // TRUE asks the dialog manager to set the default focus, so it is returned when both sides
      // want that. One FALSE is enough to keep a focus that has already been set.
      return own && hooked ? TRUE : FALSE;
    }
    // The hook may also end the message here: a non-zero answer counts as handled, and the object
    // does not see the message.
    if (hook && hook(d, msg, wParam, lParam)) return TRUE;
    return dlg::ObjectProc<PrintWindow>(d, msg, wParam, lParam);
  }

  // The dialog's own help: "What's This?" help of the control that asked,
  // from the system's help file.
  INT_PTR Other(UINT msg, WPARAM, LPARAM lParam) {
    if (msg != WM_HELP || !lParam) return FALSE;
    // Pairs of a control id and its help topic, closed by a pair of zeros. A new pair goes before
    // the zeros, as the help call stops reading there.
    static const DWORD kTopics[] = {cmb4, 1001, psh2, 1002, edt4,     1003, psh4,    1004, chx1, 1005, cmb2, 1006,
                                    rad1, 1007, rad2, 1008, rad3,     1009, edt1,    1010, edt2, 1011, edt3, 1012,
                                    chx2, 1013, IDOK, 1014, IDCANCEL, 1015, pshHelp, 1016, 0,    0};
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    // The handle arrives in the wide form of HELPINFO and is narrowed to the 32-bit value that
    // HWND is built from. When it is null the dialog window stands in for the control.
    const HWND item(static_cast<std::uint32_t>(info->hItemHandle.v));
    WinHelpA(item ? item : hwnd, "windows.hlp", HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(kTopics));
    return TRUE;
  }

  // Runs once the controls exist and copies the starting state into them.
  INT_PTR Init() {
    const DWORD flags = pd_->Flags;
    // Filling the page edits raises EN_CHANGE just as typing does. Without this mark Command would
    // jump to "Pages" although the caller asked for all pages.
    quiet_ = true;
    SendDlgItemMessageA(hwnd, cmb4, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kPrinterName));
    SendDlgItemMessageA(hwnd, cmb4, CB_SETCURSEL, 0, 0);
    SetDlgItemTextA(hwnd, edt4, output_.c_str());
    CheckDlgButton(hwnd, chx1, (flags & PD_PRINTTOFILE) ? BST_CHECKED : BST_UNCHECKED);
    if (setup_) {
      for (const Paper& p : kPapers) SendDlgItemMessageA(hwnd, cmb2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name));
      SendDlgItemMessageA(hwnd, cmb2, CB_SETCURSEL, static_cast<WPARAM>(PaperIndex(answer_.paper)), 0);
      CheckRadioButton(hwnd, rad1, rad2, answer_.orientation == DMORIENT_LANDSCAPE ? rad2 : rad1);
    } else {
      // Page numbers win when a caller sets both range flags; with neither, "All" is chosen.
      CheckRadioButton(hwnd, rad1, rad3, (flags & PD_PAGENUMS) ? rad2 : (flags & PD_SELECTION) ? rad3 : rad1);
      // The labels and edits are greyed together with the radio button, so that typing a page
      // cannot choose a range that is not offered.
      if (flags & PD_NOPAGENUMS)
        for (int id : {rad2, stc2, edt1, stc3, edt2}) dlg::EnableItem(hwnd, id, false);
      if (flags & PD_NOSELECTION) dlg::EnableItem(hwnd, rad3, false);
      SetDlgItemInt(hwnd, edt1, pd_->nFromPage, FALSE);
      SetDlgItemInt(hwnd, edt2, pd_->nToPage, FALSE);
      SetDlgItemInt(hwnd, edt3, answer_.copies, FALSE);
      CheckDlgButton(hwnd, chx2, (flags & PD_COLLATE) ? BST_CHECKED : BST_UNCHECKED);
    }
    quiet_ = false;
    // The focus is placed by hand on OK, and FALSE tells the dialog manager to leave it there.
    // Returning TRUE would let it move the focus to its own default control.
    SetFocus(GetDlgItem(hwnd, IDOK));
    return FALSE;
  }

  // Answers TRUE for the commands it has dealt with. OK and the other buttons are left to the
  // default branch.
  INT_PTR Command(int id, int code) {
    switch (id) {
      case psh4:
        Browse();
        return TRUE;
      case edt1:
      case edt2:
        // Typing a page chooses the range.
        if (code == EN_CHANGE && !quiet_ && !setup_) CheckRadioButton(hwnd, rad1, rad3, rad2);
        return TRUE;
      default:
        return FALSE;
    }
  }

  // The file-name chooser for the PDF.
  void Browse() {
    // In and out buffer: the chooser starts from the typed name and writes its choice back here. A
    // typed name longer than 519 characters is cut by snprintf to fit with its terminator.
    char file[MAX_PATH * 2] = {};
    const std::string current = TrimBlanks(dlg::ItemText(hwnd, edt4));
    std::snprintf(file, sizeof file, "%s", current.c_str());
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwnd;
    // Pairs of label and pattern, each string ended by a zero and the list by an empty string; the
    // embedded zeros are part of the format.
    ofn.lpstrFilter = "PDF Files (*.pdf)\0*.pdf\0All Files (*.*)\0*.*\0\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = "Print to PDF File";
    ofn.lpstrDefExt = "pdf";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    // On cancel the edit keeps its text. Ok relies on this: it reads the edit again after Browse
    // to see whether there is a name now.
    if (GetSaveFileNameA(&ofn)) SetDlgItemTextA(hwnd, edt4, file);
    SetFocus(GetDlgItem(hwnd, edt4));
  }

  // Shows the warning and moves the focus to the control at fault. The result is a constant false
  // so that a check can return it directly.
  bool Complain(const std::string& text, int focus) {
    dlg::Ask(hwnd, text, title_, MB_OK | MB_ICONWARNING);
    if (HWND item = GetDlgItem(hwnd, focus)) {
      SetFocus(item);
      // Selects the whole text, so that the next typing replaces the refused value.
      SendMessageA(item, EM_SETSEL, 0, -1);
    }
    return false;
  }

  // Reads range, copies and collation into the answer. It returns false after a warning, and the
  // dialog then stays open; fields already stored are written anew at the next OK.
  bool ReadRange() {
    // Starts from zero at each OK, otherwise a choice from an earlier refused attempt would remain
    // set.
    answer_.flags = 0;
    if (IsDlgButtonChecked(hwnd, rad3) == BST_CHECKED) answer_.flags |= PD_SELECTION;
    if (IsDlgButtonChecked(hwnd, rad2) == BST_CHECKED) {
      answer_.flags |= PD_PAGENUMS;
      BOOL okFrom = FALSE, okTo = FALSE;
      const UINT from = GetDlgItemInt(hwnd, edt1, &okFrom, FALSE), to = GetDlgItemInt(hwnd, edt2, &okTo, FALSE);
      // The upper bound is raised to the lower one if the caller's limits are reversed: with 5 and
      // 0 the range is 5 to 5. With 1 and 10, pages 3 to 12 are refused at the "to" edit, since 12
      // is above 10.
      const UINT low = pd_->nMinPage, high = std::max(pd_->nMinPage, pd_->nMaxPage);
      const std::string range = "This value is not within the page range.\nEnter a number between " +
                                std::to_string(low) + " and " + std::to_string(high) + ".";
      // An empty edit leaves okFrom FALSE, so it is refused like a page outside the range.
      if (!okFrom || from < low || from > high) return Complain(range, edt1);
      if (!okTo || to < low || to > high) return Complain(range, edt2);
      if (from > to) return Complain("The 'from' page cannot be after the 'to' page.", edt1);
      // Both values lie within limits that are themselves WORDs, so the casts lose nothing.
      answer_.fromPage = static_cast<WORD>(from);
      answer_.toPage = static_cast<WORD>(to);
    }
    BOOL ok = FALSE;
    const UINT copies = GetDlgItemInt(hwnd, edt3, &ok, FALSE);
    // The upper limit also keeps the count within a WORD.
    if (!ok || copies < 1 || copies > 9999) return Complain("Enter a number of copies between 1 and 9999.", edt3);
    answer_.copies = static_cast<WORD>(copies);
    if (IsDlgButtonChecked(hwnd, chx2) == BST_CHECKED) answer_.flags |= PD_COLLATE;
    return true;
  }

  // Checks and stores everything, and ends the dialog only when all of it holds. Each early return
  // leaves the dialog open for another try.
  void Ok() {
    // This has to come first: ReadRange clears the answer's flags, and the print-to-file flag is
    // added further down.
    if (!setup_ && !ReadRange()) return;
    if (setup_) {
      answer_.flags = 0;
      // With no selection the paper found by the constructor stays.
      if (auto paper = dlg::Chosen(hwnd, cmb2, std::size(kPapers))) answer_.paper = kPapers[*paper].id;
      answer_.orientation = IsDlgButtonChecked(hwnd, rad2) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    }
    if (IsDlgButtonChecked(hwnd, chx1) == BST_CHECKED) answer_.flags |= PD_PRINTTOFILE;
    std::string output = TrimBlanks(dlg::ItemText(hwnd, edt4));
    // Printing needs a file for the PDF: without one the person is asked
    // (and cancelling that stays in the dialog).
    if (output.empty() && !setup_) {
      Browse();
      output = TrimBlanks(dlg::ItemText(hwnd, edt4));
      if (output.empty()) return;
    }
    if (!output.empty()) {
      // A bare name goes into the person's own folder.
      const std::string home = dlg::HomeFolder();
      // A name with a drive letter counts as full even without a backslash after the colon.
      // "report.pdf" is neither absolute nor has a drive, so it is put behind the home folder, if
      // there is one.
      const bool full = zw::IsAbsolutePath(output) || (output.size() >= 2 && output[1] == ':');
      output = zw::FullWindowsPath(full || home.empty() ? output : home + "\\" + output);
      const size_t slash = output.find_last_of('\\');
      // Refuses a path without a folder, one that ends in a backslash and so names no file, and
      // one whose folder is missing. The backslash is kept in the tested folder: "C:\a.pdf" is
      // looked up as "C:\", the root, and not as "C:".
      if (output.empty() || slash == std::string::npos || slash + 1 == output.size() ||
          !FolderExists(output.substr(0, slash + 1))) {
        Complain(TrimBlanks(dlg::ItemText(hwnd, edt4)) + "\nThe folder of this file does not exist.", edt4);
        return;
      }
      // Reached after the folder check, and in Print Setup as well, so a file named there is
      // offered by the next Print dialog if the caller gives none.
      KeepOutput(output);
    }
    // Empty here is possible in Print Setup alone, where a file need not be named.
    answer_.output = output;
    answer_.ok = true;
    EndDialog(hwnd, IDOK);
  }

  // Borrowed from the caller; also handed to the hook.
  PRINTDLGA* pd_;
  std::string title_;
  bool setup_ = false;
  // True while Init fills the controls, so that their change messages are not taken for typing.
  bool quiet_ = false;
  std::string output_;
  PrintAnswer answer_;
};

// ---- page setup ----

constexpr int kMarginIds[] = {edt4, edt5, edt6, edt7};  // left, top, right, bottom

// Turns hundredths of a millimeter or thousandths of an inch into text without trailing zeros:
// 2540 in metric gives "25.400" and then "25.4"; 1000 in inches gives "1.000" and then "1". The
// point stops the stripping, so 0 ends as "0" and not as an empty text.
std::string Number(LONG value, bool mm) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value / (mm ? 100.0 : 1000.0));
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// The reverse of Number: "25.4" in metric becomes 2540. The value is written on success alone.
bool ReadNumber(const std::string& text, bool mm, LONG* value) {
  const std::string t = TrimBlanks(text);
  if (t.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // Refuses trailing characters, negatives and values above 1000. The test is written as !(v >= 0)
  // so that a NaN, which strtod can return and which fails any comparison, is refused too.
  if (!end || *end || !(v >= 0) || v > 1000) return false;
  *value = static_cast<LONG>(std::lround(v * (mm ? 100.0 : 1000.0)));
  return true;
}

// Unlike the print window, this one keeps its answer up to date while the person works, because
// the sample page is drawn from it.
class PageSetupWindow : public dlg::DialogObject<PageSetupWindow> {
  friend class dlg::DialogObject<PageSetupWindow>;

 public:
  explicit PageSetupWindow(PAGESETUPDLGA* psd) : psd_(psd) {
    mm_ = (psd->Flags & PSD_INHUNDREDTHSOFMILLIMETERS) != 0;
    ReadDevMode(psd->hDevMode, &answer_.orientation, &answer_.paper, nullptr);
    // One inch in either unit: 25.4 mm is 2540 hundredths. It is the margin on all sides when the
    // caller passes none.
    const LONG inch = mm_ ? 2540 : 1000;
    answer_.margins = (psd->Flags & PSD_MARGINS) ? psd->rtMargin : RECT{inch, inch, inch, inch};
  }

  PageSetupAnswer Run() {
    zui::DLGDEF t = dlg::Frame("Page Setup", 240, 178);
    t.items = {
        zui::ChildItem(dlg::CanvasClass(), rct1, "", 0, 80, 6, 80, 62),
        zui::ChildItem("Button", grp2, "Paper", BS_GROUPBOX, 7, 72, 226, 32),
        zui::ChildItem("Static", stc2, "Si&ze:", SS_LEFT, 14, 86, 30, 8),
        zui::ChildItem("ComboBox", cmb2, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 48, 84, 178, 80),
        zui::ChildItem("Button", grp1, "Orientation", BS_GROUPBOX, 7, 108, 70, 44),
        zui::ChildItem("Button", rad1, "P&ortrait", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 120, 56, 10),
        zui::ChildItem("Button", rad2, "L&andscape", BS_AUTORADIOBUTTON, 14, 134, 56, 10),
        zui::ChildItem("Button", grp4, mm_ ? "Margins (millimeters)" : "Margins (inches)", BS_GROUPBOX, 83, 108, 150,
                       44),
        zui::ChildItem("Static", stc15, "&Left:", SS_LEFT, 89, 122, 26, 8),
        zui::ChildItem("Edit", edt4, "", WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, 116, 120, 36, 12),
        zui::ChildItem("Static", stc16, "&Right:", SS_LEFT, 158, 122, 32, 8),
        zui::ChildItem("Edit", edt6, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 192, 120, 34, 12),
        zui::ChildItem("Static", stc17, "&Top:", SS_LEFT, 89, 136, 26, 8),
        zui::ChildItem("Edit", edt5, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 116, 134, 36, 12),
        zui::ChildItem("Static", stc18, "&Bottom:", SS_LEFT, 158, 136, 32, 8),
        zui::ChildItem("Edit", edt7, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 192, 134, 34, 12),
        zui::ChildItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 127, 158, 50, 14),
        zui::ChildItem("Button", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 183, 158, 50, 14),
    };
    // No hook is involved here, so no dialog procedure is passed.
    return dlg::AnswerOf(this, t, psd_->hwndOwner, answer_);
  }

 private:
  void Init() {
    for (const Paper& p : kPapers) SendDlgItemMessageA(hwnd, cmb2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name));
    SendDlgItemMessageA(hwnd, cmb2, CB_SETCURSEL, static_cast<WPARAM>(PaperIndex(answer_.paper)), 0);
    CheckRadioButton(hwnd, rad1, rad2, answer_.orientation == DMORIENT_LANDSCAPE ? rad2 : rad1);
    // Copied before the edits are filled: the change messages sent meanwhile can rewrite the
    // answer's margins. The order has to match kMarginIds.
    const LONG values[] = {answer_.margins.left, answer_.margins.top, answer_.margins.right, answer_.margins.bottom};
    for (size_t i = 0; i < std::size(kMarginIds); ++i) {
      SetDlgItemTextA(hwnd, kMarginIds[i], Number(values[i], mm_).c_str());
      if (psd_->Flags & PSD_DISABLEMARGINS) dlg::EnableItem(hwnd, kMarginIds[i], false);
    }
  }

  INT_PTR Command(int id, int code) {
    switch (id) {
      case rad1:
      case rad2:
        // Stored at once, so that Redraw shows the page turned and Ok finds the choice in the
        // answer.
        answer_.orientation = IsDlgButtonChecked(hwnd, rad2) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        Redraw();
        return TRUE;
      case cmb2:
        if (code == CBN_SELCHANGE) {
          if (auto at = dlg::Chosen(hwnd, cmb2, std::size(kPapers))) answer_.paper = kPapers[*at].id;
          Redraw();
        }
        return TRUE;
      default:
        // Reached by the margin edits. Null for the bad edit means that a half-typed number is
        // passed over without a message.
        if (code == EN_CHANGE) {
          ReadMargins(&answer_.margins, nullptr);
          Redraw();
        }
        return FALSE;
    }
  }

  // Marks the sample for painting; the drawing itself follows in Draw, from the answer's values at
  // that time.
  void Redraw() {
    if (HWND page = GetDlgItem(hwnd, rct1)) InvalidateRect(page, nullptr, FALSE);
  }

  // The margins typed so far; bad: the first edit that holds no number.
  bool ReadMargins(RECT* m, int* bad) {
    // The four values are gathered here and stored together at the end. One unreadable edit thus
    // leaves the caller's rectangle as it was, and the sample keeps the last good margins.
    LONG v[4] = {m->left, m->top, m->right, m->bottom};
    for (size_t i = 0; i < std::size(kMarginIds); ++i) {
      if (!ReadNumber(dlg::ItemText(hwnd, kMarginIds[i]), mm_, &v[i])) {
        if (bad) *bad = kMarginIds[i];
        return false;
      }
    }
    *m = RECT{v[0], v[1], v[2], v[3]};
    return true;
  }

  // Draws the sample page: shadow, sheet, dotted margin frame and lines of text, scaled from paper
  // units to pixels.
  void Draw(const DRAWITEMSTRUCT& d) {
    HDC dc = d.hDC;
    const RECT area = d.rcItem;
    FillRect(dc, &area, GetSysColorBrush(COLOR_3DFACE));
    // The paper size is asked for in the same unit as the margins, so one scale fits both.
    const POINT paper = dlg::PaperSize(mm_ ? PSD_INHUNDREDTHSOFMILLIMETERS : 0, answer_.paper, answer_.orientation);
    // The smaller ratio wins, so the sheet fits both ways. For an area of 160 by 124 pixels and a
    // paper of 8500 by 11000, 152/8500 is 0.0179 and 116/11000 is 0.0105; the latter gives a sheet
    // about 89 pixels wide. The 8 pixels held back leave 4 on each side, room for the shadow's 3.
    const double scale = std::min((area.right - area.left - 8) / static_cast<double>(paper.x),
                                  (area.bottom - area.top - 8) / static_cast<double>(paper.y));
    const int w = static_cast<int>(paper.x * scale), h = static_cast<int>(paper.y * scale);
    const int x = area.left + (area.right - area.left - w) / 2, y = area.top + (area.bottom - area.top - h) / 2;
    RECT shadow{x + 3, y + 3, x + w + 3, y + h + 3};
    FillRect(dc, &shadow, GetSysColorBrush(COLOR_3DSHADOW));
    RECT page{x, y, x + w, y + h};
    FillRect(dc, &page, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &page, GetSysColorBrush(COLOR_WINDOWTEXT));
    const RECT& m = answer_.margins;
    RECT text{x + static_cast<int>(m.left * scale), y + static_cast<int>(m.top * scale),
              x + w - static_cast<int>(m.right * scale), y + h - static_cast<int>(m.bottom * scale)};
    // Margins that meet or cross are possible while typing; then there is no text area to draw.
    if (text.right <= text.left || text.bottom <= text.top) return;
    HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_3DSHADOW));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, text.left, text.top, nullptr);
    LineTo(dc, text.right, text.top);
    LineTo(dc, text.right, text.bottom);
    LineTo(dc, text.left, text.bottom);
    LineTo(dc, text.left, text.top);
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, old);
    DeleteObject(pen);
    // Lines of text.
    for (int ly = text.top + 3; ly + 1 < text.bottom; ly += 3) {
      RECT line{text.left + 2, ly, text.right - 2, ly + 1};
      if (line.right > line.left) FillRect(dc, &line, GetSysColorBrush(COLOR_3DSHADOW));
    }
  }

  // Checks the margins in a copy and stores them in the answer when they pass. Paper and
  // orientation are already there through Command.
  void Ok() {
    RECT m = answer_.margins;
    int bad = 0;
    // Disabled edits cannot be corrected, so their check is skipped and the starting margins go
    // back unchanged.
    if (!(psd_->Flags & PSD_DISABLEMARGINS)) {
      if (!ReadMargins(&m, &bad)) {
        dlg::Ask(hwnd, "The margin is not a number.", "Page Setup", MB_OK | MB_ICONWARNING);
        SetFocus(GetDlgItem(hwnd, bad));
        return;
      }
      const POINT paper = dlg::PaperSize(psd_->Flags, answer_.paper, answer_.orientation);
      // Some width and height must remain: on a paper 8500 wide, 4000 and 4500 add up to 8500 and
      // are refused. ReadNumber's limit keeps these sums far below overflow.
      if (m.left + m.right >= paper.x || m.top + m.bottom >= paper.y) {
        dlg::Ask(hwnd, "The margins overlap.\nEnter smaller margins.", "Page Setup", MB_OK | MB_ICONWARNING);
        SetFocus(GetDlgItem(hwnd, edt4));
        return;
      }
    }
    answer_.margins = m;
    answer_.ok = true;
    EndDialog(hwnd, IDOK);
  }

  PAGESETUPDLGA* psd_;
  bool mm_ = false;
  PageSetupAnswer answer_;
};

}  // namespace

}  // namespace zsh::printdlg

namespace zsh::dlg {

// The window object lives on this stack frame for the whole run, and the answer is returned by
// value.
PrintAnswer RunPrintWindow(PRINTDLGA* pd, const std::string& title) {
  printdlg::PrintWindow window(pd, title);
  return window.Run();
}

PageSetupAnswer RunPageSetupWindow(PAGESETUPDLGA* psd) {
  printdlg::PageSetupWindow window(psd);
  return window.Run();
}

}  // namespace zsh::dlg
