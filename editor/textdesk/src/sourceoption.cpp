// The debugger option sheet's "Source" page with its colour button and
// line-width combo box, and its insertion into the execution server's
// option sheet.
#include "textdesk/sourceoption.h"

#include <memory>

#include "addin/addin.h"
#include "addin/debugoption.h"
#include "internal.h"
#include "mfc/commdlg.h"
#include "mfc/ddx.h"
#include "mfc/gdi.h"
#include "textdesk/dbglink.h"
#include "textdesk/debugoption.h"
#include "textdesk/profile.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourceservice.h"
#include "textdesk/textdoc.h"
#include "win/handles.h"
#include "win/syscolor.h"

namespace {

constexpr UINT kIdsRadixNames = 11254;
constexpr DWORD kRadixCount = 5;
constexpr DWORD kWidthCount = 3;

}  // namespace

// ------------------------------------------------------------ colour button

void CColorButton::SetColor(COLORREF color) {
  m_color = color;
  if (m_hWnd) {
    Invalidate();
    UpdateWindow();
  }
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  CRect rect(item->rcItem);
  CBrush fill(m_color);
  dc->FillRect(&rect, &fill);
  const bool disabled = (item->itemState & ODS_DISABLED) != 0 || (m_hWnd && !IsWindowEnabled());
  CBrush frame(disabled ? RGB(128, 128, 128) : RGB(0, 0, 0));
  dc->FrameRect(&rect, &frame);
}

// --------------------------------------------------------- width combo box

void CHighlightPCWidthComboBox::MeasureItem(LPMEASUREITEMSTRUCT item) { item->itemHeight = kItemHeight; }

void CHighlightPCWidthComboBox::DrawItem(LPDRAWITEMSTRUCT item) {
  if (static_cast<int>(item->itemID) < 0) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  const int width = static_cast<int>(item->itemData);
  CPen pen(PS_SOLID, width, GetSysColor(COLOR_WINDOWTEXT));
  CPen* old = dc->SelectObject(&pen);
  const RECT& r = item->rcItem;
  const int y = (r.top + r.bottom - width) / 2;
  dc->MoveTo(r.left + 4, y);
  dc->LineTo(r.right - 4, y);
  dc->SelectObject(old);
}

// -------------------------------------------------------------------- page

BEGIN_MESSAGE_MAP(CSourceOptionPage, CPropertyPage)
ON_BN_CLICKED(kDataTips, OnDataTips)
ON_BN_CLICKED(kUnderline, OnUnderline)
ON_BN_CLICKED(kColorButton, OnColorButton)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CSourceOptionPage::CSourceOptionPage() : CPropertyPage(IDD) { m_psp.dwFlags &= ~static_cast<DWORD>(PSP_HASHELP); }

void CSourceOptionPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, kRadix, m_wndRadix);
  DDX_Control(dx, kWidth, m_wndWidth);
  DDX_Control(dx, kColorButton, m_wndColor);
  DDX_Control(dx, kRecycle, m_wndRecycle);
  DDX_Check(dx, kDataTips, m_bDataTips);
  DDX_Check(dx, kUnderline, m_bUnderline);
  DDX_Check(dx, kRecycle, m_bRecycle);
  DDX_Check(dx, kMachineCode, m_bMachineCode);
  DDX_Check(dx, kCheckLength, m_bCheckLength);
  DDX_Check(dx, kBrowseMix, m_bBrowseMix);
}

BOOL CSourceOptionPage::OnInitDialog() {
  using namespace textdesk;
  m_bDataTips = GetDisplayDataTips() ? 1 : 0;
  m_dwRadix = GetDisplayRadix();
  m_bUnderline = GetDisplayUnderLine() ? 1 : 0;
  m_dwWidth = GetUnderLineWidth();
  m_color = GetUnderLineColor();
  m_bRecycle = GetWindowRecylceFunction() ? 1 : 0;
  m_bMachineCode = GetDisplayMachineCode() ? 1 : 0;
  m_bCheckLength = GetCheckMachineCodeLength() ? 1 : 0;
  m_bBrowseMix = GetBrowseMix() ? 1 : 0;
  CPropertyPage::OnInitDialog();

  if (m_wndRadix.GetCount() == 0) {
    CStringArray names;
    SplitAtSemicolons(TextDeskString(kIdsRadixNames), names);
    for (INT_PTR i = 0; i < names.GetSize() && i < static_cast<INT_PTR>(kRadixCount); ++i)
      m_wndRadix.AddString(names[i]);
  }
  int radixItem = 0;
  for (DWORD i = 0; i < kRadixCount && static_cast<int>(i) < m_wndRadix.GetCount(); ++i) {
    m_wndRadix.SetItemData(static_cast<int>(i), i + 1);
    if (i + 1 == m_dwRadix) radixItem = static_cast<int>(i);
  }
  m_wndRadix.SetCurSel(radixItem);

  m_wndWidth.ResetContent();
  for (DWORD width = 1; width <= kWidthCount; ++width) {
    const int at = m_wndWidth.AddString("");
    m_wndWidth.SetItemData(at, width);
  }
  const bool widthValid = m_dwWidth >= 1 && m_dwWidth <= kWidthCount;
  m_wndWidth.SetCurSel(m_bUnderline && widthValid ? static_cast<int>(m_dwWidth) - 1 : 1);
  m_wndColor.SetColor(m_color);

  EnableDependentControls();
  if (IsDualIsaDevice())
    if (CWnd* box = GetDlgItem(kCheckLength)) box->EnableWindow(FALSE);
  if (ReadEditorOption(EDOPT_WINDOW_RECYCLE)) m_wndRecycle.EnableWindow(FALSE);
  return TRUE;
}

void CSourceOptionPage::EnableDependentControls() {
  for (int id : {kRadixLabel, kRadix})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(m_bDataTips != 0);
  for (int id : {kWidthLabel, kColorLabel, kWidth, kColorButton})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(m_bUnderline != 0);
}

void CSourceOptionPage::OnDataTips() {
  UpdateData(TRUE);
  EnableDependentControls();
}

void CSourceOptionPage::OnUnderline() {
  UpdateData(TRUE);
  EnableDependentControls();
}

void CSourceOptionPage::ChooseColor() {
  CColorDialog dialog(m_color, CC_FULLOPEN, this);
  if (dialog.DoModal() != IDOK || dialog.GetColor() == m_color) return;
  m_color = dialog.GetColor();
  m_wndColor.SetColor(m_color);
}

void CSourceOptionPage::OnColorButton() { ChooseColor(); }

BOOL CSourceOptionPage::PreTranslateMessage(MSG* msg) {
  // Alt+C opens the colour dialog while underlining is on.
  if (msg->message == WM_SYSKEYDOWN && msg->wParam == 'C' && (msg->lParam & (1 << 29))) {
    if (m_bUnderline) {
      ChooseColor();
      return TRUE;
    }
  }
  return CPropertyPage::PreTranslateMessage(msg);
}

void CSourceOptionPage::OnOK() {
  using namespace textdesk;
  UpdateData(TRUE);
  const int radixItem = m_wndRadix.GetCurSel();
  if (radixItem >= 0) m_dwRadix = static_cast<DWORD>(m_wndRadix.GetItemData(radixItem));
  const int widthItem = m_wndWidth.GetCurSel();
  m_dwWidth = m_bUnderline && widthItem >= 0 ? static_cast<DWORD>(widthItem) + 1 : 0;
  m_color = m_wndColor.GetColor();

  SetDisplayDataTips(m_bDataTips);
  SetDisplayRadix(m_dwRadix);
  // Width and colour count only while underlining is on: turned off, the
  // width is stored as 0 and nothing is drawn with either.
  const bool underlineChanged = GetDisplayUnderLine() != static_cast<DWORD>(m_bUnderline) ||
                                (m_bUnderline && (GetUnderLineWidth() != m_dwWidth || GetUnderLineColor() != m_color));
  SetDisplayUnderLine(m_bUnderline);
  SetUnderLineWidth(m_dwWidth);
  SetUnderLineColor(m_color);
  SetWindowRecylceFunction(m_bRecycle);
  const DWORD oldMachineCode = GetDisplayMachineCode();
  SetDisplayMachineCode(m_bMachineCode);
  if (!IsDualIsaDevice()) SetCheckMachineCodeLength(m_bCheckLength);
  SetBrowseMix(m_bBrowseMix);
  if (underlineChanged) RefreshAllFrameTags();
  if (oldMachineCode != static_cast<DWORD>(m_bMachineCode)) RefreshAllMixedViews();
  CPropertyPage::OnOK();
}

BOOL CSourceOptionPage::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp("html\\DBG_DLG_DbgOptSource.htm");
  return TRUE;
}

// --------------------------------------------------------------- insertion

namespace textdesk {
namespace {

struct OptionPageSlot {
  std::unique_ptr<CSourceOptionPage> page;
  std::uint32_t token = 0;
};

OptionPageSlot& Slot() {
  static OptionPageSlot slot;
  return slot;
}

}  // namespace

CSourceOptionPage* SourceOptionPage() { return Slot().page.get(); }

void DeleteSourceOptionPage() {
  OptionPageSlot& slot = Slot();
  if (slot.token != 0) zw::ReleasePointerToken(slot.token);
  slot.token = 0;
  if (slot.page && slot.page->m_hWnd) slot.page->DestroyWindow();
  slot.page.reset();
}

void InsertSourceOptionPage() {
  DeleteSourceOptionPage();
  OptionPageSlot& slot = Slot();
  {
    // The page keeps the module its template is found in: this add-in's.
    ResourceScope resources;
    slot.page = std::make_unique<CSourceOptionPage>();
  }
  // The page travels in the 32-bit argument as a handle-table token.
  slot.token = zw::TokenFromPointer(slot.page.get());
  const HRESULT hr = zaddin::InsertDebugOptionPage(zaddin::State().app, slot.token);
  if (FAILED(hr)) ReportDispatchError(hr);
}

void OnDebugOptionSheet(bool building) {
  if (building)
    InsertSourceOptionPage();
  else
    DeleteSourceOptionPage();
}

void RefreshAllFrameTags() {
  const TextDeskTemplates& templates = DocTemplates();
  for (CDocTemplate* templ : {templates.source, templates.mixed, templates.currentPc}) {
    if (!templ) continue;
    for (CSourceDocument* doc : SourceDocumentsOf(templ)) {
      doc->RefreshFrameTags();
      doc->RepaintActiveView();
    }
  }
}

void RefreshAllMixedViews() {
  const TextDeskTemplates& templates = DocTemplates();
  for (CDocTemplate* templ : {templates.mixed, templates.currentPc}) {
    if (!templ || templ == templates.source) continue;
    for (CSourceDocument* doc : SourceDocumentsOf(templ)) doc->RefreshViews();
  }
}

}  // namespace textdesk
