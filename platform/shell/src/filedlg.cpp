// The Open and Save As dialogs as windows: the folder combo, the list of
// folders and of the files the filter lets through, the name box, the type
// combo and the read-only box, with the caller's child dialog below them.
#include <algorithm>
#include <cstring>

#include "commdlg_internal.h"
#include "shell/dlgs.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/msgbox.h"
#include "ui/input.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/syscolor.h"
#include "win/clock.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "win/text.h"

namespace zsh::filedlg {

namespace {

// A row of the file list.
struct Entry {
  // The bare name without its folder; Join puts it behind the shown folder when a row is opened.
  std::string name;
  bool folder = false;
  // The ".." row carries this flag and folder together, so code that tells the two apart has to
  // test this one first.
  bool up = false;  // ".."
  ULONGLONG size = 0;
  FILETIME time{};
};

// Takes both "C:" and "C:\" as a root. A two-character path without a colon, or anything longer
// than three characters, is not one.
bool IsRoot(const std::string& folder) { return folder.size() <= 3 && folder.size() >= 2 && folder[1] == ':'; }

// Adds a backslash only where none stands, so "C:\" and "a" give "C:\a", not "C:\\a".
std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder + name;
  return folder + "\\" + name;
}

// Gives an empty string when there is nothing above, which Navigate ignores. A slash at index 2
// belongs to the drive root and is kept: "C:\Docs" gives "C:\", while "C:\a\b" has its last slash
// at 4 and gives "C:\a".
std::string Parent(const std::string& folder) {
  if (IsRoot(folder)) return {};
  size_t slash = folder.find_last_of("\\/");
  if (slash == std::string::npos) return {};
  return slash <= 2 ? folder.substr(0, 3) : folder.substr(0, slash);
}

bool IsFolder(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// True for folders as well as files; Ok sends a lone folder name to Navigate before it gets this
// far.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// "a.c" "b.c" -> a.c, b.c; anything else is one name.
std::vector<std::string> Names(const std::string& text) {
  // The result can be empty: a text of "" in quotes holds no name, and Ok then does nothing.
  // Without a leading quote the whole text is one name, so spaces in it need no quoting.
  std::vector<std::string> names;
  if (text.empty() || text[0] != '"') {
    names.push_back(text);
    return names;
  }
  // Each round takes what lies between two quotes and skips what lies outside them. For "a.c"
  // "b.c" the first pair is at 0 and 4, the search goes on at 5 and finds the next quote at 6.
  for (size_t at = 0; at < text.size();) {
    size_t open = text.find('"', at);
    if (open == std::string::npos) break;
    size_t close = text.find('"', open + 1);
    // A missing closing quote lets the last name run to the end of the text; the position then
    // passes the end and the loop stops.
    if (close == std::string::npos) close = text.size();
    std::string name = Trim(text.substr(open + 1, close - open - 1));
    if (!name.empty()) names.push_back(name);
    at = close + 1;
  }
  return names;
}

// The patterns of a filter: "*.c;*.h" -> *.c, *.h.
std::vector<std::string> Patterns(const std::string& filter) {
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    size_t end = filter.find(';', at);
    std::string p = Trim(filter.substr(at, end == std::string::npos ? std::string::npos : end - at));
    // Blank parts are dropped, so "*.c; ;*.h" gives two patterns.
    if (!p.empty()) out.push_back(p);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  // Callers can count on at least one pattern: an empty filter, or one of semicolons alone, lists
  // as "*.*".
  if (out.empty()) out.push_back("*.*");
  return out;
}

// Rounds up to whole kilobytes: 1 byte and 1024 bytes both show 1 KB, 1025 bytes show 2 KB, and an
// empty file shows 0 KB.
std::string SizeText(ULONGLONG size) { return std::to_string((size + 1023) / 1024) + " KB"; }

std::string TypeText(const Entry& e) {
  if (e.folder) return "File Folder";
  size_t dot = e.name.rfind('.');
  // A name without a dot, or with its only dot in front, has no extension to show. Otherwise the
  // last dot counts: "a.tar.gz" becomes "GZ File".
  if (dot == std::string::npos || dot == 0) return "File";
  std::string ext = e.name.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return ext + " File";
}

// Shows local time. A time that cannot be converted leaves the column blank.
std::string TimeText(const FILETIME& t) {
  FILETIME local;
  SYSTEMTIME st;
  if (!FileTimeToLocalFileTime(&t, &local) || !FileTimeToSystemTime(&local, &st)) return {};
  // Room for the widest case: five 16-bit fields of at most five digits, four separators and the
  // terminator make 30 bytes.
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
  return text;
}

// Stands in as the child's dialog procedure when the caller gives a template but no hook; FALSE
// leaves each message to the default dialog handling.
INT_PTR QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A name a Windows program can take: none of the characters its file names
// never hold, a colon only after a drive letter.
bool ValidName(const std::string& name) {
  for (size_t i = 0; i < name.size(); ++i) {
    // The unsigned cast matters: where char is signed, bytes from 0x80 up would be negative and
    // fail the test against 0x20, turning away names with accented letters.
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // "C:\a.txt" passes with its colon at index 1, "ab:c" does not. The wildcards * and ? are let
    // through on purpose of the flow in Ok, which treats a single name holding them as a pattern.
    if (c < 0x20 || c == '<' || c == '>' || c == '|' || c == '"' || (c == ':' && i != 1)) return false;
  }
  return true;
}

// In dialog units, like the positions in Template, where the list runs from 7 to 294.
constexpr short kWidth = 300;

class FileWindow : public dlg::DialogObject<FileWindow> {
  friend class dlg::DialogObject<FileWindow>;

 public:
  FileWindow(OPENFILENAMEA* ofn, bool save, std::string title) : ofn_(ofn), save_(save), title_(std::move(title)) {
    filters_ = dlg::Filters(ofn->lpstrFilter);
    // Filter indices count from 1 as in OPENFILENAME, so 0 is free to mean that there are no
    // filters. A caller's 0 or a number past the last filter falls back to the first one.
    filterIndex_ = filters_.empty() ? 0 : ofn->nFilterIndex;
    if (!filters_.empty() && (filterIndex_ == 0 || filterIndex_ > filters_.size())) filterIndex_ = 1;
    pattern_ = filterIndex_ ? filters_[filterIndex_ - 1].second : "*.*";
    defExt_ = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
  }

  // Builds the layout from the caller's flags alone, before any window exists. The controls use
  // the identifiers of the standard dialogs, so a caller's hook can address them by those.
  zui::DLGDEF Template() const {
    const bool readOnly = !(ofn_->Flags & OFN_HIDEREADONLY);
    const bool help = (ofn_->Flags & OFN_SHOWHELP) != 0;
    // The read-only box and the Help button share the bottom strip from 165 down; with neither
    // shown, the dialog ends below Cancel at 166.
    const short height = readOnly || help ? 184 : 166;
    zui::DLGDEF t = dlg::Frame(title_, kWidth, height);
    const DWORD list = LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_BORDER | WS_TABSTOP |
                       ((ofn_->Flags & OFN_ALLOWMULTISELECT) ? 0 : LVS_SINGLESEL);
    t.items = {
        zui::ChildItem("Static", stc4, save_ ? "Save &in:" : "Look &in:", SS_LEFT, 7, 8, 40, 8),
        zui::ChildItem("ComboBox", cmb2, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 50, 6, 196, 150),
        zui::ChildItem("Button", ctl1, "Up", BS_PUSHBUTTON | WS_TABSTOP, 252, 5, 42, 14),
        zui::ChildItem(WC_LISTVIEWA, lst1, "", list, 7, 24, 287, 100),
        zui::ChildItem("Static", stc3, "File &name:", SS_LEFT, 7, 132, 50, 8),
        zui::ChildItem("Edit", edt1, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 62, 130, 170, 12),
        zui::ChildItem("Static", stc2, save_ ? "Save as &type:" : "Files of &type:", SS_LEFT, 7, 150, 54, 8),
        zui::ChildItem("ComboBox", cmb1, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 62, 148, 170, 100),
        zui::ChildItem("Button", chx1, "Open as &read-only", BS_AUTOCHECKBOX | WS_TABSTOP, 62, 166, 100, 10),
        zui::ChildItem("Button", IDOK, save_ ? "&Save" : "&Open", BS_DEFPUSHBUTTON | WS_TABSTOP, 240, 129, 54, 14),
        zui::ChildItem("Button", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 240, 147, 54, 14),
        zui::ChildItem("Button", pshHelp, "&Help", BS_PUSHBUTTON | WS_TABSTOP, 240, 165, 54, 14),
    };
    // The indices 8 and 11 are the positions of chx1 and pshHelp in the list above, so adding or
    // moving an item means changing them too. The controls are hidden rather than left out, which
    // keeps them there for calls that look them up by identifier.
    if (!readOnly) t.items[8].style &= ~static_cast<DWORD>(WS_VISIBLE);
    if (!help) t.items[11].style &= ~static_cast<DWORD>(WS_VISIBLE);
    return t;
  }

  BOOL Run() {
    const zui::DLGDEF t = Template();
    const INT_PTR r = dlg::RunModal(t, ofn_->hwndOwner, &dlg::ObjectProc<FileWindow>, this);
    // Both must hold: result_ is set only once the answer has been written and the child has not
    // objected to it.
    return r == IDOK && result_;
  }

 private:
  // Fills the controls in a fixed order: folder and pattern are settled first, then the lists are
  // built from them, then the child is created, and last the child is told that all is ready.
  INT_PTR Init() {
    // The folder shown first: the one the initial name gives, else the
    // initial folder, else the current one.
    std::string start = ofn_->lpstrFile ? std::string(ofn_->lpstrFile, strnlen(ofn_->lpstrFile, ofn_->nMaxFile)) : "";
    std::string folder;
    size_t slash = start.find_last_of("\\/");
    if (slash != std::string::npos) {
      // The name is cut from its folder even if that folder does not exist. With "C:\Docs\a.txt"
      // and no Docs folder, "a.txt" stays in the name box and the search for a folder goes on
      // below.
      std::string named = zw::FullWindowsPath(start.substr(0, slash + 1));
      if (IsFolder(named)) folder = named;
      start = start.substr(slash + 1);
    }
    if (folder.empty() && ofn_->lpstrInitialDir && *ofn_->lpstrInitialDir) {
      std::string initial = zw::FullWindowsPath(ofn_->lpstrInitialDir);
      if (IsFolder(initial)) folder = initial;
    }
    if (folder.empty()) {
      // The current folder when it holds files of the filter, else the
      // person's own folder.
      char current[MAX_PATH * 2] = {};
      GetCurrentDirectoryA(sizeof current, current);
      folder = zw::FullWindowsPath(current);
      const std::string own = dlg::HomeFolder();
      if (!HoldsMatches(folder) && !own.empty() && IsFolder(own)) folder = own;
    }
    if (HasWildcard(start)) {
      // An initial name such as "*.txt" is a pattern for the list, not a file to suggest, so the
      // name box starts empty.
      pattern_ = start;
      start.clear();
    }
    SetDlgItemTextA(hwnd, edt1, start.c_str());
    CheckDlgButton(hwnd, chx1, (ofn_->Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
    HWND types = GetDlgItem(hwnd, cmb1);
    for (const auto& f : filters_) SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.first.c_str()));
    if (filterIndex_) SendMessageA(types, CB_SETCURSEL, filterIndex_ - 1, 0);
    HWND list = GetDlgItem(hwnd, lst1);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    dlg::AddColumn(list, 0, "Name", 156);
    dlg::AddColumn(list, 1, "Size", 60, LVCFMT_RIGHT);
    dlg::AddColumn(list, 2, "Type", 72);
    dlg::AddColumn(list, 3, "Modified", 118);
    // Set directly instead of through Navigate, which would send CDN_FOLDERCHANGE before the child
    // exists; that notice follows at the end, after CDN_INITDONE.
    folder_ = folder;
    Refresh();
    if (!MakeChild()) {
      SetCommonDialogError(CDERR_FINDRESFAILURE);
      // A result other than IDOK makes Run return FALSE; the error code set above tells this from
      // a cancel.
      EndDialog(hwnd, -1);
      return FALSE;
    }
    HWND name = GetDlgItem(hwnd, edt1);
    SetFocus(name);
    // Selects the whole suggested name, so that typing replaces it.
    SendMessageA(name, EM_SETSEL, 0, -1);
    Notice(CDN_INITDONE);
    Notice(CDN_FOLDERCHANGE);
    return FALSE;
  }

  // The caller's child dialog (its template, or an empty one for a hook
  // alone) below the standard controls; the frame grows to hold it.
  bool MakeChild() {
    const bool hooked = (ofn_->Flags & OFN_ENABLEHOOK) && ofn_->lpfnHook;
    const bool templated = (ofn_->Flags & OFN_ENABLETEMPLATE) && ofn_->lpTemplateName;
    // Having no child to make counts as success; the notices then have nobody to go to.
    if (!hooked && !templated) return true;
    zui::DLGDEF def;
    if (templated) {
      const zui::DialogTemplateLoader loader = zui::GetDialogTemplateLoader();
      const zui::DLGDEF* found = loader ? loader(ofn_->hInstance, ofn_->lpTemplateName) : nullptr;
      if (!found) return false;
      // Copied because the loader hands out a const template, and the style, position and caption
      // are changed below.
      def = *found;
    }
    // A template written as a window of its own is turned into a borderless part of this dialog.
    // Dropping WS_VISIBLE keeps it off the screen until it has been placed. DS_CONTROL, with
    // WS_EX_CONTROLPARENT below, lets the Tab key move into and out of its controls.
    def.style = (def.style & ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER |
                                                 WS_VISIBLE | WS_THICKFRAME)) |
                WS_CHILD | DS_CONTROL;
    def.exStyle |= WS_EX_CONTROLPARENT;
    def.x = def.y = 0;
    def.caption.clear();
    DLGPROC proc = hooked ? reinterpret_cast<DLGPROC>(ofn_->lpfnHook) : &QuietProc;
    // The caller's structure is the init parameter, so a hook finds it in lParam of WM_INITDIALOG.
    child_ = CreateDialogIndirectParamA(ofn_->hInstance, &def, hwnd, proc, reinterpret_cast<LPARAM>(ofn_));
    // Failing to create the child is an error only when the caller supplied a template; with a
    // hook alone the dialog goes on without it.
    if (!child_) return !templated;
    // As wide as the dialog, so that its controls may line up with the
    // dialog's own.
    RECT client, inner;
    GetClientRect(hwnd, &client);
    GetWindowRect(child_, &inner);
    const int cw = inner.right - inner.left, ch = inner.bottom - inner.top;
    // The old client bottom becomes the child's top edge, so it lies under the standard controls
    // once the frame has grown.
    SetWindowPos(child_, HWND(), 0, client.bottom, std::max<int>(cw, client.right), ch, SWP_NOZORDER | SWP_NOACTIVATE);
    if (ch > 0 || cw > client.right) {
      // The client size needed, which AdjustWindowRectEx turns into a window size by adding border
      // and caption.
      RECT frame, wanted{0, 0, std::max<LONG>(client.right, cw), client.bottom + ch};
      GetWindowRect(hwnd, &frame);
      AdjustWindowRectEx(&wanted, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
      const int w = wanted.right - wanted.left, h = wanted.bottom - wanted.top;
      // Kept centred where it was.
      const int x = frame.left - (w - (frame.right - frame.left)) / 2;
      // Half of the growth goes above the old position, but the top never leaves the screen: a
      // frame at 20 that grows by 100 would move to -30 and is put at 0.
      const int y = std::max(0, static_cast<int>(frame.top) - (h - (frame.bottom - frame.top)) / 2);
      SetWindowPos(hwnd, HWND(), x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(child_, SW_SHOWNA);
    return true;
  }

  // Returns the child's answer; without a child it is 0, which Ok reads as consent.
  LONG_PTR Notice(UINT code) { return child_ ? dlg::SendFileNotice(child_, hwnd, ofn_, code) : 0; }

  INT_PTR Command(int id, int code) {
    switch (id) {
      case ctl1:
        if (!IsRoot(folder_)) Navigate(Parent(folder_));
        return TRUE;
      case pshHelp:
        Notice(CDN_HELP);
        return TRUE;
      case cmb2:
        if (code == CBN_SELCHANGE) {
          if (auto at = dlg::Chosen(hwnd, cmb2, lookIn_.size())) Navigate(lookIn_[*at]);
        }
        return TRUE;
      case cmb1:
        if (code == CBN_SELCHANGE) {
          if (auto at = dlg::Chosen(hwnd, cmb1, filters_.size())) {
            filterIndex_ = static_cast<DWORD>(*at) + 1;
            pattern_ = filters_[*at].second;
            // The caller's structure and the list are brought up to date before the notice, so the
            // child sees the new type when it is told of it.
            ofn_->nFilterIndex = filterIndex_;
            FillList();
            Notice(CDN_TYPECHANGE);
          }
        }
        return TRUE;
      default:
        return FALSE;
    }
  }

  INT_PTR Notify(const NMHDR* nm) {
    if (!nm || nm->idFrom != static_cast<UINT_PTR>(lst1)) return FALSE;
    if (nm->code == NM_DBLCLK) {
      const int row = reinterpret_cast<const NMITEMACTIVATE*>(nm)->iItem;
      // A double click on the empty part of the list reports row -1.
      if (row >= 0) Activate(row);
      return TRUE;
    }
    if (nm->code == LVN_ITEMCHANGED && !filling_) {
      const auto* lv = reinterpret_cast<const NMLISTVIEW*>(nm);
      // The exclusive or picks out a change of the selected bit, so a move of the focus alone does
      // not touch the name box.
      if ((lv->uChanged & LVIF_STATE) && ((lv->uNewState ^ lv->uOldState) & LVIS_SELECTED)) SelectionChanged();
      return TRUE;
    }
    return FALSE;
  }

  // A row's data is an index into entries_, stored by FillList. The result is null for a row
  // without a valid index, and it points into entries_, so it must not be used after the list is
  // filled again.
  const Entry* EntryOf(int row) const {
    const LPARAM at = dlg::RowData(GetDlgItem(hwnd, lst1), row);
    return at >= 0 && static_cast<size_t>(at) < entries_.size() ? &entries_[static_cast<size_t>(at)] : nullptr;
  }

  void Activate(int row) {
    const Entry* e = EntryOf(row);
    if (!e) return;
    // Tested before the folder flag, which the ".." row also has; otherwise ".." would be joined
    // to the path instead of leading up.
    if (e->up) {
      Navigate(Parent(folder_));
    } else if (e->folder) {
      // Join makes a new string, so the path outlives the entry, which Navigate's refill destroys.
      Navigate(Join(folder_, e->name));
    } else {
      SetDlgItemTextA(hwnd, edt1, e->name.c_str());
      Ok();
    }
  }

  // The selected files' names go into the name box.
  void SelectionChanged() {
    std::vector<std::string> names;
    for (int row : dlg::SelectedRows(GetDlgItem(hwnd, lst1)))
      if (const Entry* e = EntryOf(row); e && !e->folder) names.push_back(e->name);
    // One name goes in plain; several are quoted and parted by spaces, the form Names splits
    // again. With only folders selected the typed text stays, though the notice is still sent.
    if (names.size() == 1) {
      SetDlgItemTextA(hwnd, edt1, names[0].c_str());
    } else if (names.size() > 1) {
      std::string text;
      for (const std::string& n : names) text += (text.empty() ? "\"" : " \"") + n + "\"";
      SetDlgItemTextA(hwnd, edt1, text.c_str());
    }
    Notice(CDN_SELCHANGE);
  }

  void Navigate(const std::string& folder) {
    if (folder.empty()) return;
    if (!IsFolder(folder)) {
      dlg::Ask(hwnd, folder + "\nThis folder cannot be opened.", title_, MB_OK | MB_ICONWARNING);
      return;
    }
    // Copied before Refresh: the argument may be an element of lookIn_, which Refresh clears.
    folder_ = folder;
    Refresh();
    Notice(CDN_FOLDERCHANGE);
  }

  // The entries of a folder the list shows (folders and the files the
  // pattern lets through, dot names hidden), in the file system's order.
  std::vector<Entry> Listed(const std::string& folder) const {
    const std::vector<std::string> patterns = Patterns(pattern_);
    std::vector<Entry> out;
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(Join(folder, "*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return out;
    do {
      Entry e;
      e.name = fd.cFileName;
      // This also drops the "." and ".." of the file system; FillList adds its own ".." row. In
      // this loop continue goes on to FindNextFileA, so no entry is looked at twice.
      if (e.name.empty() || e.name[0] == '.') continue;
      e.folder = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      // The size comes in two 32-bit halves: a high half of 1 and a low half of 0 mean 4294967296
      // bytes. Widening before the shift keeps the high half.
      e.size = (static_cast<ULONGLONG>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
      e.time = fd.ftLastWriteTime;
      // Folders pass whatever the pattern, so that one can still move through them.
      if (e.folder || std::any_of(patterns.begin(), patterns.end(),
                                  [&](const std::string& p) { return zw::MatchFilePattern(p, e.name); }))
        out.push_back(e);
    } while (FindNextFileA(find, &fd));
    FindClose(find);
    return out;
  }

  // Whether a folder holds a file the list would show.
  bool HoldsMatches(const std::string& folder) const {
    for (const Entry& e : Listed(folder))
      if (!e.folder) return true;
    return false;
  }

  void Refresh() {
    FillLookIn();
    FillList();
  }

  // The mapped drives, with the folders down to the current one under its
  // own (each by its full path: the combo box draws no icons to show depth).
  void FillLookIn() {
    HWND combo = GetDlgItem(hwnd, cmb2);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    lookIn_.clear();
    int current = -1;
    // Clearing bit 0x20 makes the letter a capital, 'c' to 'C', to match the loop's letters. 0
    // matches no drive.
    const char own = folder_.size() >= 2 && folder_[1] == ':' ? static_cast<char>(folder_[0] & ~0x20) : 0;
    for (char d = 'A'; d <= 'Z'; ++d) {
      if (zw::DriveRoot(d).empty()) continue;
      std::string root = std::string(1, d) + ":\\";
      lookIn_.push_back(root);
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(root.c_str()));
      if (d != own) continue;
      current = static_cast<int>(lookIn_.size()) - 1;
      std::string path = root;
      size_t at = 3;
      // For "C:\Docs\Work" the combo gets "C:\", "C:\Docs" and "C:\Docs\Work", and the last one is
      // selected. Doubled or trailing separators give empty parts, which are skipped.
      while (at < folder_.size()) {
        size_t end = folder_.find_first_of("\\/", at);
        if (end == std::string::npos) end = folder_.size();
        const std::string part = folder_.substr(at, end - at);
        at = end + 1;
        if (part.empty()) continue;
        path = Join(path, part);
        // lookIn_ and the combo must grow in step, since Command uses the chosen row as an index
        // into lookIn_.
        lookIn_.push_back(path);
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path.c_str()));
        current = static_cast<int>(lookIn_.size()) - 1;
      }
    }
    // Stays -1, which clears the selection, if the folder's drive is not among the mapped ones.
    // Selecting by message sends no CBN_SELCHANGE, so this does not lead back into Navigate.
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(current), 0);
    dlg::EnableItem(hwnd, ctl1, !IsRoot(folder_));
  }

  void FillList() {
    entries_.clear();
    if (!IsRoot(folder_)) {
      Entry up;
      up.name = "..";
      up.folder = up.up = true;
      entries_.push_back(up);
    }
    std::vector<Entry> files;
    // Folders join ".." in entries_ and files wait in their own list, so folders come first while
    // each group keeps its order.
    for (Entry& e : Listed(folder_)) (e.folder ? entries_ : files).push_back(std::move(e));
    entries_.insert(entries_.end(), files.begin(), files.end());
    HWND list = GetDlgItem(hwnd, lst1);
    // Makes Notify ignore item changes while rows are replaced; they would otherwise overwrite the
    // typed name and send CDN_SELCHANGE.
    filling_ = true;
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    for (size_t i = 0; i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      if (e.up)
        dlg::AddRow(list, {e.name}, static_cast<LPARAM>(i));
      else
        dlg::AddRow(list, {e.name, e.folder ? "" : SizeText(e.size), TypeText(e), TimeText(e.time)},
                    static_cast<LPARAM>(i));
    }
    filling_ = false;
  }

  // A typed name as a full path: relative names start in the shown folder.
  std::string Resolve(const std::string& name) const {
    // The name must not be empty, as its first character is read below; Names drops empty quoted
    // names and Ok stops on empty text.
    if (name.size() >= 2 && name[1] == ':') return zw::FullWindowsPath(name);
    // A leading backslash means the root of the shown drive: "\temp\a.txt" with "D:\work" shown
    // becomes "D:\temp\a.txt".
    if (name[0] == '\\') return zw::FullWindowsPath(folder_.substr(0, 2) + name);
    if (zw::IsAbsolutePath(name)) return zw::FullWindowsPath(name);
    return zw::FullWindowsPath(Join(folder_, name));
  }

  // Works from the text in the name box, not from the list's selection. It either changes what is
  // shown and stays open, or checks each name and ends the dialog.
  void Ok() {
    HWND list = GetDlgItem(hwnd, lst1);
    const std::vector<int> rows = dlg::SelectedRows(list);
    if (GetFocus() == list && rows.size() == 1) {
      // Enter on a folder in the list opens it.
      const Entry* e = EntryOf(rows[0]);
      if (e && e->folder) {
        Activate(rows[0]);
        return;
      }
    }
    const std::string text = Trim(dlg::ItemText(hwnd, edt1));
    if (text.empty()) return;
    std::vector<std::string> names = Names(text);
    if (names.empty()) return;
    // Without multiple selection only the first of several quoted names counts.
    if (names.size() > 1 && !(ofn_->Flags & OFN_ALLOWMULTISELECT)) names.resize(1);
    // All names are checked before any is acted on, so one bad name stops the whole answer.
    for (const std::string& name : names) {
      if (!ValidName(name) || Resolve(name).empty()) {
        dlg::Ask(hwnd, name + "\nThe file name is not valid.", title_, MB_OK | MB_ICONWARNING);
        return;
      }
    }
    if (names.size() == 1) {
      const std::string& name = names[0];
      if (HasWildcard(name)) {
        // A pattern changes what the list shows; its folder part goes there.
        const size_t slash = name.find_last_of("\\/");
        if (slash != std::string::npos) {
          const std::string where = Resolve(name.substr(0, slash + 1));
          if (!IsFolder(where)) {
            PathMissing(name);
            return;
          }
          // Navigate is not used here because it would fill the list with the old pattern first.
          folder_ = where;
          FillLookIn();
          Notice(CDN_FOLDERCHANGE);
        }
        // "src\*.c" has its slash at 3: "src\" becomes the folder and "*.c" the pattern.
        pattern_ = name.substr(slash == std::string::npos ? 0 : slash + 1);
        FillList();
        SetDlgItemTextA(hwnd, edt1, pattern_.c_str());
        return;
      }
      const std::string path = Resolve(name);
      if (IsFolder(path)) {
        Navigate(path);
        SetDlgItemTextA(hwnd, edt1, "");
        return;
      }
      // A trailing separator asks for a folder, and the test above has shown that there is none.
      if (name.back() == '\\' || name.back() == '/') {
        PathMissing(name);
        return;
      }
    }
    std::vector<std::string> paths;
    for (const std::string& name : names) {
      std::string path = Resolve(name);
      const std::string extended = dlg::WithDefaultExt(path, defExt_);
      // Open takes the name as typed when only that exists.
      if (save_ || Exists(extended) || !Exists(path)) path = extended;
      if (!Check(name, path)) return;
      paths.push_back(path);
    }
    FileDialogAnswer a;
    a.files = paths;
    a.filterIndex = filterIndex_;
    a.readOnly = IsDlgButtonChecked(hwnd, chx1) == BST_CHECKED;
    if (!dlg::FillFileAnswer(ofn_, a, defExt_)) {
      // The caller's buffer cannot hold the names: the dialog fails.
      EndDialog(hwnd, IDCANCEL);
      return;
    }
    // The answer is already in the caller's structure, so the child can look at it; a nonzero
    // reply keeps the dialog open.
    if (Notice(CDN_FILEOK) != 0) return;
    result_ = TRUE;
    EndDialog(hwnd, IDOK);
  }

  void PathMissing(const std::string& name) {
    dlg::Ask(hwnd, name + "\nPath does not exist.\nCheck the path and try again.", title_, MB_OK | MB_ICONWARNING);
  }

  // The questions a chosen name raises; false keeps the dialog open.
  bool Check(const std::string& name, const std::string& path) {
    const DWORD flags = ofn_->Flags;
    // Keeps the trailing backslash, so "C:\a.txt" is checked against the root "C:\" and not
    // against "C:".
    const std::string folder = path.substr(0, path.find_last_of('\\') + 1);
    if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsFolder(folder)) {
      PathMissing(folder);
      return false;
    }
    const bool exists = Exists(path);
    // Only Open insists on an existing file; a Save with the same flag just needs the folder.
    if (!exists && !save_ && (flags & OFN_FILEMUSTEXIST)) {
      dlg::Ask(hwnd, name + "\nFile not found.\nCheck the file name and try again.", title_, MB_OK | MB_ICONWARNING);
      return false;
    }
    if (!exists && (flags & OFN_CREATEPROMPT) &&
        dlg::Ask(hwnd, path + "\nThis file does not exist.\nDo you want to create it?", title_,
                 MB_YESNO | MB_ICONQUESTION) != IDYES)
      return false;
    if (exists && save_ && (flags & OFN_OVERWRITEPROMPT) &&
        dlg::Ask(hwnd, path + " already exists.\nDo you want to replace it?", title_, MB_YESNO | MB_ICONWARNING) !=
            IDYES)
      return false;
    return true;
  }

  // The caller's structure, not owned; it is read for as long as the dialog runs and receives the
  // answer.
  OPENFILENAMEA* ofn_;
  bool save_;
  std::string title_;
  std::vector<std::pair<std::string, std::string>> filters_;
  DWORD filterIndex_ = 0;
  std::string pattern_;
  std::string defExt_;
  std::string folder_;
  // What the list shows, in row order; FillList replaces it whole.
  std::vector<Entry> entries_;
  std::vector<std::string> lookIn_;
  HWND child_;
  bool filling_ = false;
  BOOL result_ = FALSE;
};

}  // namespace

}  // namespace zsh::filedlg

namespace zsh::dlg {

BOOL RunFileWindow(OPENFILENAMEA* ofn, bool save, const std::string& title) {
  // The object can live on the stack because Run returns only when the modal dialog has ended.
  filedlg::FileWindow window(ofn, save, title);
  return window.Run();
}

}  // namespace zsh::dlg
