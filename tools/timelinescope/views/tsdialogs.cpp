/*
 * Dialogs for printing, object properties and view options, each moving values between controls
 * and members through DoDataExchange. The print dialog grows itself at run time to fit one extra
 * button, which opens a second dialog for the page options and takes its result back only on OK.
 * The property sheet reduces its buttons to one. In the view options dialog, m_nCategory picks the
 * line style being edited: the handlers change that entry of m_options and then call ShowCategory
 * to bring the controls in step, while m_bValidating decides whether the grid sizes are read.
 */
#include "timeline/tsdialogs.h"

#include <algorithm>

#include "mfc/ddx.h"
#include "mfc/globals.h"
#include "res/res.h"
#include "shell/winhelp.h"
#include "timeline/settings.h"

namespace timeline {

// ---- print settings ----

void CTrackPrintSetupDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, 1006, m_options.printObjAll);
  DDX_Check(pDX, 1007, m_options.printScaleAll);
  DDX_Check(pDX, 1008, m_options.alignPageBreak);
}

CTrackPrintDlg::CTrackPrintDlg(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* parent)
    : CPrintDialog(bPrintSetupOnly, dwFlags, parent) {}

BOOL CTrackPrintDlg::AddMoreSettingsButton(CWnd* dialog, CButton* button) {
  if (!dialog || !dialog->m_hWnd || !button) return FALSE;
  // The button's text and help context from the small template (the focus
  // the template's dialog takes comes back).
  CString text = "&More Settings...";
  DWORD helpId = 0;
  // The probe dialog exists only to be read and is destroyed again; if the template or its button
  // is not found, the default text and a help id of 0 stay in use. The inner button is the
  // template's own and hides the parameter of the same name.
  if (const zui::DLGDEF* def = zres::FindDialog(AfxGetResourceHandle(), MAKEINTRESOURCE(135))) {
    const HWND focus = ::GetFocus();
    CDialog probe;
    if (probe.CreateIndirect(def, dialog)) {
      if (CWnd* button = probe.GetDlgItem(kMoreSettingsButton)) {
        button->GetWindowText(text);
        helpId = ::GetWindowContextHelpId(button->m_hWnd);
      }
      probe.DestroyWindow();
    }
    if (focus && ::IsWindow(focus)) ::SetFocus(focus);
  }
  // The right-most and lowest control edges.
  int right = 0, bottom = 0;
  // Measured before the new button is created, so that its own edges do not count. The rectangles
  // are turned into client coordinates because the button is placed in those.
  for (CWnd* child = dialog->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
    CRect r;
    child->GetWindowRect(&r);
    dialog->ScreenToClient(&r);
    right = std::max<int>(right, r.right);
    bottom = std::max<int>(bottom, r.bottom);
  }
  // These sizes are in dialog units; MapDialogRect turns them into pixels for this dialog's font.
  CRect size(0, 0, 48, 14), gap(0, 0, 8, 8);
  ::MapDialogRect(dialog->m_hWnd, &size);
  ::MapDialogRect(dialog->m_hWnd, &gap);
  int width = size.Width();
  {
    CClientDC dc(dialog);
    CFont* font = dialog->GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    // The mapped width is a minimum: a longer, perhaps translated, text widens the button to its
    // measured extent plus 8 pixels.
    width = std::max<int>(width, dc.GetTextExtent(text).cx + 8);
    if (old) dc.SelectObject(old);
  }
  // Right-aligned with the right-most control and one gap below the lowest. With right 400, bottom
  // 300, width 90, height 23 and gap 13, the button covers 310 to 400 across and 313 to 336 down,
  // and the window grows by 36.
  const CRect place(right - width, bottom + gap.Height(), right, bottom + gap.Height() + size.Height());
  CRect window;
  dialog->GetWindowRect(&window);
  dialog->SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + size.Height() + gap.Height(),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!button->Create(text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, place, dialog, kMoreSettingsButton))
    return FALSE;
  button->SetFont(dialog->GetFont());
  ::SetWindowContextHelpId(button->m_hWnd, helpId);
  return TRUE;
}

BEGIN_MESSAGE_MAP(CTrackPrintDlg, CPrintDialog)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL CTrackPrintDlg::OnHelpInfo(HELPINFO* pHelpInfo) {
  // Help for the added button is answered here from the context id it was given; a zero id and the
  // other controls go to the base class. The popup position has to be set before the popup is
  // requested.
  if (pHelpInfo && pHelpInfo->iCtrlId == kMoreSettingsButton && pHelpInfo->dwContextId) {
    RECT place{};
    ::GetWindowRect(HWND(static_cast<std::uint32_t>(pHelpInfo->hItemHandle)), &place);
    LPCSTR file = AfxGetApp() ? AfxGetApp()->m_pszHelpFilePath : nullptr;
    ::WinHelpA(m_hWnd, file, HELP_SETPOPUP_POS, static_cast<ULONG_PTR>(MAKELONG(place.left, place.top)));
    ::WinHelpA(m_hWnd, file, HELP_CONTEXTPOPUP, pHelpInfo->dwContextId);
    return TRUE;
  }
  return CPrintDialog::OnHelpInfo(pHelpInfo);
}

BOOL CTrackPrintDlg::OnInitDialog() {
  CPrintDialog::OnInitDialog();
  // The result is not checked: if the button cannot be made, the dialog still opens without it.
  AddMoreSettingsButton(this, &m_wndMore);
  return TRUE;
}

void CTrackPrintDlg::OnMoreSettings() {
  CTrackPrintSetupDlg settings(this);
  // The second dialog edits its own set of options, so Cancel leaves the ones here as they were.
  settings.m_options = m_options;
  if (settings.DoModal() == IDOK) m_options = settings.m_options;
}

BOOL CTrackPrintDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kMoreSettingsButton && HIWORD(wParam) == BN_CLICKED) {
    OnMoreSettings();
    return TRUE;
  }
  return CPrintDialog::OnCommand(wParam, lParam);
}

// ---- property sheet and object page ----

CTrackPropertySheet::CTrackPropertySheet(LPCSTR caption, CWnd* parent, UINT firstPage)
    : CPropertySheet(caption, parent, firstPage) {
  // Has to be set before the sheet's window is created, since the flags are read at that point.
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

// One "Close" button: Cancel hidden, OK in its place, changes final.
BOOL CTrackPropertySheet::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  CWnd* ok = GetDlgItem(IDOK);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  if (ok && cancel) {
    CRect place;
    // GetWindowRect gives screen coordinates, while MoveWindow on a child expects those of the
    // parent's client area, hence the conversion.
    cancel->GetWindowRect(&place);
    ScreenToClient(&place);
    cancel->ShowWindow(SW_HIDE);
    ok->MoveWindow(&place);
  }
  if (CPropertyPage* page = GetActivePage()) page->CancelToClose();
  return result;
}

void CTrackObjectPropertyPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, 1018, m_strName);
  DDX_Text(pDX, 1019, m_strType);
  DDX_Text(pDX, 1020, m_strId);
  // The icon goes only towards the screen; nothing is read back from the control when saving.
  if (!pDX->m_bSaveAndValidate && m_hIcon) SendDlgItemMessage(1017, STM_SETICON, static_cast<WPARAM>(m_hIcon.v), 0);
}

// ---- view options ----

namespace {
constexpr int kVoCategories = 1009;
constexpr int kVoStyle = 1010;
constexpr int kVoColor = 1011;
constexpr int kVoDefault = 1012;
constexpr int kVoSample = 1013;
constexpr int kVoGrid = 1014;
constexpr int kVoGridX = 1015;
constexpr int kVoGridY = 1016;
constexpr int kVoGridXLabel = 1032;
constexpr int kVoGridYLabel = 1033;
}  // namespace

BEGIN_MESSAGE_MAP(CTrackViewOptionDlg, CDialog)
ON_LBN_SELCHANGE(kVoCategories, OnCategory)
ON_CBN_SELCHANGE(kVoStyle, OnStyle)
ON_BN_CLICKED(kVoColor, OnColor)
ON_BN_CLICKED(kVoDefault, OnDefault)
ON_BN_CLICKED(kVoGrid, OnGrid)
END_MESSAGE_MAP()

CTrackViewOptionDlg::CTrackViewOptionDlg(const ViewOptions& options, int rtosKind, CWnd* parent)
    : CDialog(140, parent), m_options(options), m_nRtosKind(rtosKind) {}

BOOL CTrackViewOptionDlg::OnInitDialog() {
  // Subclassing comes before the base call, because that call runs DoDataExchange, which already
  // draws on m_wndSample.
  m_wndStyle.SubclassDlgItem(kVoStyle, this);
  m_wndColor.SubclassDlgItem(kVoColor, this);
  m_wndSample.SubclassDlgItem(kVoSample, this);
  CDialog::OnInitDialog();
  auto* list = static_cast<CListBox*>(GetDlgItem(kVoCategories));
  // OnCategory uses the selected row as the category index, so the rows have to stay in this
  // order: row 2 must be category 2.
  for (int c = 0; list && c < kLineCategories; ++c) list->AddString(LineCategoryName(c, m_nRtosKind));
  m_wndStyle.FillStyles();
  m_nCategory = 0;
  if (list) list->SetCurSel(0);
  ShowCategory();
  return TRUE;
}

// Grid sizes are read (and checked) only when validating: the grid check
// box and OK.
void CTrackViewOptionDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, kVoGrid, m_options.showGrid);
  // Loading always fills the size boxes. Saving touches them only while m_bValidating is set, so
  // another save cannot raise a message about a half-typed number. The accepted range starts at 1:
  // an entry of 0 is refused and makes UpdateData return FALSE.
  if (!pDX->m_bSaveAndValidate || m_bValidating) {
    DDX_Text(pDX, kVoGridX, m_options.gridX);
    if (pDX->m_bSaveAndValidate) DDV_MinMaxInt(pDX, m_options.gridX, 1, 2147483647);
    DDX_Text(pDX, kVoGridY, m_options.gridY);
    if (pDX->m_bSaveAndValidate) DDV_MinMaxInt(pDX, m_options.gridY, 1, 2147483647);
  }
  if (!pDX->m_bSaveAndValidate) {
    const LineStyle& line = m_options.lines[m_nCategory];
    m_wndSample.SetLine(line.color, line.style);
    // Reads the check box itself, so it must follow the DDX_Check above that sets it.
    EnableGridSizes();
  }
}

void CTrackViewOptionDlg::EnableGridSizes() {
  const BOOL on = IsDlgButtonChecked(kVoGrid) == BST_CHECKED;
  for (int id : {kVoGridX, kVoGridY, kVoGridXLabel, kVoGridYLabel})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}

// Pushes the current category's style and color into the combo box, color button and sample. It
// reads m_options only, so handlers must store their change before calling it.
void CTrackViewOptionDlg::ShowCategory() {
  const LineStyle& line = m_options.lines[m_nCategory];
  m_wndStyle.SetCurSel(m_wndStyle.FindStyle(-1, line.style));
  m_wndColor.SetColor(line.color);
  m_wndSample.SetLine(line.color, line.style);
  m_wndSample.Invalidate();
}

void CTrackViewOptionDlg::OnCategory() {
  auto* list = static_cast<CListBox*>(GetDlgItem(kVoCategories));
  const int sel = list ? list->GetCurSel() : -1;
  // With no selection GetCurSel gives -1; the current category is then kept, and m_nCategory stays
  // a valid index into the lines.
  if (sel < 0 || sel >= kLineCategories) return;
  m_nCategory = sel;
  ShowCategory();
}

void CTrackViewOptionDlg::OnStyle() {
  const int sel = m_wndStyle.GetCurSel();
  if (sel < 0) return;
  // The style is the item data of the row, not the row number, matching the lookup by style in
  // ShowCategory.
  m_options.lines[m_nCategory].style = static_cast<int>(m_wndStyle.GetItemData(sel));
  ShowCategory();
}

void CTrackViewOptionDlg::OnColor() {
  m_options.lines[m_nCategory].color = m_wndColor.m_color;
  ShowCategory();
}

void CTrackViewOptionDlg::OnDefault() {
  // Resets the selected category alone; the other lines and the grid settings keep their values.
  m_options.lines[m_nCategory] = ViewOptions::DefaultLine(m_nCategory);
  ShowCategory();
}

void CTrackViewOptionDlg::OnGrid() {
  m_bValidating = TRUE;
  UpdateData(TRUE);
  m_bValidating = FALSE;
  EnableGridSizes();
}

void CTrackViewOptionDlg::OnOK() {
  // The flag is raised just for this one exchange, so the grid sizes are checked before closing. A
  // refused value leaves the dialog open for correction.
  m_bValidating = TRUE;
  const BOOL ok = UpdateData(TRUE);
  m_bValidating = FALSE;
  if (ok) EndDialog(IDOK);
}

}  // namespace timeline
