#include "dirpage.h"

#include "finddialog.h"
#include "grepshell.h"
#include "kitbag/pathutil.h"
#include "oleaut/bstr.h"
#include "treedesk/service.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include "win/filesys.h"
#include "win/text.h"

namespace greppane {

namespace {

constexpr DWORD kFolderEditorStyle = 3902;

std::string SectionKey(const CCpuSection& section) {
  return static_cast<const char*>(section.m_strSection.IsEmpty() ? section.m_strSectionKey : section.m_strSection);
}

// "QRHOME" followed by a family's own letters.
bool IsHomeVariant(const std::string& key, bool ignoreCase) {
  if (key.size() <= 6) return false;
  return ignoreCase ? zw::StartsWithNoCase(key, "QRHOME") : key.compare(0, 6, "QRHOME") == 0;
}

// Sections whose every row is kept, empty ones included.
bool KeepsEmptyRows(const std::string& key) { return zw::EqualNoCase(key, "TMP") || IsHomeVariant(key, true); }

bool IsSingleFolder(const CCpuSection& section) {
  const std::string name = static_cast<const char*>(section.m_strName);
  return name.find("QRHOME") != std::string::npos || name == "TMP";
}

std::string LongForm(const std::string& path) {
  CString longPath;
  if (!path.empty() && CreateLongPathName(path.c_str(), longPath)) return static_cast<const char*>(longPath);
  return path;
}

std::string FolderMessage(const CCpuFamily& family, const CCpuSection& section, const std::string& folder) {
  const std::string format = GrepText(4223);
  const std::string args[] = {static_cast<const char*>(family.m_strName), static_cast<const char*>(section.m_strName),
                              folder};
  std::string out;
  int next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && next < 3) {
      out += args[next++];
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

void ShowControl(HWND page, int id, bool show) {
  if (HWND control = GetDlgItem(page, id)) ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

std::string ActiveCpu() {
  treedesk::IService* fileView = Shell().fileView;
  if (!fileView) return std::string();
  BSTR cpu = nullptr;
  std::string text;
  if (fileView->GetCPU(&cpu) == S_OK && cpu) text = zo::AnsiFromBstr(cpu);
  SysFreeString(cpu);
  return text;
}

}  // namespace

CPropertyPageDir::CPropertyPageDir(std::vector<std::unique_ptr<CCpuFamily>> families)
    : CPropertyPage(4201), families_(std::move(families)) {}

std::vector<std::string> CPropertyPageDir::CheckFolders() const {
  std::vector<std::string> messages;
  for (const auto& family : families_) {
    for (const auto& section : family->m_sections) {
      const std::string key = SectionKey(*section);
      const CStringArray& folders = section->m_arrEntries;
      if (key == "TMP" || key == "QRHOME" || IsHomeVariant(key, false)) {
        const std::string first = folders.GetSize() > 0 ? static_cast<const char*>(folders[0]) : "";
        if (!first.empty() && !FolderExists(first)) messages.push_back(FolderMessage(*family, *section, first));
      } else if (key == "EXE") {
        for (INT_PTR i = 0; i < folders.GetSize(); ++i) {
          const std::string folder = static_cast<const char*>(folders[i]);
          if (!folder.empty() && !FolderExists(folder)) messages.push_back(FolderMessage(*family, *section, folder));
        }
      }
    }
  }
  return messages;
}

BOOL CPropertyPageDir::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  const std::string cpu = ActiveCpu();
  editor_.Initialize(this, IDC_FOLDER_LIST, kFolderEditorStyle);
  editor_.SetCaption(GrepText(4202).c_str());
  editor_.m_strBrowseTitle = GrepText(4219).c_str();
  HWND families = ::GetDlgItem(m_hWnd, IDC_FAMILY);
  int selected = 0;
  for (size_t i = 0; i < families_.size(); ++i) {
    const char* name = families_[i]->m_strName;
    ::SendMessageA(families, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (!cpu.empty() && zw::EqualNoCase(name, cpu)) selected = static_cast<int>(i);
  }
  ::SendMessageA(families, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  SetDlgItemTextA(m_hWnd, IDC_SINGLE_LABEL, (GrepText(4202) + ":").c_str());
  PlaceSingleFolderControls();
  ShowControl(m_hWnd, IDOK, false);
  ShowControl(m_hWnd, IDCANCEL, false);
  FillSections(1);
  return result;
}

// The single-folder controls share the list's area: the label above it,
// the browse button at its top right with the remove button below, the
// combo box from its left edge to the browse button.
void CPropertyPageDir::PlaceSingleFolderControls() {
  const auto placeOf = [this](int id, RECT& rect) {
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (!control) return HWND();
    ::GetWindowRect(control, &rect);
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect.left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect.right));
    return control;
  };
  const auto move = [](HWND control, LONG x, LONG y, LONG width, LONG height) {
    ::SetWindowPos(control, HWND(), static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                   static_cast<int>(height), SWP_NOZORDER);
  };
  RECT list{}, label{}, browse{}, folder{}, remove{};
  HWND listControl = placeOf(IDC_FOLDER_LIST, list);
  HWND labelControl = placeOf(IDC_SINGLE_LABEL, label);
  HWND browseControl = placeOf(IDC_BROWSE_FOLDER, browse);
  HWND folderControl = placeOf(IDC_SINGLE_FOLDER, folder);
  HWND removeControl = placeOf(IDC_REMOVE_FOLDER, remove);
  if (!listControl || !labelControl || !browseControl || !folderControl || !removeControl) return;
  const LONG labelHeight = label.bottom - label.top;
  move(labelControl, list.left + 4, list.top - 8 - labelHeight, label.right - label.left, labelHeight);
  const LONG browseWidth = browse.right - browse.left, browseHeight = browse.bottom - browse.top;
  const LONG browseLeft = list.right - browseWidth;
  move(browseControl, browseLeft, list.top, browseWidth, browseHeight);
  move(folderControl, list.left, list.top, browseLeft - 4 - list.left, folder.bottom - folder.top);
  move(removeControl, browseLeft, list.top + browseHeight + 4, remove.right - remove.left, remove.bottom - remove.top);
}

CCpuFamily* CPropertyPageDir::SelectedFamily() const {
  const std::string name = ComboText(m_hWnd, IDC_FAMILY);
  for (const auto& family : families_)
    if (zw::EqualNoCase(family->m_strName.GetString(), name)) return family.get();
  return nullptr;
}

CCpuSection* CPropertyPageDir::SelectedSection() const {
  CCpuFamily* family = SelectedFamily();
  if (!family || family->m_sections.empty()) return nullptr;
  if (SendDlgItemMessage(IDC_SECTION, CB_GETCURSEL) < 0) return nullptr;
  const std::string shown = ComboText(m_hWnd, IDC_SECTION);
  for (const auto& section : family->m_sections)
    if (shown == static_cast<const char*>(section->m_strName)) return section.get();
  return family->m_sections.back().get();
}

void CPropertyPageDir::FillSections(int index) {
  SendDlgItemMessage(IDC_SECTION, CB_RESETCONTENT);
  if (CCpuFamily* family = SelectedFamily()) {
    for (const auto& section : family->m_sections)
      SendDlgItemMessage(IDC_SECTION, CB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(static_cast<const char*>(section->m_strName)));
  }
  SendDlgItemMessage(IDC_SECTION, CB_SETCURSEL, static_cast<WPARAM>(index));
  FillFolders();
}

void CPropertyPageDir::FillFolders() {
  CCpuSection* section = SelectedSection();
  SendDlgItemMessage(IDC_SINGLE_FOLDER, CB_RESETCONTENT);
  SetDlgItemTextA(m_hWnd, IDC_SINGLE_FOLDER, "");
  std::vector<std::string> rows;
  if (section)
    for (INT_PTR i = 0; i < section->m_arrEntries.GetSize(); ++i)
      rows.emplace_back(static_cast<const char*>(section->m_arrEntries[i]));
  const bool keepsEmpty = section && KeepsEmptyRows(SectionKey(*section));
  SetRows(rows, section && !keepsEmpty);
  for (const std::string& row : rows)
    if (!row.empty()) SendDlgItemMessage(IDC_SINGLE_FOLDER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
  if (!rows.empty() && !rows[0].empty()) {
    SendDlgItemMessage(IDC_SINGLE_FOLDER, CB_SETCURSEL, 0);
    SetDlgItemTextA(m_hWnd, IDC_SINGLE_FOLDER, rows[0].c_str());
  }
  ShowForKind(section && IsSingleFolder(*section));
}

void CPropertyPageDir::ShowForKind(bool single) {
  ShowControl(m_hWnd, IDC_FOLDER_LIST, !single);
  for (int id : {IDC_SINGLE_FOLDER, IDC_BROWSE_FOLDER, IDC_SINGLE_LABEL, IDC_REMOVE_FOLDER})
    ShowControl(m_hWnd, id, single);
}

std::vector<std::string> CPropertyPageDir::Rows() const {
  std::vector<std::string> rows;
  HWND list = ::GetDlgItem(m_hWnd, IDC_FOLDER_LIST);
  const LRESULT count = ::SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = ::SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length > 0 ? length : 0));
    rows.push_back(text);
  }
  return rows;
}

void CPropertyPageDir::SetRows(const std::vector<std::string>& rows, bool blankRow) {
  HWND list = ::GetDlgItem(m_hWnd, IDC_FOLDER_LIST);
  ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& row : rows) ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
  if (blankRow) ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
}

void CPropertyPageDir::StoreList() {
  CCpuSection* section = SelectedSection();
  if (!section) return;
  std::vector<std::string> rows = Rows();
  for (std::string& row : rows) row = LongForm(row);
  const bool keepsEmpty = KeepsEmptyRows(SectionKey(*section));
  section->m_arrEntries.RemoveAll();
  for (const std::string& row : rows)
    if (keepsEmpty || !row.empty()) section->m_arrEntries.Add(row.c_str());
}

void CPropertyPageDir::TakeTypedFolder() {
  CCpuSection* section = SelectedSection();
  if (!section) return;
  const std::string typed = LongForm(ComboText(m_hWnd, IDC_SINGLE_FOLDER));
  SetDlgItemTextA(m_hWnd, IDC_SINGLE_FOLDER, typed.c_str());
  std::vector<std::string> rows{typed};
  for (const std::string& row : Rows()) {
    bool taken = false;
    for (const std::string& kept : rows)
      if (zw::EqualNoCase(kept, row)) taken = true;
    if (!taken) rows.push_back(row);
  }
  SetRows(rows, false);
  StoreList();
}

void CPropertyPageDir::RemoveTypedFolder() {
  const std::string typed = ComboText(m_hWnd, IDC_SINGLE_FOLDER);
  std::vector<std::string> rows;
  for (const std::string& row : Rows()) {
    if (zw::EqualNoCase(row, typed)) continue;
    bool repeated = false;
    for (const std::string& kept : rows)
      if (kept == row) repeated = true;
    if (!repeated) rows.push_back(row);
  }
  SetRows(rows, false);
  StoreList();
  FillSections(static_cast<int>(SendDlgItemMessage(IDC_SECTION, CB_GETCURSEL)));
  TakeTypedFolder();
  if (HWND button = ::GetDlgItem(m_hWnd, IDC_REMOVE_FOLDER)) ::SetFocus(button);
}

void CPropertyPageDir::BrowseFolder() {
  SECDirSelectDlgCustom chooser(GrepText(4219).c_str(), 0, ComboText(m_hWnd, IDC_SINGLE_FOLDER).c_str(), this);
  if (chooser.DoModal() != IDOK) return;
  const std::string folder = LongForm(static_cast<const char*>(chooser.GetPath()));
  SendDlgItemMessage(IDC_SINGLE_FOLDER, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(folder.c_str()));
  SendDlgItemMessage(IDC_SINGLE_FOLDER, CB_SETCURSEL, 0);
  SetDlgItemTextA(m_hWnd, IDC_SINGLE_FOLDER, folder.c_str());
  SendDlgItemMessage(IDC_FOLDER_LIST, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(folder.c_str()));
  StoreList();
}

BOOL CPropertyPageDir::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == IDC_FAMILY && (code == CBN_SELCHANGE || code == CBN_CLOSEUP)) {
    FillSections(1);
    return TRUE;
  }
  if (id == IDC_SECTION && (code == CBN_SELCHANGE || code == CBN_CLOSEUP)) {
    FillFolders();
    return TRUE;
  }
  if (id == IDC_SINGLE_FOLDER && code == CBN_KILLFOCUS) {
    TakeTypedFolder();
    return TRUE;
  }
  if (id == IDC_BROWSE_FOLDER && code == BN_CLICKED) {
    BrowseFolder();
    return TRUE;
  }
  if (id == IDC_REMOVE_FOLDER && code == BN_CLICKED) {
    RemoveTypedFolder();
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

void CPropertyPageDir::SaveFamilies() {
  if (HWND single = ::GetDlgItem(m_hWnd, IDC_SINGLE_FOLDER); single && ::IsWindowVisible(single)) TakeTypedFolder();
  for (const auto& family : families_) {
    family->Trim();
    family->Save();
  }
}

BOOL CPropertyPageDir::OnApply() {
  const std::vector<std::string> messages = CheckFolders();
  if (!messages.empty()) {
    for (const std::string& message : messages) ShowGrepMessage(message, m_hWnd, 4223);
    return FALSE;
  }
  return CPropertyPage::OnApply();
}

void CPropertyPageDir::OnOK() {
  SaveFamilies();
  CPropertyPage::OnOK();
}

LRESULT CPropertyPageDir::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) {
    StoreList();
    return 0;
  }
  if (message == WM_HELP) {
    ShowGrepHelpTopic("html\\BLD_DLG_OptionDirectory.htm");
    return TRUE;
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

}  // namespace greppane
