/*
 * Runs the property page for trace address groups and its two small dialogs. The page holds two
 * lists in memory, the automatic and the manual one, and m_bAuto picks the one shown. Edits go
 * from the entry dialog through the rules in addrgroup to the manual list, and ShowList then
 * rebuilds the rows. Group changes reach the emulator only in OnApply, while the conversion
 * priority is written as soon as its dialog is confirmed. Rows skip free slots, so a row has to go
 * through RecordOfRow before it can index the manual list.
 */
#include "addrgrouppage.h"

#include <cstdlib>

#include "addin.h"
#include "textfields.h"
#include "addin/addin.h"
#include "dbgwin/profile.h"
#include "mfc/ddx.h"
#include "mfc/resscope.h"
#include "oleaut/bstr.h"
#include "ui/commctrl.h"
#include "ui/menu.h"
#include "ui/messages.h"

namespace histview {
namespace {}  // namespace

// Gives an empty text without a manager or when formatting fails. The string is freed on both
// paths, as SysFreeString accepts null.
std::string FormatTraceAddress(DWORD address) {
  std::string out;
  if (zc::ComPtr<pilothub::IManager> manager = dbgwin::ManagerOf(Addin().trace)) {
    BSTR text = nullptr;
    if (SUCCEEDED(manager->FormatAddress(static_cast<LONG>(address), &text)) && text) out = zo::AnsiFromBstr(text);
    SysFreeString(text);
  }
  return out;
}

// --- the entry dialog ---

CGroupAddressEntry::CGroupAddressEntry(CWnd* parent) : CHistDialog(IDD, parent) {}

BOOL CGroupAddressEntry::OnInitDialog() {
  CDialog::OnInitDialog();
  // OnOK takes index 1 to mean "change the existing group", so that entry is added only when a
  // group number was passed in.
  CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(kGroup));
  if (combo) {
    combo->AddString("new");
    if (m_nGroup >= 0) combo->AddString(std::to_string(m_nGroup).c_str());
    combo->SetCurSel(m_nGroup >= 0 ? 1 : 0);
  }
  CheckDlgButton(kFirst, m_bFirst ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kSecond, m_bSecond ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(kAddress, m_strAddress);
  return TRUE;
}

// Rounds the address down to its group base and shows the result: 0x00345678 becomes 0x00200000.
// On text that is not a number it returns FALSE and leaves m_nAddress alone.
BOOL CGroupAddressEntry::CheckAddress() {
  GetDlgItemText(kAddress, m_strAddress);
  DWORD value = 0;
  if (!ReadWholeNumber(TrimBlanks(static_cast<LPCSTR>(m_strAddress)), value)) return FALSE;
  m_nAddress = GroupBase(value);
  m_strAddress = FormatTraceAddress(m_nAddress).c_str();
  SetDlgItemText(kAddress, m_strAddress);
  return TRUE;
}

void CGroupAddressEntry::OnOK() {
  // The dialog stays open and the focus goes back to the address.
  if (!CheckAddress()) {
    if (CWnd* edit = GetDlgItem(kAddress)) edit->SetFocus();
    return;
  }
  m_bFirst = IsDlgButtonChecked(kFirst) == BST_CHECKED;
  m_bSecond = IsDlgButtonChecked(kSecond) == BST_CHECKED;
  CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(kGroup));
  m_bEditing = m_nGroup >= 0 && combo && combo->GetCurSel() == 1;
  EndDialog(IDOK);
}

// --- the conversion priority dialog ---

CTraceSelectSegment::CTraceSelectSegment(CWnd* parent) : CHistDialog(IDD, parent) {}

BOOL CTraceSelectSegment::OnInitDialog() {
  CDialog::OnInitDialog();
  CheckRadioButton(kFirstRadio, kSecondRadio, m_bPriority ? kFirstRadio : kSecondRadio);
  return TRUE;
}

// Only stores the choice; OnPriority writes it after the dialog has closed.
void CTraceSelectSegment::OnOK() {
  m_bPriority = IsDlgButtonChecked(kFirstRadio) == BST_CHECKED;
  EndDialog(IDOK);
}

// --- the page ---

BEGIN_MESSAGE_MAP(CTraceAddressGroup, CPropertyPage)
ON_BN_CLICKED(10436, OnAdd)
ON_BN_CLICKED(10437, OnDelete)
ON_BN_CLICKED(10438, OnAutoMode)
ON_BN_CLICKED(10439, OnPriority)
ON_NOTIFY(NM_CLICK, 10440, OnListClick)
ON_NOTIFY(NM_DBLCLK, 10440, OnListDblClick)
END_MESSAGE_MAP()

CTraceAddressGroup::CTraceAddressGroup() : CPropertyPage(IDD) { m_psp.dwFlags &= ~static_cast<DWORD>(PSP_HASHELP); }

void CTraceAddressGroup::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, kList, m_wndList);
}

BOOL CTraceAddressGroup::OnInitDialog() {
  // Has to come first: the base class runs the data exchange that attaches m_wndList to its
  // control.
  CPropertyPage::OnInitDialog();
  const std::vector<std::string> titles = SplitFields(zaddin::LoadAddinString(kTitles), ';');
  static const int kWidths[] = {50, 100, 100, 100};
  // A column whose title is missing from the resource string is still made, with an empty heading,
  // because ShowList fills four columns.
  for (int c = 0; c < 4; ++c)
    m_wndList.InsertColumn(c, c < static_cast<int>(titles.size()) ? titles[static_cast<std::size_t>(c)].c_str() : "",
                           LVCFMT_LEFT, kWidths[c]);
  // Stays false when the call fails, so the page then starts in manual mode.
  bool automatic = false;
  IsAutoGroupMode(automatic);
  m_bAuto = automatic;
  CheckDlgButton(kAuto, m_bAuto ? BST_CHECKED : BST_UNCHECKED);
  m_auto.clear();
  ReadAutoGroups(m_auto);
  m_manual.clear();
  // Numbers that cannot be read are left out, so a position in m_manual need not equal the group
  // number. Free slots that can be read are kept with flags 0.
  for (WORD n = 0; n < kMaxGroups; ++n) {
    TraceAddressGroup group;
    if (ReadGroup(n, group)) m_manual.push_back(group);
  }
  ApplyMode();
  // Must follow ApplyMode, because ShowList marks the page as modified even when it only fills it.
  SetModified(FALSE);
  EnableDlgControl(this, kDelete, false);
  return TRUE;
}

// Delete is only ever switched off here; in manual mode it waits for a click on a row.
void CTraceAddressGroup::ApplyMode() {
  EnableDlgControl(this, kAdd, !m_bAuto);
  if (m_bAuto) EnableDlgControl(this, kDelete, false);
  ShowList(m_bAuto ? m_auto : m_manual);
}

void CTraceAddressGroup::ShowList(const AddressGroups& groups) {
  m_wndList.SetRedraw(FALSE);
  // The scroll position is read before the rows are deleted, since an empty list has none to
  // restore.
  const int top = m_wndList.GetTopIndex();
  const int left = m_wndList.GetScrollPos(SB_HORZ);
  m_wndList.DeleteAllItems();
  int row = 0;
  for (const TraceAddressGroup& g : groups) {
    if (g.flags == 0) continue;
    CString number;
    number.Format("(%d)", static_cast<int>(g.number));
    m_wndList.InsertItem(row, number);
    m_wndList.SetItemText(row, 1, FormatTraceAddress(g.address).c_str());
    m_wndList.SetItemText(row, 2, g.flags == 1 || g.flags == 3 ? "On" : "Off");
    m_wndList.SetItemText(row, 3, g.flags == 2 || g.flags == 3 ? "On" : "Off");
    ++row;
  }
  m_wndList.SetRedraw(TRUE);
  CRect first;
  // LVM_SCROLL takes pixels, while GetTopIndex gives a row: top row 10 at a height of 17 scrolls
  // by 170. An empty list has height 0 and does not scroll down.
  const int height = row > 0 && m_wndList.GetItemRect(0, &first, LVIR_BOUNDS) ? first.Height() : 0;
  m_wndList.SendMessage(LVM_SCROLL, static_cast<WPARAM>(left), top * height);
  // The wish for a selection holds for one rebuild; the reset below keeps a later one from
  // selecting the same row again.
  if (m_nSelectAfter >= 0 && m_nSelectAfter < row)
    m_wndList.SetItemState(m_nSelectAfter, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_nSelectAfter = -1;
  SetModified(TRUE);
}

// Only changes which list is shown. The manual list keeps its edits while automatic mode is on.
void CTraceAddressGroup::OnAutoMode() {
  m_bAuto = IsDlgButtonChecked(kAuto) == BST_CHECKED;
  ApplyMode();
}

void CTraceAddressGroup::OnListClick(NMHDR*, LRESULT* result) {
  EnableDlgControl(this, kDelete, !m_bAuto && m_wndList.CheckSelection(1));
  *result = 0;
}

void CTraceAddressGroup::OnListDblClick(NMHDR*, LRESULT* result) {
  if (!m_bAuto) OnAdd();
  *result = 0;
}

// Serves both the button and a double click. With a row selected the dialog starts from that
// group, yet the user can still choose "new" in it.
void CTraceAddressGroup::OnAdd() {
  if (m_bAuto) return;
  CGroupAddressEntry entry(this);
  const int row = m_wndList.GetSelectedItem();
  const int record = row >= 0 ? RecordOfRow(m_manual, row) : -1;
  if (record >= 0) {
    const TraceAddressGroup& g = m_manual[static_cast<std::size_t>(record)];
    entry.m_nGroup = static_cast<int>(g.number);
    entry.m_bFirst = g.flags == 1 || g.flags == 3;
    entry.m_bSecond = g.flags == 2 || g.flags == 3;
    entry.m_strAddress = FormatTraceAddress(g.address).c_str();
  }
  if (entry.DoModal() != IDOK) return;
  // First gives 1, second 2, both 3. With neither the value is 0, which the editing rules store as
  // 4 for a new group.
  const DWORD chosen = (entry.m_bFirst ? 1u : 0u) | (entry.m_bSecond ? 2u : 0u);
  GroupEdit done;
  if (record >= 0 && entry.m_bEditing) {
    done = EditGroupEntry(m_manual, static_cast<std::size_t>(record), entry.m_nAddress, chosen);
    // An edit does not change the number of rows, so the same row can be selected again after the
    // rebuild.
    m_nSelectAfter = row;
  } else {
    done = AddGroupEntry(m_manual, entry.m_nAddress, chosen);
  }
  if (done == GroupEdit::Limit) {
    // Dropped because the list is not rebuilt here, and a later rebuild would otherwise pick up
    // the old row.
    m_nSelectAfter = -1;
    AfxMessageBox(zaddin::LoadAddinString(kGroupLimitMessage).c_str(), MB_ICONEXCLAMATION);
    return;
  }
  ShowList(m_manual);
}

void CTraceAddressGroup::OnDelete() {
  if (m_bAuto) return;
  CDWordArray rows;
  m_wndList.GetSelectedItems(rows);
  std::vector<int> records;
  // Rows are turned into records before anything is erased, since each erase would shift what a
  // row stands for.
  for (INT_PTR i = 0; i < rows.GetSize(); ++i) records.push_back(RecordOfRow(m_manual, static_cast<int>(rows[i])));
  // Erasing from the back keeps the smaller indices valid: with records 2 and 5, erasing 2 first
  // would move 5 to 4. This relies on the selected rows being in ascending order.
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    if (*it >= 0) m_manual.erase(m_manual.begin() + *it);
  ShowList(m_manual);
  EnableDlgControl(this, kDelete, false);
}

void CTraceAddressGroup::OnPriority() {
  CTraceSelectSegment dialog(this);
  // If the current setting cannot be read, the dialog opens on the second choice.
  bool on = false;
  GetConvertPriority(on);
  dialog.m_bPriority = on;
  if (dialog.DoModal() != IDOK) return;
  SetConvertPriority(dialog.m_bPriority != FALSE);
}

BOOL CTraceAddressGroup::OnApply() {
  // Automatic mode sends no list, only the switch; manual mode sends the complete list, including
  // its free slots.
  const bool ok = m_bAuto ? UseAutoGroups() : SetManualGroups(m_manual);
  // A failed call leaves the page marked as modified, so the user can try again.
  if (!ok) return FALSE;
  SetModified(FALSE);
  // What has been applied can no longer be cancelled, so the sheet's Cancel button is turned off,
  // and the close entry of its system menu is greyed to match.
  CancelToClose();
  if (CPropertySheet* sheet = GetSheet())
    if (HMENU menu = ::GetSystemMenu(sheet->GetSafeHwnd(), FALSE)) ::EnableMenuItem(menu, SC_CLOSE, MF_GRAYED);
  // Reached only after a successful write, so a failed one does not mark the profile as changed.
  if (zc::ComPtr<pilothub::IManager> manager = dbgwin::ManagerOf(Addin().trace)) manager->SetProfileModified(TRUE);
  return TRUE;
}

}  // namespace histview
