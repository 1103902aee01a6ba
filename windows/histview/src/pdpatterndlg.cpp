/*
 * Edits the address and data compare patterns in memory and hands them back to the debug-function
 * module when the user presses OK. Opening the settings dialog reads both tables as text; add,
 * edit, delete and profile load then change only the tables, and Fill redraws the list from them.
 * A row number is also the table index, so a table change must be followed by Fill. Kind 0
 * (address) or 1 (data) picks the list, table, form and buttons throughout. The one-pattern dialog
 * returns its result in m_nValue and m_nCode.
 */
#include "pdpatterndlg.h"

#include <cstdio>
#include <cstdlib>

#include "addin.h"
#include "textfields.h"
#include "addin/addin.h"
#include "addrgrouppage.h"
#include "mfc/commdlg.h"
#include "mfc/ddx.h"
#include "mfc/resscope.h"
#include "oleaut/ccomvariant.h"
#include "ui/commctrl.h"
#include "ui/messages.h"
#include "win/profile.h"

namespace histview {
namespace {

// OnAddOrEdit reads this text back from the list as a hexadecimal number and turns it into a code
// with CodeOfMask, so it must stay a plain hexadecimal mask.
std::string MaskLabel(DWORD code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(MaskOfCode(code)));
  return text;
}

constexpr DWORD kAddressMaskCodes[] = {0, 1, 3, 7};
// The order matters: FillMasks uses the low bits of the value as an index into these arrays. With
// one byte, a value ending in binary 01 picks code 11; with two bytes, bit 1 chooses between 3 and
// 12.
constexpr DWORD kOneByteCodes[] = {7, 11, 13, 14};
constexpr DWORD kTwoByteCodes[] = {3, 12};
constexpr DWORD kFourByteCodes[] = {0};

}  // namespace

// --- one pattern ---

BEGIN_MESSAGE_MAP(CPDPatternDialog, CHistDialog)
ON_CBN_SELCHANGE(10469, OnSizeChange)
END_MESSAGE_MAP()

CPDPatternDialog::CPDPatternDialog(UINT templateId, CWnd* parent, DWORD value, DWORD code)
    : CHistDialog(
          templateId, parent,
          templateId == kDataTemplate ? "html\\DBG_DLG_TracePdDataSet.htm" : "html\\DBG_DLG_TracePdAddressSet.htm"),
      m_nValue(value),
      m_nCode(code),
      m_template(templateId) {}

// Empty text counts as 0, and so does "0x" with no digits after it. The prefix must have a small
// x: "0X10" is taken as decimal and refused at the X. Signs and inner blanks are refused too, and
// value is left alone on failure.
bool CPDPatternDialog::ParseValue(const std::string& text, DWORD& value) {
  if (text.empty()) {
    value = 0;
    return true;
  }
  const bool hex = text.size() >= 2 && text[0] == '0' && text[1] == 'x';
  const char* digits = hex ? "0123456789abcdefABCDEF" : "0123456789";
  const std::string body = hex ? text.substr(2) : text;
  if (body.find_first_not_of(digits) != std::string::npos) return false;
  value = static_cast<DWORD>(std::strtoul(body.c_str(), nullptr, hex ? 16 : 10));
  return true;
}

// Refills the mask list for one compared size and selects an entry, by the typed value when
// byValue is set and otherwise by the code in select. The address form has one fixed set of masks
// and ignores bytes.
void CPDPatternDialog::FillMasks(int bytes, DWORD select, bool byValue) {
  CComboBox* masks = static_cast<CComboBox*>(GetDlgItem(kMask));
  if (!masks) return;
  masks->ResetContent();
  const DWORD* codes = kAddressMaskCodes;
  int count = 4;
  if (IsData()) {
    if (bytes == 1) {
      codes = kOneByteCodes;
      count = 4;
    } else if (bytes == 2) {
      codes = kTwoByteCodes;
      count = 2;
    } else {
      codes = kFourByteCodes;
      count = 1;
    }
  }
  // Stays 0 when select is not among the offered codes, so the first mask is then shown. It counts
  // in array order, which means the combo box must keep the order of insertion.
  int chosen = 0;
  for (int i = 0; i < count; ++i) {
    const int at = masks->AddString(MaskLabel(codes[i]).c_str());
    masks->SetItemData(at, codes[i]);
    if (!byValue && codes[i] == select) chosen = i;
  }
  if (byValue) {
    CString text;
    GetDlgItemText(kValue, text);
    const DWORD value = static_cast<DWORD>(std::strtoul(static_cast<LPCSTR>(text), nullptr, 16));
    // The byte's place within its 4-byte word gives the entry: 0x1002 with one byte gives index 2,
    // code 13; with two bytes it gives index 1, code 12. Four bytes have a single mask.
    chosen = bytes == 1 ? static_cast<int>(value & 3) : bytes == 2 ? static_cast<int>((value >> 1) & 1) : 0;
  }
  masks->SetCurSel(chosen);
}

BOOL CPDPatternDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  char text[16];
  // The 0x prefix is needed, as ParseValue would otherwise take the digits as decimal when OK is
  // pressed.
  std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(m_nValue));
  SetDlgItemText(kValue, text);
  int bytes = 0;
  if (IsData()) {
    CComboBox* sizes = static_cast<CComboBox*>(GetDlgItem(kSize));
    bytes = ComparedBytes(m_nCode);
    // The size list offers only 1, 2 and 4, so a code with another byte count is shown as 2 bytes.
    if (bytes != 1 && bytes != 2 && bytes != 4) bytes = 2;
    if (sizes)
      for (int size : {1, 2, 4}) {
        const int at = sizes->AddString((std::to_string(size) + " byte").c_str());
        sizes->SetItemData(at, static_cast<DWORD_PTR>(size));
        if (size == bytes) sizes->SetCurSel(at);
      }
  }
  FillMasks(bytes, m_nCode, false);
  return TRUE;
}

void CPDPatternDialog::OnSizeChange() {
  CComboBox* sizes = static_cast<CComboBox*>(GetDlgItem(kSize));
  if (!sizes || sizes->GetCurSel() < 0) return;
  // The code chosen before belongs to the old size and is not in the new list, so the mask is
  // derived from the value and the 0 passed as select goes unused.
  FillMasks(static_cast<int>(sizes->GetItemData(sizes->GetCurSel())), 0, true);
}

void CPDPatternDialog::OnOK() {
  CString text;
  GetDlgItemText(kValue, text);
  DWORD value = 0;
  // An address must be a multiple of 4, so 0x1002 is refused and 0x1004 accepted; data may be any
  // number. The members are set only after this test, so a refused value leaves the caller's
  // pattern as it was.
  const bool ok = ParseValue(TrimBlanks(static_cast<LPCSTR>(text)), value) && (IsData() || value % 4 == 0);
  if (!ok) {
    // Both forms say why the value is refused.
    AfxMessageBox(zaddin::LoadAddinString(kBadValue).c_str(), MB_ICONEXCLAMATION);
    if (CEdit* edit = static_cast<CEdit*>(GetDlgItem(kValue))) {
      edit->SetFocus();
      edit->SetSel(0, -1);
    }
    return;
  }
  m_nValue = value;
  if (CComboBox* masks = static_cast<CComboBox*>(GetDlgItem(kMask)); masks && masks->GetCurSel() >= 0)
    m_nCode = static_cast<DWORD>(masks->GetItemData(masks->GetCurSel()));
  EndDialog(IDOK);
}

// --- both tables ---

BEGIN_MESSAGE_MAP(CPDTraceSettings, CHistDialog)
ON_BN_CLICKED(10461, OnAddressAdd)
ON_BN_CLICKED(10462, OnAddressDelete)
ON_BN_CLICKED(10463, OnLoad)
ON_BN_CLICKED(10464, OnDataAdd)
ON_BN_CLICKED(10465, OnDataDelete)
ON_NOTIFY(NM_DBLCLK, 10460, OnAddressDblClick)
ON_NOTIFY(NM_DBLCLK, 10466, OnDataDblClick)
ON_NOTIFY(LVN_ITEMCHANGED, 10460, OnAddressChanged)
ON_NOTIFY(LVN_ITEMCHANGED, 10466, OnDataChanged)
ON_NOTIFY(LVN_KEYDOWN, 10460, OnAddressKey)
ON_NOTIFY(LVN_KEYDOWN, 10466, OnDataKey)
END_MESSAGE_MAP()

CPDTraceSettings::CPDTraceSettings(CWnd* parent) : CHistDialog(IDD, parent, "html\\DBG_DLG_TracePdTraceSet.htm") {}

void CPDTraceSettings::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kAddressList, m_wndAddress);
  DDX_Control(pDX, kDataList, m_wndData);
}

BOOL CPDTraceSettings::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the two list controls. It must come before
  // the first use of List(kind).
  CDialog::OnInitDialog();
  const struct {
    UINT id, up, pressed;
  } pictures[] = {{kAddressAdd, 107, 106}, {kAddressDelete, 136, 135}, {kDataAdd, 165, 164}, {kDataDelete, 194, 193}};
  for (std::size_t i = 0; i < 4; ++i)
    LoadBitmapButton(m_buttons[i], this, pictures[i].id, pictures[i].up, pictures[i].pressed);
  static const int kWidths[] = {50, 100, 100, 100};
  for (int kind = 0; kind < 2; ++kind) {
    const std::vector<std::string> titles =
        SplitFields(zaddin::LoadAddinString(kind == 0 ? kAddressTitles : kDataTitles), ';');
    // Limited to four columns because kWidths has four entries. Fill uses three for addresses and
    // four for data, where the byte count comes before the mask.
    for (std::size_t c = 0; c < titles.size() && c < 4; ++c)
      List(kind).InsertColumn(static_cast<int>(c), titles[c].c_str(), LVCFMT_LEFT, kWidths[c]);
    List(kind).SetExtendedStyle(List(kind).GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  }
  m_address = ParsePatterns(PdText("get_AdrCPatterns"));
  m_data = ParsePatterns(PdText("get_DataCPatterns"));
  for (int kind = 0; kind < 2; ++kind) {
    Fill(kind);
    UpdateButtons(kind);
  }
  return TRUE;
}

// Compares the entries in use with the number of patterns the module reports for this kind. Unused
// entries do not count: with room for 8, a table of 8 entries of which 2 are unused still allows
// adding. If the number cannot be read, adding is refused.
bool CPDTraceSettings::AddAllowed(int kind) const {
  const PdPatterns& table = kind == 0 ? m_address : m_data;
  std::size_t used = 0;
  for (const PdPattern& p : table)
    if (p.code != kUnusedCode) ++used;
  VARIANT which;
  VariantInit(&which);
  which.vt = VT_UI4;
  which.ulVal = static_cast<ULONG>(kind);
  DWORD size = 0;
  if (!PdNumber("get_PdPatternNumber", which, size)) return false;
  return used < size;
}

void CPDTraceSettings::Fill(int kind) {
  CDbgListCtrl& list = List(kind);
  const PdPatterns& table = Table(kind);
  list.SetRedraw(FALSE);
  // Must be read before the rows are deleted, as it is used at the end to scroll back to about the
  // same place.
  const int top = list.GetTopIndex();
  list.DeleteAllItems();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const int row = static_cast<int>(i);
    const PdPattern& p = table[i];
    if (p.code == kUnusedCode) {
      // An unused entry still gets a row, a blank one, so that later rows keep matching their
      // table index.
      list.InsertItem(row, "");
      continue;
    }
    list.InsertItem(row, ("(" + std::to_string(i) + ")").c_str());
    list.SetItemText(row, 1, FormatTraceAddress(p.value).c_str());
    // The mask goes to column 2 for addresses and column 3 for data; OnAddOrEdit reads it from the
    // same columns.
    int last = 2;
    if (kind == 1) list.SetItemText(row, last++, (std::to_string(ComparedBytes(p.code)) + " byte").c_str());
    list.SetItemText(row, last, MaskLabel(p.code).c_str());
  }
  list.SetRedraw(TRUE);
  if (top > 0) list.EnsureVisible(std::min(top, list.GetItemCount() - 1), FALSE);
}

void CPDTraceSettings::UpdateButtons(int kind) {
  const bool selected = List(kind).CheckSelection(1);
  EnableDlgControl(this, kind == 0 ? kAddressDelete : kDataDelete, selected);
  // The add button also edits the selected row. It therefore stays enabled with a selection even
  // when the table is full.
  EnableDlgControl(this, kind == 0 ? kAddressAdd : kDataAdd, selected || AddAllowed(kind));
}

void CPDTraceSettings::OnAddOrEdit(int kind) {
  CDbgListCtrl& list = List(kind);
  PdPatterns& table = Table(kind);
  const UINT form = kind == 0 ? CPDPatternDialog::kAddressTemplate : CPDPatternDialog::kDataTemplate;
  const int row = list.GetSelectedItem();
  if (row < 0 || row >= static_cast<int>(table.size())) {
    // A double click gets here without passing the button's enabled state, and OnDelete enables
    // the button without counting, so the room is checked again.
    if (!AddAllowed(kind)) {
      EnableDlgControl(this, kind == 0 ? kAddressAdd : kDataAdd, false);
      return;
    }
    CPDPatternDialog dialog(form, this, 0, 0);
    if (dialog.DoModal() != IDOK) return;
    table.push_back(PdPattern{dialog.m_nValue, dialog.m_nCode});
    Fill(kind);
  } else {
    // The start values come from the row's texts. A blank row gives 0 for both value and mask, and
    // on OK its unused entry is replaced by the new pattern.
    const DWORD value = static_cast<DWORD>(std::strtoul(static_cast<LPCSTR>(list.GetItemText(row, 1)), nullptr, 16));
    const int maskColumn = kind == 0 ? 2 : 3;
    const DWORD mask =
        static_cast<DWORD>(std::strtoul(static_cast<LPCSTR>(list.GetItemText(row, maskColumn)), nullptr, 16));
    CPDPatternDialog dialog(form, this, value, CodeOfMask(mask));
    if (dialog.DoModal() != IDOK) return;
    table[static_cast<std::size_t>(row)] = PdPattern{dialog.m_nValue, dialog.m_nCode};
    Fill(kind);
    // Fill rebuilt the rows and lost the selection, so the edited row is selected again.
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  UpdateButtons(kind);
}

void CPDTraceSettings::OnDelete(int kind) {
  CDWordArray rows;
  List(kind).GetSelectedItems(rows);
  PdPatterns& table = Table(kind);
  // Erases from the last selected row to the first, so that indexes still waiting stay valid: for
  // rows 1 and 3, entry 3 goes first and 1 has not moved. This needs GetSelectedItems to give the
  // rows in ascending order.
  for (INT_PTR i = rows.GetSize(); i-- > 0;)
    if (rows[i] < table.size()) table.erase(table.begin() + static_cast<std::ptrdiff_t>(rows[i]));
  Fill(kind);
  EnableDlgControl(this, kind == 0 ? kAddressDelete : kDataDelete, false);
  EnableDlgControl(this, kind == 0 ? kAddressAdd : kDataAdd, true);
}

// Replaces both tables, and a missing section or count key leaves them empty because the counts
// default to 0. The module sees nothing of this until OK.
void CPDTraceSettings::LoadProfile(const std::string& path) {
  m_address.clear();
  m_data.clear();
  const char* section = "TraceProperty";
  auto read = [&](const char* countKey, const char* entryKey, PdPatterns& table) {
    const UINT count = GetPrivateProfileIntA(section, countKey, 0, path.c_str());
    // Keys are numbered from 0, and a count of 40 stops after key 31. A missing key is parsed as
    // an empty text and still takes its place in the table.
    for (UINT i = 0; i < count && table.size() < kMaxPatterns; ++i) {
      char key[40], value[256] = {};
      std::snprintf(key, sizeof key, "%s%u", entryKey, i);
      GetPrivateProfileStringA(section, key, "", value, sizeof value, path.c_str());
      table.push_back(ParseProfilePattern(value));
    }
  };
  read("PDAddressPatternMax", "PDAddressPattern", m_address);
  read("PDDataPatternMax", "PDDataPattern", m_data);
  for (int kind = 0; kind < 2; ++kind) {
    Fill(kind);
    EnableDlgControl(this, kind == 0 ? kAddressDelete : kDataDelete, false);
    EnableDlgControl(this, kind == 0 ? kAddressAdd : kDataAdd, AddAllowed(kind));
  }
}

void CPDTraceSettings::OnLoad() {
  CFileDialog dialog(TRUE, "zdp", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR,
                     zaddin::LoadAddinString(kLoadFilter).c_str(), this);
  // Kept in a local because the dialog structure stores only the pointer, which must stay valid
  // until DoModal returns.
  const std::string title = zaddin::LoadAddinString(kLoadTitle);
  dialog.m_ofn.lpstrTitle = title.c_str();
  if (dialog.DoModal() != IDOK) return;
  LoadProfile(static_cast<LPCSTR>(dialog.GetPathName()));
}

void CPDTraceSettings::OnAddressDblClick(NMHDR*, LRESULT* result) {
  OnAddOrEdit(0);
  *result = 0;
}
void CPDTraceSettings::OnDataDblClick(NMHDR*, LRESULT* result) {
  OnAddOrEdit(1);
  *result = 0;
}
void CPDTraceSettings::OnAddressChanged(NMHDR*, LRESULT* result) {
  UpdateButtons(0);
  *result = 0;
}
void CPDTraceSettings::OnDataChanged(NMHDR*, LRESULT* result) {
  UpdateButtons(1);
  *result = 0;
}
void CPDTraceSettings::OnAddressKey(NMHDR* header, LRESULT* result) {
  if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) OnDelete(0);
  *result = 0;
}
void CPDTraceSettings::OnDataKey(NMHDR* header, LRESULT* result) {
  if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) OnDelete(1);
  *result = 0;
}

void CPDTraceSettings::OnOK() {
  CComVariant address(FormatPatterns(m_address).c_str()), data(FormatPatterns(m_data).c_str());
  // The address table is sent first, and the data table only if that succeeded. A failure of
  // either keeps the dialog open with its tables intact, and the options are applied only after
  // both were accepted.
  if (PdCall("put_AdrCPatterns", address) != S_OK || PdCall("put_DataCPatterns", data) != S_OK) return;
  ApplyPdOptions();
  EndDialog(IDOK);
}

}  // namespace histview
