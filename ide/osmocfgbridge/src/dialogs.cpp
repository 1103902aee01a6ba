#include "dialogs.h"

#include "addin/addin.h"
#include "bridge.h"
#include "configstep.h"
#include "com/objbase.h"
#include "mfc/resscope.h"
#include "mfc/waitcursor.h"
#include "openfile.h"
#include "settings.h"
#include "res/res.h"
#include "shell/commdlg.h"
#include "ui/msgbox.h"
#include "win/filesys.h"

namespace osmocfg {

namespace {

constexpr int kCheckWidth = 12;
constexpr DWORD kRowEditStyle = 0x50000180;

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void Warn(UINT text) {
  MessageBoxA(zui::QuestionOwner(), zaddin::LoadAddinString(text).c_str(), zaddin::LoadAddinString(7946).c_str(),
              MB_ICONEXCLAMATION);
}

bool Modifiers() {
  return (GetKeyState(VK_MENU) & 0x8000) || (GetKeyState(VK_SHIFT) & 0x8000) || (GetKeyState(VK_CONTROL) & 0x8000);
}

int CALLBACK PreselectFolder(HWND wnd, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED && data) SendMessageA(wnd, BFFM_SETSELECTIONA, TRUE, data);
  return 0;
}

}  // namespace

// ---- CListCtrlEdit

LRESULT CListCtrlEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS: {
      ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED);
      list_.SelectRow(row_);
      break;
    }
    case WM_KILLFOCUS:
      ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
      SetSel(0, 0);
      break;
    case WM_KEYDOWN:
      if (list_.EditKey(row_, static_cast<UINT>(wParam))) return 0;
      break;
    default:
      break;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

// ---- CCheckListCtrl

void CCheckListCtrl::Setup(CWnd* dialog, const std::string& checkTitle, const std::string& commandTitle) {
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  images_.Create(7916, kCheckWidth, 0, RGB(255, 0, 255));
  SetImageList(&images_, LVSIL_SMALL);
  CRect client;
  GetClientRect(&client);
  InsertColumn(0, checkTitle.c_str(), LVCFMT_LEFT, 100);
  InsertColumn(1, commandTitle.c_str(), LVCFMT_LEFT, std::max(client.Width() - 100, 20));
  for (int row = 0; row < kRowCount; ++row) {
    InsertItem(LVIF_TEXT | LVIF_IMAGE, row, "", 0, 0, 0, 0);
    auto edit = std::make_unique<CListCtrlEdit>(*this, row);
    edit->Create(kRowEditStyle, CRect(0, 0, 0, 0), this, kRowEdit);
    edit->SetFont(dialog->GetFont(), FALSE);
    edits_.push_back(std::move(edit));
  }
  // The rest of the client area once the rows have their scroll bar.
  GetClientRect(&client);
  SetColumnWidth(1, std::max(client.Width() - 100, 20));
  PlaceEdits();
}

bool CCheckListCtrl::IsChecked(int row) const {
  LVITEM item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  return GetItem(&item) && item.iImage == 1;
}

void CCheckListCtrl::SetChecked(int row, bool checked) {
  SetItem(row, 0, LVIF_IMAGE, nullptr, checked ? 1 : 0, 0, 0, 0);
}

std::string CCheckListCtrl::RowText(int row) const {
  CString text;
  Edit(row)->GetWindowText(text);
  return static_cast<const char*>(text);
}

void CCheckListCtrl::SetRowText(int row, const std::string& text) {
  Edit(row)->SetWindowText(text.c_str());
  SetItemText(row, 1, text.c_str());
}

int CCheckListCtrl::Selected() const { return GetNextItem(-1, LVNI_SELECTED); }

void CCheckListCtrl::SelectRow(int row) {
  for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
    if (i != row) SetItemState(i, 0, LVIS_SELECTED);
  if (row >= 0) SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CCheckListCtrl::ClearRow(int row) {
  if (row < 0 || row >= Rows()) return;
  SetChecked(row, false);
  SetRowText(row, "");
}

void CCheckListCtrl::MoveRow(int row, int by) {
  const int other = row + by;
  if (row < 0 || other < 0 || other >= Rows()) return;
  const bool check = IsChecked(row);
  const std::string text = RowText(row);
  SetChecked(row, IsChecked(other));
  SetRowText(row, RowText(other));
  SetChecked(other, check);
  SetRowText(other, text);
  SelectRow(other);
  EnsureVisible(other, FALSE);
  PlaceEdits();
}

void CCheckListCtrl::ClickCheck(int row) {
  const bool was = IsChecked(row);
  if (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) {
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) SetChecked(i, !was);
  } else {
    SetChecked(row, !was);
  }
  SelectRow(row);
}

void CCheckListCtrl::FocusEdit(int row, int caret) {
  if (row < 0 || row >= Rows()) return;
  EnsureVisible(row, FALSE);
  PlaceEdits();
  CListCtrlEdit* edit = Edit(row);
  edit->SetFocus();
  const int length = edit->GetWindowTextLength();
  const int at = std::min(caret, length);
  edit->SetSel(at, at);
}

bool CCheckListCtrl::IsRowEdit(HWND wnd) const {
  for (const auto& edit : edits_)
    if (edit->GetSafeHwnd() == wnd) return true;
  return false;
}

void CCheckListCtrl::PlaceEdits() {
  CRect client;
  GetClientRect(&client);
  const int top = GetTopIndex();
  for (int row = 0; row < Rows(); ++row) {
    CRect cell;
    CListCtrlEdit* edit = Edit(row);
    if (row >= top && GetSubItemRect(row, 1, LVIR_BOUNDS, cell) && cell.top < client.bottom)
      edit->MoveWindow(cell.left, cell.top, cell.Width(), cell.Height(), TRUE);
    else
      edit->MoveWindow(0, 0, 0, 0, FALSE);
  }
  Invalidate();
}

bool CCheckListCtrl::EditKey(int row, UINT key) {
  if (Modifiers()) return false;
  int start = 0, end = 0;
  Edit(row)->GetSel(start, end);
  switch (key) {
    case VK_RETURN:
    case VK_DOWN:
      FocusEdit(row + 1, end);
      return true;
    case VK_UP:
      FocusEdit(row - 1, end);
      return true;
    case VK_LEFT:
      if (start != 0 || end != 0) return false;
      SetFocus();
      return true;
    default:
      return false;
  }
}

LRESULT CCheckListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      LVHITTESTINFO hit{};
      hit.pt = CPoint(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
      const int row = HitTest(&hit);
      if (row < 0) {
        SelectRow(-1);
        SetFocus();
        return 0;
      }
      if (hit.pt.x < kCheckWidth) {
        ClickCheck(row);
        SetFocus();
        return 0;
      }
      break;
    }
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && Selected() >= 0) {
        SetChecked(Selected(), !IsChecked(Selected()));
        return 0;
      }
      if (wParam == VK_RIGHT && Selected() >= 0) {
        FocusEdit(Selected(), 0);
        return 0;
      }
      break;
    default:
      break;
  }
  const LRESULT result = CListCtrl::WindowProc(message, wParam, lParam);
  if (message == WM_VSCROLL || message == WM_MOUSEWHEEL || message == WM_TIMER || message == WM_SIZE ||
      (message == WM_KEYUP && (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_NEXT || wParam == VK_PRIOR)))
    PlaceEdits();
  return result;
}

// ---- CDlgSetOsmoCfgEditor

INT_PTR CDlgSetOsmoCfgEditor::DoModal() {
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  return CDialog::DoModal();
}

BOOL CDlgSetOsmoCfgEditor::OnInitDialog() {
  CDialog::OnInitDialog();
  CheckDlgButton(kEditorCheck, EditByOsmoCfgEditor() ? BST_CHECKED : BST_UNCHECKED);
  SendDlgItemMessage(kEditorFolder, EM_LIMITTEXT, 30000, 0);
  SetDlgItemText(kEditorFolder, FolderOfOsmoCfgEditor().c_str());
  EnableFolder();
  return TRUE;
}

void CDlgSetOsmoCfgEditor::EnableFolder() {
  const BOOL on = IsDlgButtonChecked(kEditorCheck) == BST_CHECKED;
  for (UINT id : {kEditorLabel, kEditorFolder, kEditorBrowse})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on);
}

std::string CDlgSetOsmoCfgEditor::EditorPath() const {
  CString folder;
  GetDlgItemText(kEditorFolder, folder);
  return ConfigEditorPath(static_cast<const char*>(folder), projectFolder_, Exists);
}

BOOL CDlgSetOsmoCfgEditor::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && id == kEditorCheck) {
    EnableFolder();
    return TRUE;
  }
  if (HIWORD(wParam) == BN_CLICKED && id == kEditorBrowse) {
    const std::string path = EditorPath();
    const size_t slash = path.rfind('\\');
    const std::string start = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::string title = zaddin::LoadAddinString(7953);
    char name[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = m_hWnd;
    info.pszDisplayName = name;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = &PreselectFolder;
    info.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());
    if (LPITEMIDLIST chosen = SHBrowseForFolderA(&info)) {
      char folder[MAX_PATH] = {};
      if (SHGetPathFromIDListA(chosen, folder)) SetDlgItemText(kEditorFolder, folder);
      CoTaskMemFree(chosen);
    }
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDlgSetOsmoCfgEditor::OnOK() {
  const bool on = IsDlgButtonChecked(kEditorCheck) == BST_CHECKED;
  if (on && !Exists(EditorPath())) {
    Warn(7954);
    return;
  }
  CString folder;
  GetDlgItemText(kEditorFolder, folder);
  const bool written = SetEditByOsmoCfgEditor(on);
  if (!SetFolderOfOsmoCfgEditor(static_cast<const char*>(folder)) || !written) Warn(7955);
  EndDialog(IDOK);
}

// ---- CDlgSetConfiguration

CDlgSetConfiguration::CDlgSetConfiguration(const ProjectPartners& partners, CWnd* parent)
    : CDialog(kConfigurationDialog, parent), project_(partners), profile_(project_.ProfilePath()) {}

INT_PTR CDlgSetConfiguration::DoModal() {
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  return CDialog::DoModal();
}

BOOL CDlgSetConfiguration::OnInitDialog() {
  CDialog::OnInitDialog();
  for (const auto& [button, bitmap] : {std::pair<UINT, UINT>{kClearRow, 7913}, {kRowUp, 7914}, {kRowDown, 7915}})
    SendDlgItemMessage(button, BM_SETIMAGE, IMAGE_BITMAP,
                       static_cast<LPARAM>(static_cast<std::uint32_t>(
                           LoadBitmapA(zaddin::AddinResourceHandle(), MAKEINTRESOURCEA(bitmap)))));
  list_.SubclassDlgItem(kCommandList, this);
  list_.Setup(this, zaddin::LoadAddinString(7956), zaddin::LoadAddinString(7957));
  const std::vector<std::string> commands = profile_.ReadList("COMMANDS");
  const std::vector<std::string> checks = profile_.ReadList("ERRORCHECKS");
  for (int row = 0; row < static_cast<int>(commands.size()) && row < list_.Rows(); ++row) {
    const size_t at = static_cast<size_t>(row);
    list_.SetChecked(row, at < checks.size() && std::strtol(checks[at].c_str(), nullptr, 10) != 0);
    list_.SetRowText(row, commands[at]);
  }
  std::string files;
  for (const std::string& line : profile_.ReadList("FILES")) files += (files.empty() ? "" : "\r\n") + line;
  SetDlgItemText(kFilesEdit, files.c_str());
  if (tips_.Create(this)) {
    for (const auto& [button, text] : {std::pair<UINT, UINT>{kClearRow, 7958}, {kRowUp, 7959}, {kRowDown, 7960}})
      if (CWnd* control = GetDlgItem(button)) tips_.AddTool(control, zaddin::LoadAddinString(text).c_str());
    tips_.Activate(TRUE);
  }
  return TRUE;
}

BOOL CDlgSetConfiguration::PreTranslateMessage(MSG* msg) {
  if (tips_.GetSafeHwnd()) tips_.RelayEvent(msg);
  if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
    const HWND focus = ::GetFocus();
    const bool alt = GetKeyState(VK_MENU) & 0x8000;
    const bool shift = GetKeyState(VK_SHIFT) & 0x8000, control = GetKeyState(VK_CONTROL) & 0x8000;
    const int row = list_.Selected();
    if (msg->wParam == VK_DELETE && !alt && !shift && !control && focus != GetDlgItem(kFilesEdit)->GetSafeHwnd() &&
        !list_.IsRowEdit(focus)) {
      list_.ClearRow(row);
      return TRUE;
    }
    if (alt && (msg->wParam == VK_UP || msg->wParam == VK_DOWN)) {
      list_.MoveRow(row, msg->wParam == VK_UP ? -1 : 1);
      return TRUE;
    }
    // The row edits take Enter and the arrows themselves.
    if (list_.IsRowEdit(focus) && msg->message == WM_KEYDOWN &&
        (msg->wParam == VK_RETURN || msg->wParam == VK_UP || msg->wParam == VK_DOWN)) {
      ::SendMessageA(focus, WM_KEYDOWN, msg->wParam, msg->lParam);
      return TRUE;
    }
  }
  return CDialog::PreTranslateMessage(msg);
}

BOOL CDlgSetConfiguration::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    const int row = list_.Selected();
    switch (LOWORD(wParam)) {
      case kClearRow:
        list_.ClearRow(row);
        return TRUE;
      case kRowUp:
        list_.MoveRow(row, -1);
        return TRUE;
      case kRowDown:
        list_.MoveRow(row, 1);
        return TRUE;
      default:
        break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDlgSetConfiguration::OnOK() {
  CWaitCursor wait;
  profile_.DeleteSection("ERRORCHECKS");
  profile_.DeleteSection("COMMANDS");
  for (int row = 0; row < list_.Rows(); ++row) {
    const std::string key = std::to_string(row);
    profile_.WriteValue("ERRORCHECKS", key, list_.IsChecked(row) ? "1" : "0");
    profile_.WriteValue("COMMANDS", key, list_.RowText(row));
  }
  const std::string count = std::to_string(list_.Rows());
  profile_.WriteValue("ERRORCHECKS", "LINECOUNT", count);
  profile_.WriteValue("COMMANDS", "LINECOUNT", count);
  CString text;
  GetDlgItemText(kFilesEdit, text);
  std::vector<std::string> lines;
  for (const std::string& line : TextLines(static_cast<const char*>(text)))
    if (!line.empty()) lines.push_back(line);
  if (!profile_.path().empty()) SyncProjectFiles(project_, profile_.GetFiles(), profile_.ResolveLines(lines));
  std::string joined;
  for (const std::string& line : lines) joined += (joined.empty() ? "" : ";") + line;
  profile_.DeleteSection("FILES");
  profile_.WriteValue("FILES", "LINECOUNT", "1");
  profile_.WriteValue("FILES", "0", joined);
  EndDialog(IDOK);
}

}  // namespace osmocfg

namespace osmocfg {

void ShowEditorSettings(HWND owner) {
  const Partners& p = Bridge().partners;
  CDlgSetOsmoCfgEditor dialog(CZBPProfile(p.ForProject()).GetProjectFolder(), CWnd::FromHandle(owner));
  dialog.DoModal();
}

void ShowConfigurationSettings(HWND owner) {
  CDlgSetConfiguration dialog(Bridge().partners.ForProject(), CWnd::FromHandle(owner));
  dialog.DoModal();
}

}  // namespace osmocfg
