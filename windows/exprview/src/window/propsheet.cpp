/*
 * Runs the modal property sheets: a sheet with one general page for either kind of watch window,
 * and a sheet for a single structure or array item. The general page loads its fields from the
 * monitor, the manager and the configuration when constructed, exchanges them with the controls
 * and writes them back in its OnOK. The member and element pages do not know the item:
 * RunItemProperties fills their fields, reads them after IDOK and then updates the rows. A
 * cancelled sheet therefore changes no setting and no item.
 */
#include "window/propsheet.h"

#include <cstdio>
#include <cstdlib>

#include "addin.h"
#include "addin/addin.h"
#include "dbgwin/profile.h"
#include "mfc/ddx.h"
#include "mfc/resscope.h"
#include "mfc/waitcursor.h"
#include "model/composite.h"
#include "model/texts.h"
#include "model/variable.h"
#include "ui/commctrl.h"
#include "ui/messages.h"
#include "watch/rammonitor.h"
#include "watch/watchmanager.h"
#include "window/page.h"

namespace exprview {

namespace {

// Indexed by combo position, so the order must match the names added in
// CWatchProperty::OnInitDialog; 0 is Natural.
constexpr SHORT kRadixes[] = {0, 2, 8, 10, 16};
constexpr int kCycleEdit = 10067, kSpin = 10068, kLabelLeft = 10502, kLabelRight = 10503, kKeepChange = 10069,
              kRadixCombo = 10415, kRadixLabel = 10504, kTrigger = 10070;

}  // namespace

// "1.234" scales to 123.9 and is cut to 123, which unit 50 raises to 125. Text that does not start
// with a number reads as 0 and is then lifted to a positive minimum.
LONG ReadCycleText(const std::string& text, LONG unit, LONG minimum, LONG maximum) {
  const double seconds = std::strtod(text.c_str(), nullptr);
  double scaled = seconds * 100.0 + 0.5;
  // The negated test also catches NaN, for which every ordered comparison is false.
  if (!(scaled >= 0.0)) scaled = 0.0;
  // Caps huge or infinite input before the cast, which is undefined for a double outside the range
  // of LONG.
  if (scaled > 1e6) scaled = 1e6;
  auto value = static_cast<LONG>(scaled);
  if (unit == 50 && value % 5 != 0) value += 5 - value % 5;
  // The limits come last, so a limit that is not a multiple of 5 wins over the rounding.
  if (value < minimum) value = minimum;
  if (value > maximum) value = maximum;
  return value;
}

// The value counts hundredths of a second. With unit 50, 125 gives "1.25"; any other unit shows
// tenths only, so 120 gives "1.2".
std::string CycleEditText(LONG value, LONG unit) {
  char text[32];
  if (unit == 50)
    std::snprintf(text, sizeof text, "%d.%02d", static_cast<int>(value / 100), static_cast<int>(value % 100));
  else
    std::snprintf(text, sizeof text, "%d.%d", static_cast<int>(value / 100), static_cast<int>((value / 10) % 10));
  return text;
}

SHORT RadixOfIndex(int index) { return index >= 0 && index < 5 ? kRadixes[index] : 0; }

int IndexOfRadix(SHORT radix) {
  for (int i = 0; i < 5; ++i)
    if (kRadixes[i] == radix) return i;
  return 0;
}

// Swallows refused characters before the edit control sees them. Backspace and Ctrl shortcuts
// arrive as characters below 0x20 and pass. Pasted text does not come as WM_CHAR, so ReadCycleText
// has to cope with arbitrary text.
LRESULT CCycleEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR && !Accepts(static_cast<UINT>(wParam))) return 0;
  return CEdit::WindowProc(message, wParam, lParam);
}

// --- CWatchProperty ---

BEGIN_MESSAGE_MAP(CWatchProperty, CPropertyPage)
ON_BN_CLICKED(kTrigger, OnTrigger)
ON_EN_KILLFOCUS(kCycleEdit, OnCycleKillFocus)
ON_NOTIFY(UDN_DELTAPOS, kSpin, OnSpin)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CWatchProperty::CWatchProperty(bool watch) : CPropertyPage(9116), watchForm(watch) {
  m_psp.dwFlags &= ~PSP_HASHELP;
  pilothub::IManager* manager = Addin().manager;
  unit = dbgwin::ConfigInt(manager, "RamTrace", "RefreshCycleUnit", 100);
  sensitivity = dbgwin::ConfigInt(manager, "RamTrace", "Sensitive", 0);
  WatchManager& watches = WatchManager::Get();
  if (watchForm) {
    RamMonitor& monitor = RamMonitor::Get();
    SHORT low = 10, high = 3000;
    monitor.GetCycleLimits(low, high);
    minimum = low;
    maximum = high;
    cycle = monitor.GetCycle();
    keepChange = watches.GetKeepChange() ? 1 : 0;
    radixIndex = IndexOfRadix(watches.GetDefaultRadix());
    const SHORT mode = monitor.GetMode();
    // The tick box can express only modes 0 and 1. In any other mode it is hidden, and OnOK leaves
    // the mode alone.
    triggerOffered = mode == 0 || mode == 1;
    trigger = mode == 1 ? 1 : 0;
  } else {
    radixIndex = IndexOfRadix(watches.GetAutoVariableRadix());
  }
}

BOOL CWatchProperty::OnInitDialog() {
  // The combo is filled before the base call, which runs DoDataExchange: DDX_CBIndex can select
  // only an entry that already exists.
  edit_.SubclassDlgItem(kCycleEdit, this);
  if (CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(kRadixCombo)))
    for (const char* name : {"Natural", "Binary", "Octal", "Decimal", "Hexadecimal"}) combo->AddString(name);
  CPropertyPage::OnInitDialog();
  // Both forms share one dialog template, so this one hides the cycle controls and moves the radix
  // pair into their place. With the left label at 20 and the radix label at 150, both radix
  // controls move left by 130.
  if (!watchForm) {
    CRect left, label;
    if (CWnd* w = GetDlgItem(kLabelLeft)) w->GetWindowRect(&left);
    if (CWnd* w = GetDlgItem(kRadixLabel)) w->GetWindowRect(&label);
    const int shift = label.left - left.left;
    for (int id : {kLabelLeft, kCycleEdit, kSpin, kLabelRight, kKeepChange, kTrigger})
      if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    for (int id : {kRadixLabel, kRadixCombo})
      if (CWnd* w = GetDlgItem(id)) {
        CRect r;
        w->GetWindowRect(&r);
        // GetWindowRect gives screen coordinates, but MoveWindow on a child expects those of the
        // parent's client area.
        ScreenToClient(&r);
        r.OffsetRect(-shift, 0);
        w->MoveWindow(&r);
      }
  } else {
    if (!triggerOffered)
      if (CWnd* w = GetDlgItem(kTrigger)) w->ShowWindow(SW_HIDE);
    // Must follow the base call, because it reads the tick from the control and not from the
    // field.
    UpdateCycleControls();
  }
  return TRUE;
}

// Runs both ways: fields to controls at the start, controls to fields on saving. The cycle travels
// as text and is rounded and limited on the way back, so bad input is corrected and not refused.
void CWatchProperty::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_CBIndex(pDX, kRadixCombo, radixIndex);
  if (!watchForm) return;
  DDX_Check(pDX, kKeepChange, keepChange);
  if (triggerOffered) DDX_Check(pDX, kTrigger, trigger);
  CString text;
  if (pDX->m_bSaveAndValidate) {
    DDX_Text(pDX, kCycleEdit, text);
    cycle = ReadCycleText(static_cast<const char*>(text), unit, minimum, maximum);
  } else {
    text = CycleEditText(cycle, unit).c_str();
    DDX_Text(pDX, kCycleEdit, text);
  }
}

// The cycle can be edited only while the sensitivity is non-zero and the trigger box is not
// ticked.
void CWatchProperty::UpdateCycleControls() {
  CButton* box = static_cast<CButton*>(GetDlgItem(kTrigger));
  const bool ticked = triggerOffered && box && box->GetCheck() == BST_CHECKED;
  const BOOL on = sensitivity != 0 && !ticked;
  for (int id : {kLabelLeft, kCycleEdit, kSpin, kLabelRight})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}

void CWatchProperty::OnTrigger() { UpdateCycleControls(); }

// Rewrites the text when the user leaves the edit, so that the corrected value shows: with unit 50
// and limits that allow it, "0.12" turns into "0.15".
void CWatchProperty::OnCycleKillFocus() {
  CString text;
  edit_.GetWindowText(text);
  cycle = ReadCycleText(static_cast<const char*>(text), unit, minimum, maximum);
  edit_.SetWindowText(CycleEditText(cycle, unit).c_str());
}

// Starts from the text and not from the field, so that digits typed just before are counted. The
// result 1 refuses the spin control's own position change, as the edit holds the value.
void CWatchProperty::OnSpin(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* spin = reinterpret_cast<NMUPDOWN*>(pNMHDR);
  CString text;
  edit_.GetWindowText(text);
  LONG value = ReadCycleText(static_cast<const char*>(text), unit, minimum, maximum);
  // A positive iDelta lowers the cycle. One step is 10 for unit 100 and 5 for unit 50, where 125
  // with an iDelta of -1 becomes 130.
  value -= spin->iDelta * unit / 10;
  if (value < minimum) value = minimum;
  if (value > maximum) value = maximum;
  cycle = value;
  edit_.SetWindowText(CycleEditText(cycle, unit).c_str());
  *pResult = 1;
}

BOOL CWatchProperty::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp(watchForm ? "html\\DBG_DLG_WatchProp.htm" : "html\\DBG_DLG_AutoVariableProp.htm");
  return TRUE;
}

void CWatchProperty::OnOK() {
  CPropertyPage::OnOK();
  WatchManager& watches = WatchManager::Get();
  // This form owns just its radix and must return here: its cycle and keepChange are mere defaults
  // that would overwrite the watch settings.
  if (!watchForm) {
    watches.SetAutoVariableRadix(RadixOfIndex(radixIndex));
    return;
  }
  RamMonitor& monitor = RamMonitor::Get();
  monitor.SetCycle(static_cast<SHORT>(cycle));
  watches.SetKeepChange(keepChange != 0);
  watches.SetDefaultRadix(RadixOfIndex(radixIndex));
  if (triggerOffered) monitor.SetMode(trigger ? 1 : 0, true);
}

// --- member and element pages ---

BEGIN_MESSAGE_MAP(CWatchStructProperty, CPropertyPage)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CWatchStructProperty::CWatchStructProperty() : CPropertyPage(9115) { m_psp.dwFlags &= ~PSP_HASHELP; }

// List positions double as member indexes here and in OnOK, so the list box must keep the order of
// members; a sorted one would mark the wrong entries.
BOOL CWatchStructProperty::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (CWnd* label = GetDlgItem(10063))
    label->SetWindowText(ReplaceMarker(zaddin::LoadAddinString(11025), "%1", name).c_str());
  if (auto* list = static_cast<CListBox*>(GetDlgItem(10062))) {
    for (const std::string& member : members) list->AddString(member.c_str());
    for (std::uint32_t index : shown) list->SetSel(static_cast<int>(index), TRUE);
  }
  return TRUE;
}

// Rebuilds the choice in ascending order; with nothing selected it ends empty. GetSel returns a
// negative LB_ERR on failure, hence the test for more than 0.
void CWatchStructProperty::OnOK() {
  shown.clear();
  if (auto* list = static_cast<CListBox*>(GetDlgItem(10062)))
    for (int i = 0; i < list->GetCount(); ++i)
      if (list->GetSel(i) > 0) shown.push_back(static_cast<std::uint32_t>(i));
  CPropertyPage::OnOK();
}

BOOL CWatchStructProperty::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp("html\\DBG_DLG_WatchStructProp.htm");
  return TRUE;
}

BEGIN_MESSAGE_MAP(CWatchArrayProperty, CPropertyPage)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CWatchArrayProperty::CWatchArrayProperty() : CPropertyPage(9118) { m_psp.dwFlags &= ~PSP_HASHELP; }

BOOL CWatchArrayProperty::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (CWnd* w = GetDlgItem(10066)) w->SetWindowText(std::to_string(count).c_str());
  if (CWnd* w = GetDlgItem(10064)) w->SetWindowText(ReplaceMarker(zaddin::LoadAddinString(11026), "%1", name).c_str());
  if (CWnd* w = GetDlgItem(10065)) w->SetWindowText(range.c_str());
  return TRUE;
}

// Takes the text as typed, without checking its syntax; RunItemProperties hands it to the item.
void CWatchArrayProperty::OnOK() {
  if (CWnd* w = GetDlgItem(10065)) {
    CString text;
    w->GetWindowText(text);
    range = static_cast<const char*>(text);
  }
  CPropertyPage::OnOK();
}

BOOL CWatchArrayProperty::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp("html\\DBG_DLG_WatchArrayProp.htm");
  return TRUE;
}

// --- sheets ---

CWatchPropertySheet::CWatchPropertySheet(const char* caption, CWnd* parent) : CPropertySheet(caption, parent) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  m_psh.dwFlags &= ~PSH_HASHELP;
}

BOOL CWatchPropertySheet::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  return result;
}

namespace {

// The resource scope covers the construction of sheet and page as well as DoModal, since the
// dialog is looked up by number in the add-in's resources. The page itself stores the settings;
// the result only tells the caller whether to refresh.
bool RunGeneral(CWnd* parent, bool watchForm, UINT caption) {
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  const std::string title = zaddin::LoadAddinString(caption);
  CWatchPropertySheet sheet(title.empty() ? "Properties" : title.c_str(), parent);
  CWatchProperty page(watchForm);
  sheet.AddPage(&page);
  return sheet.DoModal() == IDOK;
}

}  // namespace

bool RunWatchProperties(CWnd* parent) { return RunGeneral(parent, true, 11028); }
bool RunAutoVarProperties(CWnd* parent) { return RunGeneral(parent, false, 11478); }

// A null item, one that is not composite, or a window without a page manager gives false before
// any sheet is built.
bool RunItemProperties(CWatchPage* window, VariableDecorator* item) {
  CompositeVariable* composite = item ? item->AsComposite() : nullptr;
  PageManager* page = window ? window->Page() : nullptr;
  if (!composite || !page) return false;
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  const std::string title = zaddin::LoadAddinString(11027);
  CWatchPropertySheet sheet(title.empty() ? "Properties" : title.c_str(), window);
  std::string name;
  item->GetName(name, false);
  CWatchArrayProperty arrayPage;
  CWatchStructProperty structPage;
  ArrayVariable* array = composite->AsArray();
  StructVariable* structure = composite->AsStruct();
  // The two tests are independent, so an item may get both pages. One that is neither leaves the
  // sheet empty, which the page count catches before DoModal.
  if (array) {
    arrayPage.count = array->GetElementCount();
    arrayPage.name = name;
    arrayPage.range = composite->GetSelectionText();
    sheet.AddPage(&arrayPage);
  }
  if (structure) {
    structPage.name = name;
    composite->ListMemberNames(structPage.members);
    composite->GetSelection(structPage.shown);
    sheet.AddPage(&structPage);
  }
  if (sheet.GetPageCount() == 0 || sheet.DoModal() != IDOK) return false;
  // The item takes the new choice first, then the page adjusts its rows to it, and the redraw
  // comes last.
  if (array) composite->SetSelectionText(arrayPage.range);
  if (structure) composite->SetSelection(structPage.shown);
  CWaitCursor wait;
  page->ExpandMembers(item);
  page->RemoveUnselectedItems(item);
  window->RedrawItems();
  return true;
}

}  // namespace exprview
