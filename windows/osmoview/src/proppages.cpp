/*
 * Dialog pages for the debugger's RTOS options: display limits, tracker settings, two
 * kernel-specific switches and the names of kernel objects. The simple pages load their members
 * from the registry, the debugger profile or a kernel helper in OnInitDialog and write them back
 * in OnOK. The display and tracker pages finish by refreshing the kernel windows, so new values
 * must be stored before that call. The names page instead edits private copies, one per object
 * type, and replaces the names in the shared name manager only in OnApply.
 */
#include "proppages.h"

#include <cstdio>
#include <cstdlib>

#include "addin/addin.h"
#include "framework.h"
#include "kernelcodes.h"
#include "links.h"
#include "osdialogs.h"
#include "trackmain.h"
#include "mfc/ddx.h"
#include "ossrv.h"
#include "pages.h"
#include "shell.h"
#include "win/registry.h"
#include "win/syscolor.h"

namespace {

constexpr const char* kMailKey = "SOFTWARE\\Vantori\\Dararezidiziz\\Zelt\\OsmoView\\MailBox";
constexpr const char* kTrackerKey = "SOFTWARE\\Vantori\\Dararezidiziz\\Zelt\\OsmoView\\Tracker";

// Creates or opens the key; the value written when it was created, else read (kept when unreadable).
void PpCreateOrRead(const char* path, const char* name, int& value) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, &disposition) !=
      ERROR_SUCCESS)
    return;
  DWORD data = static_cast<DWORD>(value);
  // The caller's default is written only when this call created the key. In a key that already
  // existed, a missing value leaves the caller's number as it was and nothing is written.
  if (disposition == REG_CREATED_NEW_KEY) {
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  } else {
    DWORD size = sizeof data, type = 0;
    // Only four bytes of data are accepted. A longer value makes the query fail and a shorter one
    // fails the size test, and in both cases the caller's default stands.
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) == ERROR_SUCCESS &&
        size == sizeof data)
      value = static_cast<int>(data);
  }
  RegCloseKey(key);
}

// Opens but never creates the key, and gives up silently if it is absent. It relies on
// PpCreateOrRead having made the key when the page was opened.
void PpWrite(const char* path, const char* name, int value) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return;
  const DWORD data = static_cast<DWORD>(value);
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  RegCloseKey(key);
}

// An absent entry and text that is not a number both give 0, so callers cannot tell them from a
// stored "0".
int PpProfileNumber(const char* key) {
  CString text;
  if (!osmo::ReadDebuggerProfileString("RTOS", key, text)) return 0;
  return std::atoi(static_cast<const char*>(text));
}

void PpHelp(const char* topic) { zaddin::ShowCpuHelp(topic); }

}  // namespace

namespace osmo {
// Shared by reference. It stays 128 until the debugger page is first opened and reads the
// registry, since nothing else here loads it.
int& MailCountSetting() {
  static int count = 128;
  return count;
}
}  // namespace osmo

// --- debugger page ---

IMPLEMENT_DYNCREATE(ACPropertyRtosDebugger, CPropertyPage)
BEGIN_MESSAGE_MAP(ACPropertyRtosDebugger, CPropertyPage)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL ACPropertyRtosDebugger::OnInitDialog() {
  // The spin ranges limit only the arrows; typed numbers are checked by the same bounds in
  // DoDataExchange, so change both together.
  if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(14061))) spin->SendMessage(UDM_SETRANGE32, 0, 256);
  if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(14062))) spin->SendMessage(UDM_SETRANGE32, 1, 255);
  // The members must be filled before the base OnInitDialog, which runs DoDataExchange to copy
  // them into the edit controls.
  PpCreateOrRead(kMailKey, "number of mail", osmo::MailCountSetting());
  mailCount = osmo::MailCountSetting();
  columns = osmo::ReadyQueueColumnCount();
  return CPropertyPage::OnInitDialog();
}

void ACPropertyRtosDebugger::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  // Each DDV check has to follow the DDX call of its own field, because a failed check puts the
  // focus back on the control exchanged last.
  DDX_Text(pDX, 14079, mailCount);
  DDV_MinMaxInt(pDX, mailCount, 0, 256);
  DDX_Text(pDX, 14080, columns);
  DDV_MinMaxInt(pDX, columns, 1, 255);
}

// The sheet has already run DoDataExchange on leaving or applying the page, so the members are
// validated here. Only the mail count goes to the registry; the column count lives in memory and
// is lost when the program ends.
void ACPropertyRtosDebugger::OnOK() {
  osmo::MailCountSetting() = mailCount;
  osmo::ReadyQueueColumnCount() = columns;
  PpWrite(kMailKey, "number of mail", mailCount);
  osmo::RefreshAllKernelWindows();
  CPropertyPage::OnOK();
}

BOOL ACPropertyRtosDebugger::OnHelpInfo(HELPINFO*) {
  PpHelp("html\\RTOS_PROP_Disp.htm");
  return TRUE;
}

// --- tracker page ---

IMPLEMENT_DYNCREATE(ACPropertyTracker, CPropertyPage)
BEGIN_MESSAGE_MAP(ACPropertyTracker, CPropertyPage)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL ACPropertyTracker::OnInitDialog() {
  // 1 is the default that PpCreateOrRead writes for a new key or keeps when the value cannot be
  // read.
  exeTracker = 1;
  PpCreateOrRead(kTrackerKey, "ExeTracker", exeTracker);
  countPerMsec = PpProfileNumber("CountPerMsec");
  const BOOL result = CPropertyPage::OnInitDialog();
  // The check box is not part of DoDataExchange, so it is set here and read back by hand in OnOK.
  CheckDlgButton(14100, exeTracker ? BST_CHECKED : BST_UNCHECKED);
  return result;
}

void ACPropertyTracker::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, 14080, countPerMsec);
  DDV_MinMaxInt(pDX, countPerMsec, 0, 65535);
}

void ACPropertyTracker::OnOK() {
  exeTracker = IsDlgButtonChecked(14100) == BST_CHECKED ? 1 : 0;
  PpWrite(kTrackerKey, "ExeTracker", exeTracker);
  char text[16];
  std::snprintf(text, sizeof text, "%d", countPerMsec);
  osmo::WriteDebuggerProfileString("RTOS", "CountPerMsec", text);
  osmo::RefreshAllKernelWindows();
  CPropertyPage::OnOK();
}

BOOL ACPropertyTracker::OnHelpInfo(HELPINFO*) {
  PpHelp("html\\RTOS_PROP_Tracker.htm");
  return TRUE;
}

// --- kernel pages ---

IMPLEMENT_DYNCREATE(ACPropertyVornDepend, CPropertyPage)
BEGIN_MESSAGE_MAP(ACPropertyVornDepend, CPropertyPage)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL ACPropertyVornDepend::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  selected = stopmd.ReadEnabled() ? 1 : 0;
  CheckRadioButton(14073, 14074, selected ? 14073 : 14074);
  // Without the kernel's setting there is nothing to change, so the choices are greyed; OnOK makes
  // the same test before it writes.
  if (!stopmd.Exists()) {
    for (int id : {14073, 14074, IDOK})
      if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
  }
  return result;
}

void ACPropertyVornDepend::OnOK() {
  selected = IsDlgButtonChecked(14073) == BST_CHECKED ? 1 : 0;
  if (stopmd.Exists()) stopmd.WriteEnabled(selected == 1);
  CPropertyPage::OnOK();
}

BOOL ACPropertyVornDepend::OnHelpInfo(HELPINFO*) {
  PpHelp("html\\RTOS_PROP_Depend.htm");
  return TRUE;
}

IMPLEMENT_DYNCREATE(ACPropertyQuorDepend, CPropertyPage)
BEGIN_MESSAGE_MAP(ACPropertyQuorDepend, CPropertyPage)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL ACPropertyQuorDepend::OnInitDialog() {
  value = initial = PpProfileNumber("BrkSysDwn");
  const BOOL result = CPropertyPage::OnInitDialog();
  CheckDlgButton(14104, value ? BST_CHECKED : BST_UNCHECKED);
  return result;
}

void ACPropertyQuorDepend::OnOK() {
  value = IsDlgButtonChecked(14104) == BST_CHECKED ? 1 : 0;
  if (value != initial) {
    bool done = false;
    if (value) {
      DWORD address = 0;
      COSsrv* kernel = osmo::Shell().kernel;
      // Setting the break needs the address from the kernel first. A null kernel or a failed query
      // ends the chain, and the event link is not called.
      done = kernel && kernel->GetSystemDownAddress(&address) == osmo::kDone &&
             osmo::EventLink().SetSystemDownBreak(address);
    } else {
      done = osmo::EventLink().ClearSystemDownBreak() != FALSE;
    }
    // The profile is updated only when the link accepted the change, so a failed attempt leaves
    // the stored setting as it was.
    if (done) osmo::WriteDebuggerProfileString("RTOS", "BrkSysDwn", value ? "1" : "0");
  }
  CPropertyPage::OnOK();
}

BOOL ACPropertyQuorDepend::OnHelpInfo(HELPINFO*) {
  PpHelp("html\\RTOS_PROP_Depend.htm");
  return TRUE;
}

// --- ACPropertyEditName ---

namespace {

constexpr UINT kNpTypeCombo = 14065;
constexpr UINT kNpList = 14066;
constexpr UINT kNpRemove = 14097;
constexpr UINT kNpDefaultAll = 14098;
constexpr UINT kNpDefault = 14099;
constexpr UINT kNpIdFile = 14100;

// The list is handed this pointer, so the array is static and outlives any single page.
int* NpWidths() {
  static int widths[2] = {160, 40};
  return widths;
}

// True for the kernel whose names come from an ID file. The page then greys the list, blocks label
// editing and offers the ID file button in place of Remove and the defaults.
bool NpIdNames() { return osmo::Shell().env.kernelKind == osmo::kKernelQuori4; }

}  // namespace

IMPLEMENT_DYNCREATE(ACPropertyEditName, CPropertyPage)

BEGIN_MESSAGE_MAP(ACPropertyEditName, CPropertyPage)
ON_CBN_SELCHANGE(kNpTypeCombo, OnTypeChange)
ON_BN_CLICKED(kNpRemove, OnRemove)
ON_BN_CLICKED(kNpDefault, OnDefault)
ON_BN_CLICKED(kNpDefaultAll, OnDefaultAll)
ON_BN_CLICKED(kNpIdFile, OnIdFile)
ON_NOTIFY(NM_DBLCLK, kNpList, OnListDoubleClick)
ON_NOTIFY(LVN_ENDLABELEDITA, kNpList, OnEndLabelEdit)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL ACPropertyEditName::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  // A control may be subclassed only once, hence the test for an existing window handle.
  if (!list.m_hWnd && GetDlgItem(kNpList)) list.SubclassDlgItem(kNpList, this);
  const char* headings[] = {"Name", "ID"};
  const int formats[] = {LVCFMT_LEFT, LVCFMT_LEFT};
  if (list.m_hWnd) list.SetColumns(2, headings, formats, NpWidths());
  types.clear();
  if (COSObjTyp* table = osmo::ObjectTypes()) {
    CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(kNpTypeCombo));
    int position = 0;
    // Types and combo strings are added in the same order, and SelectedType uses the combo index
    // directly as an index into types. Sorting the combo or skipping an entry in one of them would
    // pair names with the wrong type.
    for (LONG type = table->NextId(position); type != -1; type = table->NextId(position)) {
      TypeCopy copy;
      copy.type = type;
      types.push_back(copy);
      if (combo) combo->AddString(table->GetDisplayName(type));
    }
    if (combo && combo->GetCount() > 0) combo->SetCurSel(0);
  }
  LoadCopies(osmo::NameManager(), false);
  const bool idNames = NpIdNames();
  if (list.m_hWnd) {
    const COLORREF back = ::GetSysColor(idNames ? COLOR_BTNFACE : COLOR_WINDOW);
    list.SetBkColor(back);
    list.SetTextBkColor(back);
    list.SetRowBackground(back);
  }
  CWnd* idFile = GetDlgItem(kNpIdFile);
  if (idNames) {
    CWnd* remove = GetDlgItem(kNpRemove);
    if (idFile && remove) {
      // The window rectangle is in screen coordinates, while MoveWindow on a child expects the
      // page's client coordinates.
      CRect place;
      remove->GetWindowRect(&place);
      ScreenToClient(&place);
      idFile->MoveWindow(&place);
    }
    for (UINT hidden : {kNpRemove, kNpDefaultAll, kNpDefault})
      if (CWnd* button = GetDlgItem(hidden)) button->ShowWindow(SW_HIDE);
  } else if (idFile) {
    idFile->ShowWindow(SW_HIDE);
  }
  COSIDFile::GetFileName(idFilePath);
  idFileChosen = false;
  FillList();
  return result;
}

// Null when nothing is selected, as the combo then answers -1. The pointer leads into the types
// vector and must not be kept once that vector changes.
ACPropertyEditName::TypeCopy* ACPropertyEditName::SelectedType() {
  CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(kNpTypeCombo));
  const int index = combo ? combo->GetCurSel() : -1;
  return index >= 0 && static_cast<std::size_t>(index) < types.size() ? &types[static_cast<std::size_t>(index)]
                                                                      : nullptr;
}

void ACPropertyEditName::LoadCopies(const COSNameManager& from, bool selectedOnly) {
  TypeCopy* selected = selectedOnly ? SelectedType() : nullptr;
  for (TypeCopy& copy : types) {
    if (selectedOnly && &copy != selected) continue;
    // Each copy starts as an empty table of its type, so a type the source does not have ends up
    // without names instead of keeping old ones. With selectedOnly and no selection, no copy is
    // touched.
    copy.names = COSNameType();
    copy.names.SetType(copy.type);
    for (const COSNameType& table : from.tables)
      if (table.type == copy.type) copy.names = table;
    // Loading a single type keeps its removal mark, so OnApply still asks for confirmation.
    if (!selectedOnly) copy.removed = false;
  }
}

void ACPropertyEditName::FillList() {
  if (!list.m_hWnd) return;
  list.DeleteAllItems();
  const TypeCopy* copy = SelectedType();
  if (!copy) return;
  int row = 0;
  for (DWORD id : copy->names.ids) {
    std::string name;
    copy->names.GetName(id, name);
    // The ID is shown as a signed number, so 0xFFFFFFFF appears as -1. The item data keeps the
    // full ID, by which OnRemove and OnEndLabelEdit find the object whatever its row.
    const int at = list.InsertRow(row++, {name, std::to_string(static_cast<long>(id))});
    if (at >= 0) list.SetItemData(at, id);
  }
}

void ACPropertyEditName::OnTypeChange() { FillList(); }

void ACPropertyEditName::OnRemove() {
  TypeCopy* copy = SelectedType();
  const int row = list.m_hWnd ? list.GetNextItem(-1, LVNI_SELECTED) : -1;
  if (!copy || row < 0) return;
  copy->names.Remove(static_cast<DWORD>(list.GetItemData(row)));
  // Remembered until the names are applied, so that OnApply can ask before dropping names.
  copy->removed = true;
  SetModified(TRUE);
  FillList();
}

void ACPropertyEditName::OnDefault() {
  COSNameManager fresh(osmo::Shell().kernel, osmo::ObjectTypes(), osmo::NameReporter());
  if (fresh.Refresh()) LoadCopies(fresh, true);
  SetModified(TRUE);
  FillList();
}

// Reloads every type from a fresh reading of the kernel. Unlike a full LoadCopies it leaves the
// removal marks, so an earlier removal still brings up the question. If the reading fails the
// copies stay as they are.
void ACPropertyEditName::OnDefaultAll() {
  COSNameManager fresh(osmo::Shell().kernel, osmo::ObjectTypes(), osmo::NameReporter());
  if (fresh.Refresh()) {
    for (TypeCopy& copy : types) {
      const bool removed = copy.removed;
      copy.names = COSNameType();
      copy.names.SetType(copy.type);
      for (const COSNameType& table : fresh.tables)
        if (table.type == copy.type) copy.names = table;
      copy.removed = removed;
    }
  }
  if (CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(kNpTypeCombo))) combo->SetCurSel(0);
  SetModified(TRUE);
  FillList();
}

void ACPropertyEditName::OnIdFile() {
  COSIDFile file;
  CDialogSelectIDFile dialog(this, file, TRUE);
  // A path chosen earlier on this page wins over the stored one, which does not change until
  // OnApply.
  if (idFileChosen) {
    dialog.path = idFilePath;
  } else {
    CString stored;
    COSIDFile::GetFileName(stored);
    dialog.path = stored;
  }
  const INT_PTR answer = dialog.DoModal();
  // Two answers go on: OK, and the result for using no file. Anything else leaves the page
  // untouched.
  if (answer != IDOK && answer != CDialogSelectIDFile::kNoFileResult) return;
  idFilePath = dialog.path;
  COSNameManager fresh(osmo::Shell().kernel, osmo::ObjectTypes(), osmo::NameReporter());
  fresh.Refresh();
  // The file is applied on top of names just read from the kernel; with no file chosen, the
  // kernel's own names remain.
  if (answer == IDOK) fresh.ApplyIdFile(file);
  LoadCopies(fresh, false);
  if (CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(kNpTypeCombo))) combo->SetCurSel(0);
  idFileChosen = true;
  SetModified(TRUE);
  FillList();
}

void ACPropertyEditName::OnListDoubleClick(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
  if (NpIdNames() || !list.m_hWnd) return;
  const int row = list.GetNextItem(-1, LVNI_SELECTED);
  if (row >= 0) list.EditLabel(row);
}

void ACPropertyEditName::OnEndLabelEdit(NMHDR* header, LRESULT* result) {
  // FALSE makes the list discard the edited label; only a successful rename turns it into TRUE. A
  // null text means the edit was cancelled, and an empty name is refused.
  if (result) *result = FALSE;
  auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
  TypeCopy* copy = SelectedType();
  const int row = list.m_hWnd ? list.GetNextItem(-1, LVNI_SELECTED) : -1;
  if (!info || !info->item.pszText || !*info->item.pszText || row < 0 || !copy) return;
  if (copy->names.Rename(static_cast<DWORD>(list.GetItemData(row)), info->item.pszText) != 0) return;
  list.SetItemText(row, 0, info->item.pszText);
  SetModified(TRUE);
  if (result) *result = TRUE;
}

BOOL ACPropertyEditName::OnApply() {
  bool removed = false;
  for (const TypeCopy& copy : types) removed = removed || copy.removed;
  // One question covers all types. Answering No returns before the shared names are cleared, and
  // FALSE keeps the sheet open with the edits intact.
  if (removed && AfxMessageBox(zaddin::LoadAddinString(14274).c_str(), MB_YESNO | MB_ICONQUESTION) == IDNO)
    return FALSE;
  COSNameManager& names = osmo::NameManager();
  // The shared table is emptied and rebuilt from the copies, so a name missing from them
  // disappears. Saving and refreshing come afterwards because both need the finished table.
  names.ClearNames();
  for (const TypeCopy& copy : types)
    for (DWORD id : copy.names.ids) {
      std::string name;
      if (copy.names.GetName(id, name)) names.AddName(id, copy.type, name);
    }
  if (osmo::Tracker()) osmo::Tracker()->SaveObjectNames();
  osmo::RefreshAllKernelWindows();
  SetModified(FALSE);
  // With the marks cleared, a second Apply does not ask again unless something else was removed.
  for (TypeCopy& copy : types) copy.removed = false;
  if (idFileChosen) COSIDFile::StoreFileName(idFilePath);
  return TRUE;
}

BOOL ACPropertyEditName::OnHelpInfo(HELPINFO*) {
  PpHelp("html\\RTOS_PROP_Name.htm");
  return TRUE;
}
