/*
 * Edits trace filter lines on a property page and in a modal condition dialog, and hands them to
 * the trace document on Apply. The page works on its own copy, m_lines: OnInitDialog takes it from
 * the document, editing, deleting and loading change it, and OnApply passes it back only while
 * m_modified is set. EditSelected splits a line into the dialog's public fields, and the dialog's
 * OnOK builds a whole line again. In the dialog the selected entry maps through m_rows to an item
 * whose kind picks one of four tab pages, and ShowTab must prepare that page before it is filled
 * or read.
 */
#include "filterpage.h"

#include <algorithm>
#include <cctype>

#include "addin.h"
#include "addin/addin.h"
#include "find.h"
#include "mfc/commdlg.h"
#include "mfc/gdi.h"
#include "mfc/resscope.h"
#include "modepage.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/manager.h"
#include "dbgwin/profile.h"
#include "tracedoc.h"
#include "tracesettings.h"
#include "win/textfile.h"
#include "win/text.h"

namespace histview {

namespace {

std::string FpText(UINT id) { return zaddin::LoadAddinString(id); }

// A missing control gives the same empty text as an empty box, so callers need no check of their
// own.
std::string FpWindowText(CWnd* parent, UINT id) {
  CString text;
  if (CWnd* w = parent->GetDlgItem(static_cast<int>(id))) w->GetWindowText(text);
  return std::string(text);
}

// A value of the range page: empty, or a number once '*' and '?' are left out.
bool FpValueReads(const std::string& text) {
  // Wildcards are dropped before the number test, so "1*" is tested as "1" and passes, while "*"
  // alone leaves nothing to read and fails.
  std::string number;
  for (char c : text)
    if (c != '*' && c != '?') number += c;
  std::int64_t value = 0;
  return text.empty() || ParseNumber(number, value, 1, 0);
}

// LoadFile and SaveFile set the last error to 0 before they touch the file. A failure that sets no
// system code, or one without a system text, therefore ends in the general message and not in a
// stale error from some earlier call.
void FpShowFileError(const std::string& path) {
  // Read first, because later API calls may overwrite the thread's last error.
  const DWORD code = ::GetLastError();
  char text[512] = {};
  if (code)
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text,
                     nullptr);
  std::string message = text;
  if (message.empty()) message = path + " is not a valid file.";
  AfxMessageBox(message.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

// --- tab pages ---

BOOL CFilterTab::OnInitDialog() {
  CDialog::OnInitDialog();
  if (auto* relation = static_cast<CComboBox*>(GetDlgItem(kRelation))) {
    // Equal and SetEqual work with the positions of these two entries, so their order must stay.
    relation->AddString(FpText(kEqualText).c_str());
    relation->AddString(FpText(kNotEqualText).c_str());
    relation->SetCurSel(0);
  }
  return TRUE;
}

bool CFilterTab::Equal() const {
  auto* relation = static_cast<CComboBox*>(const_cast<CFilterTab*>(this)->GetDlgItem(kRelation));
  // Only position 1 means not equal. A missing combo box or one without a selection counts as
  // equal.
  return !relation || relation->GetCurSel() != 1;
}

void CFilterTab::SetEqual(bool equal) {
  if (auto* relation = static_cast<CComboBox*>(GetDlgItem(kRelation))) relation->SetCurSel(equal ? 0 : 1);
}

// The chosen text goes into the condition line as it stands (OnOK) and is looked up by its exact
// text when the line is opened again (InitFromLine). If an entry is reworded, existing lines no
// longer find it and fall back to the first entry.
void CFilterTab2::Fill(UINT itemName) {
  auto* values = static_cast<CComboBox*>(GetDlgItem(kValues));
  if (!values) return;
  values->ResetContent();
  std::vector<std::string> texts;
  if (itemName == 17529)
    for (int r = 0; r < 32; ++r) texts.push_back("r" + std::to_string(r));
  else if (itemName == 17309)
    texts = {"8Bit", "16Bit", "32Bit"};
  else if (itemName == 17310)
    texts = {"1Byte", "2Byte", "3Byte", "4Byte"};
  else
    texts = {"0", "1"};
  for (const std::string& t : texts) values->AddString(t.c_str());
  values->SetCurSel(0);
}

CFilterTab3::~CFilterTab3() {
  // m_boxes owns the buttons that Rebuild creates with new.
  for (CButton* box : m_boxes) delete box;
}

// Replaces the check boxes with one for each status bit in available, four to a column. Earlier
// check marks are lost, so Check has to follow Rebuild. m_boxes and m_bits run in parallel: entry
// i of one belongs to entry i of the other.
void CFilterTab3::Rebuild(bool triggerStatus, std::uint32_t available) {
  for (CButton* box : m_boxes) {
    box->DestroyWindow();
    delete box;
  }
  m_boxes.clear();
  m_bits.clear();
  m_trigger = triggerStatus;
  CRect frame(7, 24, 200, 100);
  if (CWnd* f = GetDlgItem(kFrame)) {
    f->GetWindowRect(&frame);
    ScreenToClient(&frame);
  }
  CFont* font = GetFont();
  CClientDC dc(this);
  // The texts must be measured in the font the boxes will draw with. The old font goes back before
  // the device context is released.
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  int x = frame.left + 6, column = 0, y = frame.top + 12;
  const int rowHeight = std::max(14, static_cast<int>(dc.GetTextExtent("Ag").cy) + 4);
  UINT id = kFirstBox;
  for (const StatusBit& b : StatusBits(triggerStatus)) {
    // A bit that is not available takes no place and no control id, so the id says nothing about
    // the bit; only m_bits does.
    if (!(available & b.bit)) continue;
    const std::string text = FpText(b.boxText);
    // The width grows with the widest text so far in this column, plus 24 for the box mark and the
    // gap. The final width sets where the next column starts.
    column = std::max(column, static_cast<int>(dc.GetTextExtent(text.c_str()).cx) + 24);
    auto* box = new CButton;
    box->Create(text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                CRect(x, y, x + column, y + rowHeight), this, id++);
    if (font) box->SetFont(font);
    m_boxes.push_back(box);
    m_bits.push_back(b.bit);
    y += rowHeight;
    // The fourth box closes a column: with six available bits, four boxes stand in the first
    // column and two in the second.
    if (m_boxes.size() % 4 == 0) {
      x += column;
      column = 0;
      y = frame.top + 12;
    }
  }
  if (old) dc.SelectObject(old);
}

std::uint32_t CFilterTab3::Checked() const {
  std::uint32_t flags = 0;
  for (std::size_t i = 0; i < m_boxes.size(); ++i)
    if (m_boxes[i]->GetCheck() == BST_CHECKED) flags |= m_bits[i];
  return flags;
}

// A flag whose bit has no box is dropped here and is then missing from Checked as well.
void CFilterTab3::Check(std::uint32_t flags) {
  for (std::size_t i = 0; i < m_boxes.size(); ++i)
    m_boxes[i]->SetCheck(flags & m_bits[i] ? BST_CHECKED : BST_UNCHECKED);
}

void CFilterTab4::SetUsable(int count) {
  for (int n = 0; n < 8; ++n)
    if (CWnd* box = GetDlgItem(static_cast<int>(kFirstBox) + n)) box->EnableWindow(n < count ? TRUE : FALSE);
}

// Box n gives bit n, so the first and third box together give 1 + 4 = 5. A disabled box does not
// count even when it is checked, which keeps events beyond the SetUsable count out of the
// condition.
std::uint32_t CFilterTab4::Checked() const {
  std::uint32_t bits = 0;
  for (int n = 0; n < 8; ++n) {
    CWnd* box = const_cast<CFilterTab4*>(this)->GetDlgItem(static_cast<int>(kFirstBox) + n);
    if (box && box->IsWindowEnabled() && IsDlgButtonChecked(kFirstBox + static_cast<UINT>(n)) == BST_CHECKED)
      bits |= 1u << n;
  }
  return bits;
}

void CFilterTab4::Check(std::uint32_t bits) {
  for (int n = 0; n < 8; ++n) CheckDlgButton(kFirstBox + static_cast<UINT>(n), bits & (1u << n) ? BST_CHECKED : 0);
}

// --- the condition dialog ---

std::vector<int> OfferedFilterRows(const std::vector<std::string>& columns) {
  std::vector<int> rows;
  const auto& items = FilterItems();
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Items of kind 0 are never offered.
    if (items[i].kind == 0) continue;
    for (const std::string& c : columns)
      if (zw::EqualNoCase(c, items[i].keyword)) {
        rows.push_back(static_cast<int>(i));
        // One matching column is enough; going on would add the row twice when a column name is
        // repeated.
        break;
      }
  }
  return rows;
}

CFilterTab* CTraceFilterDialog::CurrentTab() {
  switch (m_tabKind) {
    case 2:
      return &m_tab2;
    case 3:
      return &m_tab3;
    case 4:
      return &m_tab4;
    default:
      return &m_tab1;
  }
}

// The result is an index into FilterItems, not a list position: with m_rows = {2, 5, 7}, list
// position 1 gives row 5. This holds because OnInitDialog fills the list in the order of m_rows.
// Without a selection the result is -1.
int CTraceFilterDialog::SelectedRow() const {
  auto* items = static_cast<CListBox*>(const_cast<CTraceFilterDialog*>(this)->GetDlgItem(kItems));
  const int at = items ? items->GetCurSel() : -1;
  return at >= 0 && at < static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(at)] : -1;
}

// Makes the page for an item kind current: hides all pages, creates the wanted one if needed,
// loads it for the item and lays it over the tab control. OnOK and InitFromLine later choose the
// page to read or fill by the m_tabKind set here. A row of -1 stands for no item.
void CTraceFilterDialog::ShowTab(int kind, int row) {
  m_tabKind = kind <= 1 ? 1 : kind;
  auto* tab = static_cast<CTabCtrl*>(GetDlgItem(kTab));
  CRect area(7, 60, 250, 160);
  if (tab) {
    tab->DeleteAllItems();
    tab->InsertItem(0, FpText(11222).c_str());
    tab->GetWindowRect(&area);
    ScreenToClient(&area);
    // GetWindowRect gives screen coordinates, but the page is a child of the dialog, hence the
    // conversion. AdjustRect with FALSE then reduces the rectangle to the display area inside the
    // tab control.
    tab->AdjustRect(FALSE, &area);
  }
  CFilterTab* tabs[] = {&m_tab1, &m_tab2, &m_tab3, &m_tab4};
  for (CFilterTab* t : tabs)
    if (t->m_hWnd) t->ShowWindow(SW_HIDE);
  static const UINT templates[] = {CFilterTab1::IDD, CFilterTab2::IDD, CFilterTab3::IDD, CFilterTab4::IDD};
  CFilterTab* page = CurrentTab();
  // A page is created on first use and then kept, so the range texts survive a change of item,
  // while Fill and Rebuild start their pages afresh. The kind must lie between 1 and 4, because it
  // indexes the four templates.
  if (!page->m_hWnd) {
    // The dialog templates are in the add-in's resources, so its handle must be current during
    // Create.
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    page->Create(templates[m_tabKind - 1], this);
  }
  const UINT name = row >= 0 ? FilterItems()[static_cast<std::size_t>(row)].name : 0;
  if (m_tabKind == 2) m_tab2.Fill(name);
  if (m_tabKind == 3) {
    const bool trigger = name != kStatusItemName;
    // Stays 0 when there is no trace to ask, and Rebuild then shows no boxes.
    LONG available = 0;
    if (trigger) {
      GetTraceNamed("GetAvailTrgStatus", available);
    } else if (Addin().trace) {
      Addin().trace->GetTraceCapability(&available);
    }
    m_tab3.Rebuild(trigger, static_cast<std::uint32_t>(available));
  }
  if (m_tabKind == 4) m_tab4.SetUsable(TraceEventNumbers());
  // OnOK uses this to decide whether the two range values may compare as signed numbers.
  if (m_tabKind == 1) m_tab1.m_dataItem = name == kDataItemName;
  if (page->m_hWnd) {
    // The page stands in front of the tab control it sits on.
    page->SetWindowPos(&CWnd::wndTop, area.left, area.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    page->ShowWindow(SW_SHOW);
  }
}

// The mode check box gives the input either to the expression controls or to the item list and its
// tab page. It has to run again after ShowTab, since a page just created or refilled does not know
// the mode yet.
void CTraceFilterDialog::EnableForMode() {
  const bool expression = IsDlgButtonChecked(kExpressionMode) == BST_CHECKED;
  m_expressionMode = expression ? 1 : 0;
  EnableDlgControl(this, kExpression, expression);
  EnableDlgControl(this, kExpressionButton, expression);
  EnableDlgControl(this, kItems, !expression);
  EnableDlgControl(this, kTab, !expression);
  CFilterTab* tabs[] = {&m_tab1, &m_tab2, &m_tab3, &m_tab4};
  for (CFilterTab* t : tabs)
    if (t->m_hWnd)
      for (CWnd* child = t->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        child->EnableWindow(expression ? FALSE : TRUE);
  // The loop above has enabled every box, so the ones beyond the trace's event count are disabled
  // again here.
  if (!expression && m_tabKind == 4) m_tab4.SetUsable(TraceEventNumbers());
}

BOOL CTraceFilterDialog::OnInitDialog() {
  CHistDialog::OnInitDialog();
  // The expression box takes the fields of the Fields button's menu.
  m_expressionBox.SubclassDlgItem(kExpression, this);
  std::vector<std::string> columns = FindEnv().columns ? FindEnv().columns() : std::vector<std::string>();
  m_rows = OfferedFilterRows(columns);
  auto* items = static_cast<CListBox*>(GetDlgItem(kItems));
  for (int row : m_rows)
    if (items) items->AddString(FpText(FilterItems()[static_cast<std::size_t>(row)].name).c_str());
  CheckDlgButton(kExpressionMode, m_expressionMode ? BST_CHECKED : BST_UNCHECKED);
  CheckRadioButton(kAnd, kOr, m_combination ? kOr : kAnd);
  SetDlgItemText(kExpression, m_expression.c_str());
  // InitFromLine selects the item and shows its page itself. In expression mode, for a new line or
  // when the line's item is not offered, the first offered item is shown instead; with no offered
  // items this becomes the empty range page.
  if (m_expressionMode || m_itemLine.empty() || !InitFromLine()) {
    if (items && !m_rows.empty()) items->SetCurSel(0);
    const int row = SelectedRow();
    ShowTab(row >= 0 ? FilterItems()[static_cast<std::size_t>(row)].kind : 1, row);
  }
  EnableForMode();
  return TRUE;
}

// Fills the dialog from m_itemLine. The result is false only when the item is not found, which
// makes OnInitDialog fall back to the first one.
bool CTraceFilterDialog::InitFromLine() {
  const int row = FindConditionItem(m_itemLine, &m_rows);
  if (row < 0) return false;
  auto* items = static_cast<CListBox*>(GetDlgItem(kItems));
  const auto at = std::find(m_rows.begin(), m_rows.end(), row) - m_rows.begin();
  if (items) items->SetCurSel(static_cast<int>(at));
  const FilterItem& item = FilterItems()[static_cast<std::size_t>(row)];
  // Must come before the values are set, since it creates the page and builds its entries and
  // boxes.
  ShowTab(item.kind, row);
  std::vector<std::string> parts;
  // The item is known even if the rest cannot be split, so after the message its page stays and
  // the result is still true.
  if (!SplitConditionLine(item.kind, m_itemLine, parts)) {
    AfxMessageBox(FpText(17550).c_str(), MB_OK | MB_ICONEXCLAMATION);
    return true;
  }
  // Whatever does not contain the text for not equal is taken as equal.
  const bool equal = parts[4].find(FpText(kNotEqualText)) == std::string::npos;
  switch (m_tabKind) {
    case 2:
      if (auto* values = static_cast<CComboBox*>(m_tab2.GetDlgItem(CFilterTab2::kValues))) {
        const int found = values->FindStringExact(-1, parts[2].c_str());
        if (found >= 0) values->SetCurSel(found);
      }
      break;
    case 3:
      m_tab3.Check(ParseStatusNames(parts[2], m_tab3.m_trigger));
      break;
    case 4:
      m_tab4.Check(ParseEventBits(parts[2]));
      break;
    default:
      // A value that does not read as a number is not shown; its box stays as it was.
      if (FpValueReads(parts[2])) m_tab1.SetDlgItemText(CFilterTab1::kFirst, parts[2].c_str());
      if (FpValueReads(parts[3])) m_tab1.SetDlgItemText(CFilterTab1::kSecond, parts[3].c_str());
      break;
  }
  CurrentTab()->SetEqual(equal);
  return true;
}

// Turns the controls back into a line. Both results are complete lines, since EditSelected stores
// them unchanged, whereas on the way in the item line has no prefix and the expression no
// parentheses.
void CTraceFilterDialog::OnOK() {
  m_expressionMode = IsDlgButtonChecked(kExpressionMode) == BST_CHECKED ? 1 : 0;
  m_combination = IsDlgButtonChecked(kOr) == BST_CHECKED ? 1 : 0;
  m_expression = FpWindowText(this, kExpression);
  const int row = SelectedRow();
  std::string first, second;
  switch (m_tabKind) {
    case 2: {
      auto* values = static_cast<CComboBox*>(m_tab2.GetDlgItem(CFilterTab2::kValues));
      CString text;
      if (values && values->GetCurSel() >= 0) values->GetLBText(values->GetCurSel(), text);
      first = std::string(text);
      break;
    }
    case 3:
      first = FormatStatusNames(m_tab3.Checked(), m_tab3.m_trigger);
      break;
    case 4:
      first = FormatEventBits(m_tab4.Checked());
      break;
    default: {
      first = FpWindowText(&m_tab1, CFilterTab1::kFirst);
      second = FpWindowText(&m_tab1, CFilterTab1::kSecond);
      // Data shown as signed decimals compares signed, everything else unsigned.
      const bool isSigned = m_tab1.m_dataItem && Addin().traceDoc && Addin().traceDoc->GetRadix() == 1;
      std::int64_t a = 0, b = 0;
      // The smaller value goes first: "0x20" and "0x10" read as 32 and 16 and change places. If
      // one of them is empty or has a wildcard it does not read as a number, and both stay as
      // typed.
      if (ParseNumber(first, a, 1, isSigned ? 1 : 0) && ParseNumber(second, b, 1, isSigned ? 1 : 0)) {
        const bool swap = isSigned ? a > b : static_cast<std::uint64_t>(a) > static_cast<std::uint64_t>(b);
        if (swap) first.swap(second);
      }
      break;
    }
  }
  const bool equal = CurrentTab()->Equal();
  // The base class closes the dialog, so the controls are read before this call and only the
  // strings are used after it.
  CHistDialog::OnOK();
  if (m_expressionMode)
    m_expression = std::string(m_combination ? "| (" : "& (") + m_expression + ")";
  else
    m_itemLine = ComposeConditionLine(row, m_combination != 0, equal, first, second);
}

bool CTraceFilterDialog::HandleMnemonic(UINT key) {
  CFilterTab* page = CurrentTab();
  if (!page || !page->m_hWnd || !std::isalnum(static_cast<unsigned char>(key))) return false;
  const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
  for (CWnd* child = page->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
    CString caption;
    child->GetWindowText(caption);
    const std::string text(caption);
    const std::size_t amp = text.find('&');
    if (amp == std::string::npos || amp + 1 >= text.size() ||
        std::toupper(static_cast<unsigned char>(text[amp + 1])) != wanted)
      continue;
    char kind[32] = {};
    ::GetClassNameA(child->GetSafeHwnd(), kind, sizeof kind);
    CWnd* target = child;
    // A label cannot take the focus, so it goes to the next window in order. The control must
    // therefore directly follow its label in the template.
    if (std::string(kind) == "Static") target = child->GetWindow(GW_HWNDNEXT);
    if (!target) return false;
    target->SetFocus();
    // The low four style bits hold the button type. BM_CLICK toggles the box as a mouse click
    // would.
    if (std::string(kind) == "Button" && (target->GetStyle() & 0x0F) == BS_AUTOCHECKBOX)
      target->SendMessage(BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

BOOL CTraceFilterDialog::PreTranslateMessage(MSG* pMsg) {
  // Holding Alt turns a key press into WM_SYSKEYDOWN, and for letters and digits its key code is
  // the capital or digit itself. TRUE ends the handling, so the dialog does not act on the same
  // key again.
  if (pMsg->message == WM_SYSKEYDOWN && HandleMnemonic(static_cast<UINT>(pMsg->wParam))) return TRUE;
  return CHistDialog::PreTranslateMessage(pMsg);
}

BOOL CTraceFilterDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kExpressionMode && code == BN_CLICKED) {
    EnableForMode();
    return TRUE;
  }
  if (id == kExpressionButton && code == BN_CLICKED) {
    OpenFieldMenu(GetDlgItem(kExpressionButton), &m_expressionBox);
    return TRUE;
  }
  if (id == kItems && code == LBN_SELCHANGE) {
    const int row = SelectedRow();
    if (row >= 0) ShowTab(FilterItems()[static_cast<std::size_t>(row)].kind, row);
    EnableForMode();
    return TRUE;
  }
  return CHistDialog::OnCommand(wParam, lParam);
}

// --- the filter page ---

std::string DefaultFilterFileName(const std::string& profilePath) {
  const std::size_t slash = profilePath.find_last_of("\\/");
  std::string name = slash == std::string::npos ? profilePath : profilePath.substr(slash + 1);
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  return name + ".trf";
}

CTraceFilterPage::CTraceFilterPage() : CPropertyPage(IDD) {}

CListBox* CTraceFilterPage::List() { return static_cast<CListBox*>(GetDlgItem(kList)); }

BOOL CTraceFilterPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (CTraceDoc* doc = Addin().traceDoc) {
    std::vector<std::string> criteria;
    doc->GetFilter(criteria, m_option1, m_option2);
    m_lines = doc->GetFilterLines();
  }
  CheckDlgButton(kOption1, m_option1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kOption2, m_option2 ? BST_CHECKED : BST_UNCHECKED);
  FillList(-1);
  return TRUE;
}

// Shows m_lines with an empty row after them that stands for a new line. List positions must equal
// the indices of m_lines, as the other methods use them that way. A select past the end lands on
// the empty row, and -1 selects nothing.
void CTraceFilterPage::FillList(int select) {
  CListBox* list = List();
  if (!list) return;
  list->ResetContent();
  for (const std::string& line : m_lines) list->AddString(line.c_str());
  list->AddString("");
  if (select >= 0) list->SetCurSel(std::min(select, static_cast<int>(m_lines.size())));
  // Setting the selection from code sends no LBN_SELCHANGE, so the button is updated here.
  UpdateDelete();
  FitExtent();
}

void CTraceFilterPage::UpdateDelete() {
  CListBox* list = List();
  const int at = list ? list->GetCurSel() : -1;
  EnableDlgControl(this, kDelete, at >= 0 && at < static_cast<int>(m_lines.size()));
}

// A list box does not work out its own scroll width. The widest line is measured in the list's
// font, and the result is at least the visible width.
void CTraceFilterPage::FitExtent() {
  CListBox* list = List();
  if (!list) return;
  CClientDC dc(list);
  CFont* font = list->GetFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  CRect client;
  list->GetClientRect(&client);
  int widest = client.Width();
  for (const std::string& line : m_lines)
    widest = std::max(widest, static_cast<int>(dc.GetTextExtent(line.c_str()).cx));
  if (old) dc.SelectObject(old);
  list->SetHorizontalExtent(widest);
}

bool CTraceFilterPage::RunConditionDialog(CTraceFilterDialog& dialog) { return dialog.DoModal() == IDOK; }

// Opens the dialog for the selected line, or for a new one when the empty row or nothing is
// selected. Cancel changes nothing.
void CTraceFilterPage::EditSelected() {
  CListBox* list = List();
  const int at = list ? list->GetCurSel() : -1;
  const bool existing = at >= 0 && at < static_cast<int>(m_lines.size());
  CTraceFilterDialog dialog(this);
  if (existing) {
    const std::string& t = m_lines[static_cast<std::size_t>(at)];
    if (!IsExpressionLine(t)) {
      const std::string andPrefix = FpText(kAndPrefix);
      // Searching for an empty prefix would succeed in any line, so that case is ruled out first.
      // A line without the AND prefix counts as OR.
      const bool andLine = !andPrefix.empty() && t.find(andPrefix) != std::string::npos;
      dialog.m_combination = andLine ? 0 : 1;
      const std::size_t cut = (andLine ? andPrefix : FpText(kOrPrefix)).size();
      dialog.m_itemLine = t.size() > cut ? t.substr(cut) : std::string();
      dialog.m_expressionMode = 0;
    } else {
      dialog.m_combination = t[0] == '&' ? 0 : 1;
      const std::size_t open = t.find('('), close = t.rfind(')');
      dialog.m_expression = open != std::string::npos && close != std::string::npos && close > open
                                ? t.substr(open + 1, close - open - 1)
                                : t;
      dialog.m_expressionMode = 1;
    }
  }
  if (!RunConditionDialog(dialog)) return;
  const std::string result = dialog.m_expressionMode ? dialog.m_expression : dialog.m_itemLine;
  if (existing && result.empty()) {
    // The dialog is modal, so the list selection is still the edited line.
    DeleteSelected();
    return;
  }
  if (result.empty()) return;
  if (existing)
    m_lines[static_cast<std::size_t>(at)] = result;
  else
    m_lines.push_back(result);
  // m_modified is what OnApply tests; SetModified enables the sheet's Apply button. Both have to
  // be set with every change.
  m_modified = true;
  SetModified(TRUE);
  FillList(existing ? at : static_cast<int>(m_lines.size()) - 1);
}

void CTraceFilterPage::DeleteSelected() {
  CListBox* list = List();
  const int at = list ? list->GetCurSel() : -1;
  if (at < 0 || at >= static_cast<int>(m_lines.size())) return;
  m_lines.erase(m_lines.begin() + at);
  m_modified = true;
  SetModified(TRUE);
  // The line that moved up is now selected. After deleting the last of three lines the position is
  // 2, which is the empty row.
  FillList(at);
}

void CTraceFilterPage::LoadFile() {
  const std::string filter = FpText(17337);
  CFileDialog dialog(TRUE, "trf", nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR, filter.c_str(),
                     this);
  if (dialog.DoModal() != IDOK) return;
  const std::string path(dialog.GetPathName());
  std::string text;
  ::SetLastError(0);
  if (!zw::ReadTextFile(path, text)) {
    FpShowFileError(path);
    return;
  }
  const std::vector<std::string> lines = ReadFilterLines(text);
  // A file that yields no filter lines leaves the list as it was. Otherwise its lines replace the
  // old ones and reach the document only with Apply.
  if (!lines.empty()) {
    m_lines = lines;
    m_modified = true;
    SetModified(TRUE);
  }
  FillList(-1);
}

void CTraceFilterPage::SaveFile() {
  std::string name;
  if (zc::ComPtr<pilothub::IManager> manager = dbgwin::ManagerOf(Addin().trace)) {
    BSTR profile = nullptr;
    if (SUCCEEDED(manager->GetProfileFileName(&profile)) && profile)
      name = DefaultFilterFileName(zo::AnsiFromBstr(profile));
    // The string belongs to the caller. Freeing a null one does nothing, so no check is needed on
    // failure.
    SysFreeString(profile);
  }
  const std::string filter = FpText(17337);
  CFileDialog dialog(FALSE, "trf", name.empty() ? nullptr : name.c_str(),
                     OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR, filter.c_str(), this);
  if (dialog.DoModal() != IDOK) return;
  const std::string path(dialog.GetPathName());
  ::SetLastError(0);
  // Saves the lines as shown, including changes not yet applied, and leaves m_modified alone.
  if (!zw::WriteTextFile(path, WriteFilterLines(m_lines))) FpShowFileError(path);
}

BOOL CTraceFilterPage::OnApply() {
  m_option1 = IsDlgButtonChecked(kOption1) == BST_CHECKED ? 1 : 0;
  m_option2 = IsDlgButtonChecked(kOption2) == BST_CHECKED ? 1 : 0;
  // An unchanged page does not set the document's filter again.
  if (!m_modified) return CPropertyPage::OnApply();
  CTraceDoc* doc = Addin().traceDoc;
  if (doc && !doc->SetFilterLines(m_lines, m_option1, m_option2)) {
    AfxMessageBox(FpText(17475).c_str(), MB_OK | MB_ICONEXCLAMATION);
    // Another page may be in front when OK is pressed. FALSE keeps the sheet open, and m_modified
    // stays set, so the next Apply tries again.
    if (auto* sheet = dynamic_cast<CPropertySheet*>(GetParent())) sheet->SetActivePage(this);
    return FALSE;
  }
  m_modified = false;
  return CPropertyPage::OnApply();
}

BOOL CTraceFilterPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  switch (id) {
    case kEdit:
      if (code == BN_CLICKED) EditSelected();
      return TRUE;
    case kDelete:
    case 57632:
      // Commands from a menu or an accelerator carry no control handle in lParam, and an
      // accelerator's code is 1, not BN_CLICKED.
      if (code == BN_CLICKED || !lParam) DeleteSelected();
      return TRUE;
    case kLoad:
      if (code == BN_CLICKED) LoadFile();
      return TRUE;
    case kSave:
      if (code == BN_CLICKED) SaveFile();
      return TRUE;
    case kOption1:
    case kOption2:
      if (code == BN_CLICKED) {
        m_modified = true;
        SetModified(TRUE);
      }
      return TRUE;
    case kList:
      if (code == LBN_SELCHANGE) UpdateDelete();
      // The empty row counts as a selection too, so a double click on it starts a new line.
      if (code == LBN_DBLCLK && List() && List()->GetCurSel() >= 0) EditSelected();
      return TRUE;
    default:
      return CPropertyPage::OnCommand(wParam, lParam);
  }
}

LRESULT CTraceFilterPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The list box sends this message for a key press if its style asks for it. The answer -2 tells
  // it that the key is dealt with and that it should do nothing more. DeleteSelected itself
  // ignores the empty row.
  if (message == WM_VKEYTOITEM && LOWORD(wParam) == VK_DELETE) {
    DeleteSelected();
    return -2;
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

}  // namespace histview
