// VersionVault's dialogs: the file selection before a provider operation,
// the provider setup and the settings sheet of archive paths and commands.
#include <algorithm>
#include <map>

#include "kitbag/convert.h"
#include "mfc/ctrl.h"
#include "mfc/dialog.h"
#include "mfc/propsheet.h"
#include "mfc/resscope.h"
#include "oleaut/bstr.h"
#include "toolkit/lbedit.h"
#include "ui/commctrl.h"
#include "ui/messages.h"
#include "ui/window.h"
#include "vault.h"
#include "win/syscolor.h"

namespace versionvault {

namespace {

// Without a help service the call does nothing. The BSTR is made for this one call and belongs to
// this function, so it is freed once ShowHelpTopic returns.
void ShowTopic(const char* topic) {
  if (faulthelp::IService* help = VaultShell::Get().help) {
    BSTR text = zo::BstrFromAnsi(topic);
    help->ShowHelpTopic(text);
    SysFreeString(text);
  }
}

// A null window yields an empty string, so callers can pass the result of GetDlgItem directly even
// when the control is missing.
std::string WindowTextOf(CWnd* window) {
  if (!window) return {};
  CString text;
  window->GetWindowText(text);
  return static_cast<const char*>(text);
}

}  // namespace

// ---- file selection

class CDlgSelectFiles : public CDialog {
 public:
  // 5260 is the dialog template here and also a button id in the message map below. Templates and
  // controls are looked up separately, so the equal numbers do not clash.
  static constexpr UINT IDD = 5260;
  CDlgSelectFiles() : CDialog(IDD) {}

  // Row i of the list shows files[i], and OnOK copies entry i back by its row number, so rows must
  // not be sorted or removed while the dialog is open.
  SccLists in;
  // This id decides three things: the title text, whether check box 5263 is shown, and which help
  // topic opens.
  UINT operation = 5251;
  // Works in both directions: it sets the check box at the start, and OnOK reads the box back as 0
  // or 1.
  int keepCheckedOut = 0;
  // Filled by OnOK alone, so after a cancel it is still empty.
  SccLists out;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetWindowText(VaultText(operation).c_str());
    // Magenta pixels of the bitmap become transparent. Image 1 stands for a ticked row and image 0
    // for a cleared one; no other record of the ticks exists.
    images_.Create(5262, 16, 0, RGB(0xFF, 0x00, 0xFF));
    list_.SubclassDlgItem(5262, this);
    list_.SetImageList(&images_, LVSIL_SMALL);
    list_.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    list_.InsertColumn(0, "Dummy");
    int widest = 0;
    for (size_t i = 0; i < in.size(); ++i) {
      // Rows start ticked, so pressing OK at once accepts the whole list.
      list_.InsertItem(static_cast<int>(i), in.files[i].c_str(), 1);
      widest = std::max(widest, list_.GetStringWidth(in.files[i].c_str()));
    }
    CRect client;
    list_.GetClientRect(&client);
    // The column takes the wider of the list and the longest name, plus a scroll bar and 16
    // pixels. With a client width of 300, a longest name of 420 and a scroll bar of 17 it becomes
    // 420 + 17 + 16 = 453.
    list_.SetColumnWidth(0, std::max(static_cast<int>(client.Width()), widest) + ::GetSystemMetrics(SM_CXVSCROLL) + 16);
    CheckDlgButton(5263, keepCheckedOut);
    // Check box 5263 applies to operation 5252 alone. For other operations it is hidden and the
    // dialog shrinks by its height: 300 high with a box of 20 becomes 280. A hidden box keeps its
    // state, so OnOK still reads back the value that was passed in.
    if (operation != 5252) {
      if (CWnd* box = GetDlgItem(5263)) {
        CRect boxRect;
        box->GetClientRect(&boxRect);
        box->ShowWindow(SW_HIDE);
        CRect rect;
        GetWindowRect(&rect);
        SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height() - boxRect.Height(), SWP_NOMOVE | SWP_NOZORDER);
      }
    }
    return TRUE;
  }
  void OnOK() override {
    // The result is rebuilt from the row images in row order. If no row is ticked, the dialog
    // still ends with IDOK and an empty result, which callers have to expect.
    out = SccLists();
    for (int i = 0; i < list_.GetItemCount(); ++i) {
      LVITEMA item{};
      item.mask = LVIF_IMAGE;
      item.iItem = i;
      list_.GetItem(&item);
      if (item.iImage == 1) out.Append(in, static_cast<size_t>(i));
    }
    keepCheckedOut = IsDlgButtonChecked(5263) ? 1 : 0;
    CDialog::OnOK();
  }
  // Selects the rows without changing a tick; ticks change in OnListClick. The focus returns from
  // the button to the list.
  afx_msg void OnSelectAll() {
    for (int i = 0; i < list_.GetItemCount(); ++i)
      list_.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list_.SetFocus();
  }
  // A click ticks or clears every selected item together.
  afx_msg void OnListClick(NMHDR*, LRESULT* result) {
    int first = -1;
    for (int i = 0; i < list_.GetItemCount(); ++i) {
      if (!(list_.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)) continue;
      LVITEMA item{};
      // The mask limits both GetItem and SetItem to the image, so writing the item back leaves its
      // text and selection alone.
      item.mask = LVIF_IMAGE;
      item.iItem = i;
      list_.GetItem(&item);
      // The first selected row gives the new state for the whole selection, the opposite of its
      // own. Selected rows with images 1, 0, 1 all become 0, and the next click on that selection
      // turns them all to 1.
      if (first < 0) first = item.iImage == 1 ? 0 : 1;
      item.iImage = first;
      list_.SetItem(&item);
    }
    *result = 0;
  }
  afx_msg BOOL OnHelpInfo(HELPINFO*) {
    const std::map<UINT, const char*> topics = {{5251, "html\\BLD_DLG_SourceControlCheckOut.htm"},
                                                {5252, "html\\BLD_DLG_SourceControlCheckIn.htm"},
                                                {5253, "html\\BLD_DLG_SourceControlUncheckOut.htm"},
                                                {5254, "html\\BLD_DLG_SourceControlAdd.htm"}};
    // An operation without a topic opens no help, yet the message still counts as handled.
    auto it = topics.find(operation);
    if (it != topics.end()) ShowTopic(it->second);
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()

 private:
  CImageList images_;
  CListCtrl list_;
};

BEGIN_MESSAGE_MAP(CDlgSelectFiles, CDialog)
ON_BN_CLICKED(5260, OnSelectAll)
ON_NOTIFY(NM_CLICK, 5262, OnListClick)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

int SelectFiles(const SccLists& in, UINT operation, SccLists& out, int& keepCheckedOut) {
  // Declared before the dialog so that it outlives it: the template and the bitmap are loaded
  // while DoModal runs and have to come from the add-in's resources.
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  CDlgSelectFiles dialog;
  dialog.in = in;
  dialog.operation = operation;
  const int answer = static_cast<int>(dialog.DoModal());
  // After a cancel the caller's out and keepCheckedOut stay as they were.
  if (answer == IDOK) {
    out = dialog.out;
    keepCheckedOut = dialog.keepCheckedOut;
  }
  return answer;
}

// ---- provider setup

class CDlgSetup : public CDialog {
 public:
  static constexpr UINT IDD = 5203;
  // The stored settings are read when the object is built, so OnInitDialog can fill the controls
  // from settings_ without touching the registry.
  CDlgSetup() : CDialog(IDD), settings_(ReadProviderSettings()) {}

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    CheckDlgButton(21004, settings_.cooperate ? 1 : 0);
    CheckDlgButton(5207, settings_.logon ? 1 : 0);
    CheckDlgButton(5206, settings_.session ? 1 : 0);
    SetDlgItemText(5208, settings_.user.c_str());
    // Has to follow the CheckDlgButton calls, because it looks at the check boxes and not at
    // settings_.
    UpdateControls();
    return TRUE;
  }
  // Derives the enabled controls from two check boxes. With 21004 off, 5207, 5208 and 5209 are all
  // disabled. With 21004 and 5207 both on, just 5207 stays usable; with 5207 off, the user name in
  // 5208 can be edited too.
  void UpdateControls() {
    const bool cooperate = IsDlgButtonChecked(21004) != 0;
    const bool logon = IsDlgButtonChecked(5207) != 0;
    const auto enable = [this](int id, bool on) {
      if (CWnd* item = GetDlgItem(id)) item->EnableWindow(on ? TRUE : FALSE);
    };
    enable(5207, cooperate);
    enable(5208, cooperate && !logon);
    enable(5209, cooperate && !logon);
  }
  afx_msg void OnToggle() { UpdateControls(); }
  void OnOK() override {
    settings_.cooperate = IsDlgButtonChecked(21004) ? 1 : 0;
    settings_.logon = IsDlgButtonChecked(5207) ? 1 : 0;
    settings_.session = IsDlgButtonChecked(5206) ? 1 : 0;
    settings_.user = WindowTextOf(GetDlgItem(5208)).substr(0, 1023);
    WriteProviderSettings(settings_);
    // Has to come after the write: ReloadSettings reads the registry again to refresh the user
    // name and the cooperate flag held by the client.
    CCmdScc::Get().ReloadSettings();
    CDialog::OnOK();
  }
  afx_msg BOOL OnHelpInfo(HELPINFO*) {
    ShowTopic("html\\BLD_DLG_OptionVersionControl.htm");
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()

 private:
  ProviderSettings settings_;
};

BEGIN_MESSAGE_MAP(CDlgSetup, CDialog)
ON_BN_CLICKED(21004, OnToggle)
ON_BN_CLICKED(5207, OnToggle)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

int ShowSetupDialog() {
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  CDlgSetup dialog;
  return static_cast<int>(dialog.DoModal());
}

// ---- settings sheet

class CPagePath : public CPropertyPage {
 public:
  static constexpr UINT IDD = 5200;
  CPagePath() : CPropertyPage(IDD) {}

  // workspaceFile stays empty until Fill has found the workspace path, and Save writes nothing for
  // the workspace while it is empty.
  std::string workspaceFile, workspacePath;
  // Parallel lists: entry i of both belongs to one project, so they must grow together.
  StringList projectFiles, projectPaths;

  // Works from the strings and not from the controls, so it can run after the sheet's windows are
  // gone.
  void Save() const {
    if (!workspaceFile.empty()) WriteIniArchivePath(workspaceFile, workspacePath);
    for (size_t i = 0; i < projectFiles.size(); ++i)
      if (!projectFiles[i].empty()) WriteIniArchivePath(projectFiles[i], projectPaths[i]);
  }

 protected:
  BOOL OnInitDialog() override {
    CPropertyPage::OnInitDialog();
    images_.Create(5202, 16, 0, RGB(0xFF, 0x00, 0xFF));
    tree_.SubclassDlgItem(5200, this);
    tree_.SetImageList(&images_, TVSIL_NORMAL);
    Fill();
    ShowSelected();
    return TRUE;
  }
  // Builds the tree and the path lists side by side. A failed lookup records an archive error and
  // ends the filling, but items already inserted stay in the tree.
  void Fill() {
    if (!VaultShell::Get().project) return;
    std::string name, path, list;
    if (!ProjectData(52, "", name)) {
      SetLastArchiveError(kErrNoWorkspacePath);
      return;
    }
    HTREEITEM root = tree_.InsertItem(name.c_str(), 0, 1);
    // -1 marks the workspace itself; values from 0 up are indexes into the project lists.
    items_[root] = -1;
    if (!ProjectData(53, "", path)) {
      SetLastArchiveError(kErrNoWorkspacePath);
      return;
    }
    workspaceFile = MakeArchiveSettingsName(false, path);
    workspacePath = ReadIniArchivePath(workspaceFile, 1040);
    if (!ProjectData(2, "", list)) {
      SetLastArchiveError(kErrNoProjectList);
      return;
    }
    CStringArray projects;
    StringToArray(list.c_str(), projects);
    for (INT_PTR i = 0; i < projects.GetSize(); ++i) {
      const std::string project = static_cast<const char*>(projects.GetAt(i));
      HTREEITEM item = tree_.InsertItem(project.c_str(), 2, 3, root);
      // The item is registered before its path is known. If the third project fails, its item
      // holds index 2 while projectPaths has two entries, so PathOf returns null for it and the
      // edit box stays empty.
      items_[item] = static_cast<int>(i);
      if (!ProjectData(50, project, path)) {
        SetLastArchiveError(kErrNoProjectPath);
        break;
      }
      projectFiles.push_back(MakeArchiveSettingsName(true, path));
      projectPaths.push_back(ReadIniArchivePath(projectFiles.back(), 1040));
    }
    tree_.Expand(root, TVE_EXPAND);
    tree_.SelectItem(root);
  }
  // Returns a pointer into this page's own strings, or null for an unknown item or one without a
  // path. It is meant for immediate use, since growing projectPaths would invalidate it.
  std::string* PathOf(HTREEITEM item) {
    auto it = items_.find(item);
    if (it == items_.end()) return nullptr;
    if (it->second < 0) return &workspacePath;
    const auto index = static_cast<size_t>(it->second);
    return index < projectPaths.size() ? &projectPaths[index] : nullptr;
  }
  void StoreEdit(HTREEITEM item) {
    if (std::string* path = PathOf(item)) *path = WindowTextOf(GetDlgItem(5201));
  }
  void ShowSelected() {
    std::string* path = PathOf(tree_.GetSelectedItem());
    SetDlgItemText(5201, path ? path->c_str() : "");
  }
  afx_msg void OnSelChanging(NMHDR*, LRESULT* result) {
    // During TVN_SELCHANGING the old item is still the selected one, so the typed text goes to it
    // before OnSelChanged overwrites the box. Result 0 lets the change proceed.
    StoreEdit(tree_.GetSelectedItem());
    *result = 0;
  }
  afx_msg void OnSelChanged(NMHDR*, LRESULT* result) {
    ShowSelected();
    *result = 0;
  }
  afx_msg void OnBrowse() {
    SECDirSelectDlg chooser(nullptr, this, WindowTextOf(GetDlgItem(5201)).c_str());
    if (chooser.DoModal() != IDOK) return;
    SetDlgItemText(5201, chooser.GetPath());
    StoreEdit(tree_.GetSelectedItem());
  }
  void OnOK() override {
    // The item being edited last has seen no selection change, so its text would be lost without
    // this store.
    StoreEdit(tree_.GetSelectedItem());
    CPropertyPage::OnOK();
  }
  afx_msg BOOL OnHelpInfo(HELPINFO*) {
    ShowTopic("html\\BLD_DLG_VersionSetting.htm");
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()

 private:
  CImageList images_;
  CTreeCtrl tree_;
  std::map<HTREEITEM, int> items_;
};

BEGIN_MESSAGE_MAP(CPagePath, CPropertyPage)
ON_NOTIFY(TVN_SELCHANGING, 5200, OnSelChanging)
ON_NOTIFY(TVN_SELCHANGED, 5200, OnSelChanged)
ON_BN_CLICKED(5202, OnBrowse)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

class CPageCommand : public CPropertyPage {
 public:
  static constexpr UINT IDD = 5201;
  // Reading here and not in OnInitDialog matters: a page that is never opened gets no
  // OnInitDialog, yet ShowSettingsSheet writes its commands after OK.
  CPageCommand() : CPropertyPage(IDD) { ReadCommands(commands); }

  StringList commands;

 protected:
  BOOL OnInitDialog() override {
    CPropertyPage::OnInitDialog();
    combo_.SubclassDlgItem(5203, this);
    // Combo row i stands for commands[i], so the box has to keep the order of insertion.
    for (UINT i = 0; i < kCommandCount; ++i) combo_.AddString(VaultText(5200 + i).c_str());
    combo_.SetCurSel(0);
    ShowSelected();
    return TRUE;
  }
  int Selected() const {
    const int at = combo_.GetCurSel();
    // With no selection GetCurSel gives -1, which falls back to command 0 and keeps the index into
    // commands in range.
    return at >= 0 && at < kCommandCount ? at : 0;
  }
  void ShowSelected() { SetDlgItemText(5205, commands[static_cast<size_t>(Selected())].c_str()); }
  void StoreEdit() { commands[static_cast<size_t>(Selected())] = WindowTextOf(GetDlgItem(5205)); }
  // When the list drops down the old command is still selected, so its edited text is stored
  // before OnSelChange shows another one.
  afx_msg void OnDropDown() { StoreEdit(); }
  afx_msg void OnSelChange() { ShowSelected(); }
  afx_msg void OnDefault() {
    // Replaces all commands, including edits made to the others in this sheet. Nothing is written
    // until the sheet is closed with OK.
    commands = LoadDefaultCommands();
    ShowSelected();
  }
  void OnOK() override {
    StoreEdit();
    CPropertyPage::OnOK();
  }
  afx_msg BOOL OnHelpInfo(HELPINFO*) {
    ShowTopic("html\\BLD_DLG_VersionSettingCMD.htm");
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()

 private:
  CComboBox combo_;
};

BEGIN_MESSAGE_MAP(CPageCommand, CPropertyPage)
ON_CBN_DROPDOWN(5203, OnDropDown)
ON_CBN_SELCHANGE(5203, OnSelChange)
ON_BN_CLICKED(5204, OnDefault)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

class CArcPropertySheet : public CPropertySheet {
 public:
  CArcPropertySheet() : CPropertySheet(VaultText(5250).c_str()) {
    // The sheet keeps pointers to its pages. Both are members, so they live as long as the sheet
    // and are already built when this body runs.
    AddPage(&paths);
    AddPage(&commands);
  }
  BOOL OnInitDialog() override {
    const BOOL result = CPropertySheet::OnInitDialog();
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    for (int id : {9, 12321})
      if (CWnd* button = GetDlgItem(id)) button->ShowWindow(SW_HIDE);
    CWnd* cancel = GetDlgItem(IDCANCEL);
    CWnd* ok = GetDlgItem(IDOK);
    if (cancel && ok) {
      CRect client, size;
      GetClientRect(&client);
      cancel->GetWindowRect(&size);
      // Cancel goes to the lower right corner and OK to its left. With a client area of 400 by 300
      // and buttons of 75 by 23, Cancel lands at x = 400 - 8 - 75 = 317, y = 300 - 6 - 23 = 271,
      // and OK at x = 317 - 8 - 75 = 234.
      const int x = client.right - 8 - size.Width(), y = client.bottom - 6 - size.Height();
      cancel->SetWindowPos(nullptr, x, y, size.Width(), size.Height(), SWP_NOZORDER);
      ok->SetWindowPos(nullptr, x - 8 - size.Width(), y, size.Width(), size.Height(), SWP_NOZORDER);
    }
    return result;
  }
  CPagePath paths;
  CPageCommand commands;
};

int ShowSettingsSheet() {
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  CArcPropertySheet sheet;
  const int answer = static_cast<int>(sheet.DoModal());
  if (answer == IDOK) {
    // The sheet object outlives its windows, so the pages' strings can still be read here. A
    // cancel skips both writes and drops the edits.
    sheet.paths.Save();
    WriteCommands(sheet.commands.commands);
  }
  return answer;
}

}  // namespace versionvault
