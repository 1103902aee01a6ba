/*
 * Dialogs that edit the list of PD recording areas held by the trace module as one text. The list
 * dialog parses that text into m_areas, lets the entry dialog work on a copy, and writes
 * everything back on OK. The entry dialog checks address, size, overlap and limits in Store, then
 * hands its result over through m_bChanged, m_bNewArea and m_newArea. In direct mode it has no
 * list behind it, so it reads and writes the module's text itself.
 */
#include "pdareadlg.h"

#include <cstdio>
#include <cstdlib>

#include "addin.h"
#include "textfields.h"
#include "addin/addin.h"
#include "mfc/app.h"
#include "mfc/ddx.h"
#include "mfc/resscope.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "ui/commctrl.h"
#include "ui/messages.h"

namespace histview {
namespace {

// Counts the enabled areas other than skip, so an area being edited or checked does not count
// against itself. A skip of -1 leaves none out, and records of size 0 are unused and do not count.
int EnabledCount(const PdAreas& areas, int skip) {
  int n = 0;
  for (std::size_t i = 0; i < areas.size(); ++i)
    if (static_cast<int>(i) != skip && areas[i].size != 0 && areas[i].enabled) ++n;
  return n;
}

int AreaCount(const PdAreas& areas) {
  int n = 0;
  for (const PdArea& a : areas)
    if (a.size != 0) ++n;
  return n;
}

// The list is stored first and the options are sent after it. A refused list ends here, before any
// options go out.
bool WriteAreas(const PdAreas& areas) {
  if (PdCall("put_PdRecSetting", CComVariant(FormatAreas(areas).c_str())) != S_OK) return false;
  ApplyPdOptions();
  return true;
}

}  // namespace

int EnabledAreaLimit(DWORD mode) { return mode == 1 ? 2 : 7; }

DWORD TraceMcuMode() {
  VARIANT none;
  VariantInit(&none);
  // PdNumber leaves the variable alone when the call fails, so an unreadable mode counts as 2,
  // which allows seven enabled areas.
  DWORD mode = 2;
  PdNumber("get_TraceMCUMode", none, mode);
  return mode;
}

// --- the message box ---

CPDRecErrorDialog::CPDRecErrorDialog(CWnd* parent) : CHistDialog(IDD, parent) {}

BOOL CPDRecErrorDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(kText, zaddin::LoadAddinString(m_nStringId).c_str());
  if (HWND icon = ::GetDlgItem(m_hWnd, kIcon))
    ::SendMessageA(icon, STM_SETICON, static_cast<WPARAM>(::LoadIconA(HINSTANCE(), IDI_WARNING).v), 0);
  // A question shows merge, keep and cancel and hides OK; a plain warning does the reverse.
  for (UINT id : {static_cast<UINT>(kMerge), static_cast<UINT>(kKeep), static_cast<UINT>(IDCANCEL)})
    if (HWND item = ::GetDlgItem(m_hWnd, static_cast<int>(id))) ::ShowWindow(item, m_bQuestion ? SW_SHOW : SW_HIDE);
  if (HWND ok = ::GetDlgItem(m_hWnd, kOk)) ::ShowWindow(ok, m_bQuestion ? SW_HIDE : SW_SHOW);
  return TRUE;
}

BOOL CPDRecErrorDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kMerge:
      // The result 0 means merge to Store, which tells it apart from IDOK for keep and IDCANCEL
      // for giving up.
      EndDialog(0);
      return TRUE;
    case kKeep:
    case kOk:
      EndDialog(IDOK);
      return TRUE;
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

// --- one area ---

CPDRecAddressDialog::CPDRecAddressDialog(CWnd* parent)
    : CHistDialog(IDD, parent, "html\\DBG_DLG_TracePdSaveArea.htm") {}

// Asks the application's "SymStore.Evaluate" object for the text's value, then picks the getter
// that fits the kind of result. Without an evaluator or a usable result, the text is read as a
// plain number.
BOOL CPDRecAddressDialog::EvaluateAreaAddress(const std::string& text, DWORD& address, bool& fromInteger) {
  IDispatch* evaluator = nullptr;
  CComBSTR name("SymStore.Evaluate");
  if (Addin().app) Addin().app->get_Object(name, &evaluator);
  IDispatch* result = nullptr;
  HRESULT hr = E_FAIL;
  if (evaluator) {
    CComVariant expression(text.c_str());
    hr = zo::Invoke(evaluator, "EvaluateValue", DISPATCH_METHOD, {expression, zo::ByRef(&result)});
    evaluator->Release();
  }
  if (hr != S_OK || !result) {
    if (result) result->Release();
    // A plain number counts as an integer, so Store holds it to the multiple-of-four rule.
    fromInteger = true;
    return ReadWholeNumber(text, address) ? TRUE : FALSE;
  }
  LONG kind = 0, value = 0;
  zo::Invoke(result, "GetKind", DISPATCH_METHOD, {zo::ByRef(&kind)});
  const char* getter = kind == 1                ? "GetInteger"
                       : kind == 5 || kind == 6 ? "GetAddress"
                       : kind == 7              ? "GetSymbolAddress"
                                                : nullptr;
  if (getter) zo::Invoke(result, getter, DISPATCH_METHOD, {zo::ByRef(&value)});
  result->Release();
  fromInteger = kind == 1;
  address = static_cast<DWORD>(value);
  return TRUE;
}

BOOL CPDRecAddressDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // Only direct mode loads the list here; otherwise the caller has already filled m_areas,
  // including check marks not yet written to the module.
  if (m_bDirect) m_areas = ParseAreas(PdText("get_PdRecSetting"));
  std::string text = m_text;
  if (text.empty()) text = "0x00000000";
  SetDlgItemText(kAddress, text.c_str());
  SetDlgItemText(kSize, std::to_string(m_nSize).c_str());
  return TRUE;
}

void CPDRecAddressDialog::Refuse(UINT id) {
  AfxMessageBox(zaddin::LoadAddinString(id).c_str(), MB_ICONEXCLAMATION);
  if (CEdit* edit = static_cast<CEdit*>(GetDlgItem(kAddress))) {
    edit->SetFocus();
    edit->SetSel(0, -1);
  }
}

int CPDRecAddressDialog::Message(UINT id, BOOL question) {
  CPDRecErrorDialog box(this);
  box.m_nStringId = id;
  box.m_bQuestion = question;
  return static_cast<int>(box.DoModal());
}

void CPDRecAddressDialog::OnOK() {
  // When Store answers false the dialog stays open with the entries as typed. Outside direct mode
  // nothing is sent from here, since the list dialog writes on its own OK.
  if (Store()) {
    if (m_bDirect) {
      if (m_bNewArea) m_areas.push_back(m_newArea);
      PdCall("put_PdRecSetting", CComVariant(FormatAreas(m_areas).c_str()));
      ApplyPdOptions();
    }
    EndDialog(IDOK);
  }
}

// Checks the entry and puts it into m_areas or m_newArea. False means refused or cancelled, and
// m_areas is then unchanged.
bool CPDRecAddressDialog::Store() {
  CString typed;
  GetDlgItemText(kAddress, typed);
  const std::string text = TrimBlanks(static_cast<LPCSTR>(typed));
  DWORD start = 0;
  bool fromInteger = false;
  // The text travels between "," and ";" in the module's list.
  if (!IsAreaTextSafe(text) || !EvaluateAreaAddress(text, start, fromInteger) || (fromInteger && start % 4 != 0)) {
    Refuse(kAreaBadAddress);
    return false;
  }
  // Only values from symbols or address expressions get here with low bits set. Bit 0 is cleared,
  // so 0x08000101 becomes 0x08000100, while an integer such as 0x1002 was refused above because it
  // is no multiple of 4.
  if (!fromInteger) start &= ~1u;
  CString sizeText;
  GetDlgItemText(kSize, sizeText);
  // The size is rounded up to a power of two of at least 8: 100 becomes 128, and a text that does
  // not read as a number gives 8.
  const DWORD size = AreaSizeOfText(static_cast<LPCSTR>(sizeText));
  const DWORD mode = TraceMcuMode();
  // An index outside the list also counts as new, so the indexed writes below stay in range.
  const bool isNew = m_nIndex < 0 || m_nIndex >= static_cast<int>(m_areas.size());
  int overlap = -1;
  // Stops at the first enabled area that overlaps, leaving out the edited one. Disabled areas may
  // overlap freely.
  for (std::size_t k = 0; k < m_areas.size() && overlap < 0; ++k)
    if (static_cast<int>(k) != m_nIndex && m_areas[k].size != 0 && m_areas[k].enabled &&
        AreasOverlap(start, size, m_areas[k].address, m_areas[k].size))
      overlap = static_cast<int>(k);
  PdArea area{text, start, size, TRUE};
  if (overlap < 0) {
    if (isNew && AreaCount(m_areas) >= static_cast<int>(kMaxAreas)) {
      Message(kAreaTableFull, FALSE);
      return false;
    }
    // At the limit the area is still stored, but disabled. In mode 1, with two other areas
    // enabled, a third one is kept unchecked after the message.
    if (EnabledCount(m_areas, isNew ? -1 : m_nIndex) >= EnabledAreaLimit(mode)) {
      Message(kAreaLimitReached, FALSE);
      area.enabled = FALSE;
    }
  } else {
    const int answer = Message(kAreaMergeQuestion, TRUE);
    if (answer == IDCANCEL) return false;
    if (answer == 0) {
      PdArea& k = m_areas[static_cast<std::size_t>(overlap)];
      // The end is taken before k.address is lowered below, because it needs the old start. The
      // sums are 64 bits wide so that an area at the top of the address space does not wrap to a
      // small end.
      const unsigned long long end =
          std::max(static_cast<unsigned long long>(k.address) + k.size, static_cast<unsigned long long>(start) + size);
      if (start <= k.address) k.text = text;
      k.address = std::min(k.address, start);
      // Example: 16 bytes at 0x1000 merged with 32 bytes at 0x1008 end at 0x1028. The joined area
      // starts at 0x1000 with 40 bytes, rounded up to 64.
      k.size = RoundAreaSize(static_cast<DWORD>(std::min<unsigned long long>(end - k.address, 0xFFFFFFFFull)));
      // An edited area now lives on in the merged one, so its own record goes. This must come
      // after the last use of k, because erasing can shift or invalidate what k refers to.
      if (!isNew) m_areas.erase(m_areas.begin() + m_nIndex);
      m_bChanged = TRUE;
      return true;
    }
    if (isNew && AreaCount(m_areas) >= static_cast<int>(kMaxAreas)) {
      Message(kAreaTableFull, FALSE);
      return false;
    }
    // Keeping the entry switches the overlapped area off. That frees one place among the enabled
    // areas, so the limit needs no check on this path.
    m_areas[static_cast<std::size_t>(overlap)].enabled = FALSE;
    m_bChanged = TRUE;
  }
  if (isNew) {
    // A new area travels apart from the list; the caller or OnOK appends it. With keep, m_bChanged
    // is set as well, since another record was disabled.
    m_bNewArea = TRUE;
    m_newArea = area;
  } else {
    m_areas[static_cast<std::size_t>(m_nIndex)] = area;
    m_bChanged = TRUE;
  }
  return true;
}

// Opens the entry dialog in direct mode. m_nIndex stays -1, so the entry is handled as a new area,
// and its address comes from the text, not from start. The answer is S_OK after a cancel too.
HRESULT RunPdRecAddressDialog(const std::string& text, LONG start, LONG size) {
  (void)start;
  CPDRecAddressDialog dialog(AfxGetMainWnd());
  dialog.m_bDirect = TRUE;
  dialog.m_text = text;
  dialog.m_nSize = static_cast<DWORD>(size);
  dialog.DoModal();
  return S_OK;
}

// --- the list ---

BEGIN_MESSAGE_MAP(CPDTraceRecording, CHistDialog)
ON_BN_CLICKED(10461, OnAddButton)
ON_BN_CLICKED(10462, OnDeleteButton)
ON_NOTIFY(LVN_ITEMCHANGING, 10460, OnListChanging)
ON_NOTIFY(NM_CLICK, 10460, OnListClick)
ON_NOTIFY(NM_DBLCLK, 10460, OnListDblClick)
ON_NOTIFY(LVN_KEYDOWN, 10460, OnListKey)
END_MESSAGE_MAP()

CPDTraceRecording::CPDTraceRecording(CWnd* parent) : CHistDialog(IDD, parent, "html\\DBG_DLG_TracePdSaveData.htm") {}

void CPDTraceRecording::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kList, m_wndList);
}

BOOL CPDTraceRecording::OnInitDialog() {
  CDialog::OnInitDialog();
  // The delete button's pressed picture would be 107, which the pattern
  // dialog's address add button has: it shows its up picture pressed.
  LoadBitmapButton(m_addButton, this, kAdd, 79, 78);
  LoadBitmapButton(m_deleteButton, this, kDelete, 108, 0);
  // The check box style has to be set before Fill, which puts a check state on each row.
  m_wndList.SetExtendedStyle(m_wndList.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  const std::vector<std::string> titles = SplitFields(zaddin::LoadAddinString(kTitles), ';');
  static const int kWidths[] = {50, 100, 100};
  for (std::size_t c = 0; c < 3; ++c)
    m_wndList.InsertColumn(static_cast<int>(c), c < titles.size() ? titles[c].c_str() : "", LVCFMT_LEFT, kWidths[c]);
  m_nMode = TraceMcuMode();
  m_areas = ParseAreas(PdText("get_PdRecSetting"));
  Fill();
  EnableDlgControl(this, kDelete, false);
  EnableDlgControl(this, kAdd, AddAllowed());
  return TRUE;
}

// Goes by enabled areas alone. Disabled records do not block the button here; Store checks the
// size of the table when a new area is entered.
bool CPDTraceRecording::AddAllowed() const {
  const int enabled = EnabledCount(m_areas, -1);
  return !(enabled >= static_cast<int>(kMaxAreas) || enabled >= EnabledAreaLimit(m_nMode));
}

void CPDTraceRecording::Fill() {
  // SetCheck raises the same item-changing notice as a user's click. The flag makes OnListChanging
  // let these through without limit or overlap checks.
  m_bFilling = true;
  m_wndList.SetRedraw(FALSE);
  const int top = m_wndList.GetTopIndex();
  m_wndList.DeleteAllItems();
  int row = 0;
  for (std::size_t i = 0; i < m_areas.size(); ++i) {
    const PdArea& a = m_areas[i];
    // Unused records get no row, so a row number can differ from its record number. With record 1
    // unused, records 0 and 2 show as rows 0 and 1, labelled "(0)" and "(2)", and RecordOfRow
    // reads the label back.
    if (a.size == 0) continue;
    m_wndList.InsertItem(row, ("(" + std::to_string(i) + ")").c_str());
    m_wndList.SetItemText(row, 1, a.text.c_str());
    m_wndList.SetItemText(row, 2, std::to_string(a.size).c_str());
    m_wndList.SetCheck(row, a.enabled);
    ++row;
  }
  m_wndList.SetRedraw(TRUE);
  // The old scroll position is held to the rows that are left: a top of 5 with four rows brings
  // row 3 into view.
  if (top > 0 && row > 0) m_wndList.EnsureVisible(std::min(top, row - 1), FALSE);
  m_bFilling = false;
}

int CPDTraceRecording::RecordOfRow(int row) const {
  const std::string text = static_cast<LPCSTR>(m_wndList.GetItemText(row, 0));
  const std::size_t open = text.find('(');
  return open == std::string::npos ? -1 : std::atoi(text.c_str() + open + 1);
}

// Copies the check boxes into m_areas. It runs before the list is counted, copied, changed or
// written, so that those steps see what the user sees.
void CPDTraceRecording::TakeChecks() {
  for (int row = 0; row < m_wndList.GetItemCount(); ++row) {
    const int record = RecordOfRow(row);
    if (record >= 0 && record < static_cast<int>(m_areas.size()))
      m_areas[static_cast<std::size_t>(record)].enabled = m_wndList.GetCheck(row);
  }
}

void CPDTraceRecording::UpdateButtons() {
  const bool selected = m_wndList.CheckSelection(1);
  EnableDlgControl(this, kDelete, selected);
  // With a selected row the add button edits that row instead of adding, so the limit does not
  // apply then.
  EnableDlgControl(this, kAdd, selected || AddAllowed());
}

// Decides on a check box change before the list makes it; a result of TRUE forbids the change.
// Unchecking is accepted at once, while checking must pass the limit and overlap tests.
void CPDTraceRecording::OnListChanging(NMHDR* header, LRESULT* result) {
  *result = FALSE;
  auto* nm = reinterpret_cast<NMLISTVIEW*>(header);
  if (m_bFilling || !(nm->uChanged & LVIF_STATE)) return;
  // The check state sits in bits 12 to 15 of the item state: 1 is unchecked and 2 is checked, so
  // 0x2000 gives 2. Equal values mean that something else changed, such as the selection.
  const UINT before = (nm->uOldState & LVIS_STATEIMAGEMASK) >> 12, after = (nm->uNewState & LVIS_STATEIMAGEMASK) >> 12;
  if (before == after) return;
  const int record = RecordOfRow(nm->iItem);
  if (record < 0 || record >= static_cast<int>(m_areas.size())) return;
  PdArea& area = m_areas[static_cast<std::size_t>(record)];
  if (after != 2) {
    area.enabled = FALSE;
    return;
  }
  // The notice comes before the change, so the clicked row still reads as unchecked here. That is
  // why area.enabled is set by hand at the end.
  TakeChecks();
  const int others = EnabledCount(m_areas, record);
  // The same limits as EnabledAreaLimit, written for the other areas: two already enabled in mode
  // 1, or seven otherwise, leave no room for this one.
  if ((m_nMode == 1 && others > 1) || (m_nMode != 1 && others > 6)) {
    *result = TRUE;  // refused without a word
    return;
  }
  for (std::size_t k = 0; k < m_areas.size(); ++k)
    if (static_cast<int>(k) != record && m_areas[k].size != 0 && m_areas[k].enabled &&
        AreasOverlap(area.address, area.size, m_areas[k].address, m_areas[k].size)) {
      CPDRecErrorDialog box(this);
      box.m_nStringId = kAreaOverlaps;
      box.DoModal();
      *result = TRUE;
      return;
    }
  area.enabled = TRUE;
}

void CPDTraceRecording::OnListClick(NMHDR*, LRESULT* result) {
  UpdateButtons();
  *result = 0;
}

void CPDTraceRecording::OnListDblClick(NMHDR*, LRESULT* result) {
  OnAddOrEdit();
  *result = 0;
}

void CPDTraceRecording::OnListKey(NMHDR* header, LRESULT* result) {
  if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) OnDelete();
  *result = 0;
}

void CPDTraceRecording::OnAddOrEdit() {
  TakeChecks();
  CPDRecAddressDialog dialog(this);
  // The entry dialog gets a copy, so a cancel leaves this list as it was.
  dialog.m_areas = m_areas;
  const int row = m_wndList.GetSelectedItem();
  const int record = row >= 0 ? RecordOfRow(row) : -1;
  if (record >= 0 && record < static_cast<int>(m_areas.size())) {
    const PdArea& a = m_areas[static_cast<std::size_t>(record)];
    dialog.m_nIndex = record;
    dialog.m_text = a.text;
    dialog.m_nSize = a.size;
    dialog.m_bEnabled = a.enabled;
  }
  if (dialog.DoModal() != IDOK) return;
  // The changed list is taken first and the new area appended after it. In the other order, the
  // assignment would drop the new area when both flags are set.
  if (dialog.m_bChanged) m_areas = dialog.m_areas;
  if (dialog.m_bNewArea) m_areas.push_back(dialog.m_newArea);
  Fill();
  // A merge can remove a row, so the old selection returns only if that row number still exists.
  if (record >= 0 && row < m_wndList.GetItemCount()) m_wndList.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  EnableDlgControl(this, kAdd, m_wndList.CheckSelection(1) || AddAllowed());
}

void CPDTraceRecording::OnDelete() {
  TakeChecks();
  CDWordArray rows;
  m_wndList.GetSelectedItems(rows);
  std::vector<int> records;
  for (INT_PTR i = 0; i < rows.GetSize(); ++i) records.push_back(RecordOfRow(static_cast<int>(rows[i])));
  // Records are erased from the highest number down, because each removal shifts those after it.
  // For records 1 and 3, removing 1 first would turn 3 into 2.
  std::sort(records.rbegin(), records.rend());
  for (int r : records)
    if (r >= 0 && r < static_cast<int>(m_areas.size())) m_areas.erase(m_areas.begin() + r);
  Fill();
  EnableDlgControl(this, kDelete, false);
  EnableDlgControl(this, kAdd, true);
}

void CPDTraceRecording::OnOK() {
  TakeChecks();
  // If the module refuses the list, the dialog stays open and the edits are kept.
  if (WriteAreas(m_areas)) EndDialog(IDOK);
}

}  // namespace histview
