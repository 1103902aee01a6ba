/*
 * Runs tabbed property sheets and wizards on top of the dialog layer. The sheet builds its own
 * dialog template from the sizes of its pages, and SheetDlgProc hands WM_INITDIALOG to the sheet,
 * which shows the start page. Page changes go through Activate, which makes a page's window the
 * first time it is needed. Sheet and pages talk by WM_NOTIFY: SendToPage sends a PSN_ code, the
 * page's OnNotify turns it into a virtual call, and the answer decides whether the sheet goes on.
 * The current index means something while the window exists; without a window, the start page in
 * m_psh stands in for it.
 */
#include <algorithm>

#include "mfc/app.h"
#include "mfc/ctrl.h"
#include "mfc/findrepl.h"
#include "mfc/globals.h"
#include "mfc/propsheet.h"
#include "mfc_internal.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

// ----------------------------------------------------------- CPropertyPage

CPropertyPage::CPropertyPage() = default;

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) { Construct(nIDTemplate, nIDCaption); }

CPropertyPage::CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption) { Construct(lpszTemplateName, nIDCaption); }

// The numeric template ID doubles as the help ID; the rest is left to the overload that takes a
// name, which treats the ID as an integer resource.
void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption) {
  m_nIDHelp = nIDTemplate;
  Construct(MAKEINTRESOURCEA(nIDTemplate), nIDCaption);
}

void CPropertyPage::Construct(LPCSTR lpszTemplateName, UINT nIDCaption) {
  // A textual name is copied so that the stored pointer outlives the caller's string. An integer
  // resource carries its number in the pointer itself and must not be read as text, so it is kept
  // as it is.
  if (lpszTemplateName && !IS_INTRESOURCE(lpszTemplateName)) {
    m_strTemplateName = lpszTemplateName;
    m_lpszTemplateName = m_strTemplateName.c_str();
  } else {
    m_lpszTemplateName = lpszTemplateName;
  }
  m_psp.pszTemplate = m_lpszTemplateName;
  // The template comes from the module that holds it now, whichever module
  // is current when the sheet runs.
  m_psp.hInstance = m_lpszTemplateName ? AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG) : HINSTANCE();
  // With a caption ID of 0, or one that does not load, the title flag stays off and GetCaption
  // falls back to the template's caption. On success pszTitle points into m_strCaption, so that
  // string has to keep its text as long as the flag is set.
  if (nIDCaption && m_strCaption.LoadString(nIDCaption)) {
    m_psp.dwFlags |= PSP_USETITLE;
    m_psp.pszTitle = m_strCaption;
  }
}

// Looks for the template by name in the module recorded at construction. A page given a template
// in memory, or one the loader does not find, goes to the base class's own search. The result may
// be null, which callers test.
const zui::DLGDEF* CPropertyPage::FindPageTemplate() const {
  if (!m_lpDialogTemplate && m_psp.hInstance && m_lpszTemplateName)
    if (zui::DialogTemplateLoader loader = zui::GetDialogTemplateLoader())
      if (const zui::DLGDEF* t = loader(m_psp.hInstance, m_lpszTemplateName)) return t;
  return FindTemplate();
}

// The first source that has a caption wins: the title in m_psp when its flag is set, then
// m_strCaption, then the template's caption. Without a template the result is empty, which a
// wizard answers by showing the sheet's own caption.
CString CPropertyPage::GetCaption() const {
  if ((m_psp.dwFlags & PSP_USETITLE) && m_psp.pszTitle) return CString(m_psp.pszTitle);
  if (!m_strCaption.IsEmpty()) return m_strCaption;
  const zui::DLGDEF* t = FindPageTemplate();
  return t ? CString(t->caption.c_str()) : CString();
}

// The flag is stored even when the sheet has no window. PageChanged then looks at the flags of all
// pages, so clearing one page leaves Apply enabled while another is still changed.
void CPropertyPage::SetModified(BOOL bChanged) {
  m_bChanged = bChanged;
  if (m_pSheet && m_pSheet->GetSafeHwnd()) m_pSheet->PageChanged();
}

void CPropertyPage::CancelToClose() {
  if (m_pSheet && m_pSheet->GetSafeHwnd()) m_pSheet->SendMessage(PSM_CANCELTOCLOSE);
}

// The sheet passes the query to its created pages in order and stops at the first nonzero answer;
// 0 means that none answered or that there is no sheet window.
LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam) {
  return m_pSheet && m_pSheet->GetSafeHwnd() ? m_pSheet->SendMessage(PSM_QUERYSIBLINGS, wParam, lParam) : 0;
}

// Refreshes the controls from the members on a return to the page. The sheet sets
// m_bFirstSetActive again when the page is removed or a modal run ends, because the next window
// goes through OnInitDialog once more.
BOOL CPropertyPage::OnSetActive() {
  // The first activation follows OnInitDialog, which loaded the controls.
  if (m_bFirstSetActive)
    m_bFirstSetActive = FALSE;
  else
    UpdateData(FALSE);
  return TRUE;
}

// Moves the controls' contents into the members. A failed validation returns FALSE, which OnNotify
// turns into a refusal, so the user stays on the page.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
// The default forwards to OnOK, so a page that overrides just OnOK still takes part in Apply;
// OnReset does the same with OnCancel.
BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}
void CPropertyPage::OnReset() { OnCancel(); }
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
// For both wizard steps, 0 means the neighbouring page, -1 means stay, and another value is taken
// by DoWizardStep as the template ID of the page to go to.
LRESULT CPropertyPage::OnWizardBack() { return 0; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  // Notifications from the page's own controls go the usual way; those sent by the sheet window
  // are the ones translated below.
  if (!m_pSheet || !hdr || hdr->hwndFrom != m_pSheet->GetSafeHwnd()) return CDialog::OnNotify(wParam, lParam, pResult);
  // Handlers in the page's message map come first.
  if (CDialog::OnNotify(wParam, lParam, pResult)) return TRUE;
  LRESULT r = 0;
  switch (hdr->code) {
    case PSN_SETACTIVE:
      // Activate takes a nonzero answer as a refusal, so TRUE from the virtual becomes 0.
      r = OnSetActive() ? 0 : -1;
      break;
    case PSN_KILLACTIVE:
      // The sense is reversed here: the virtual returns TRUE to agree, while a nonzero
      // notification result stops the sheet. PSN_QUERYCANCEL and PSN_WIZFINISH are turned round in
      // the same way.
      r = OnKillActive() ? FALSE : TRUE;
      break;
    case PSN_APPLY:
      // A refusal made through OnApply leaves the user on the current page. To have the sheet
      // switch to the failing page, a message map handler has to answer PSNRET_INVALID itself.
      r = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
      break;
    case PSN_RESET:
      OnReset();
      break;
    case PSN_QUERYCANCEL:
      r = OnQueryCancel() ? FALSE : TRUE;
      break;
    case PSN_WIZBACK:
      r = OnWizardBack();
      break;
    case PSN_WIZNEXT:
      r = OnWizardNext();
      break;
    case PSN_WIZFINISH:
      r = OnWizardFinish() ? FALSE : TRUE;
      break;
    case PSN_HELP:
      SendMessage(WM_COMMAND, ID_HELP);
      break;
    default:
      // Codes without a case are reported as unhandled, and *pResult is not written.
      return FALSE;
  }
  if (pResult) *pResult = r;
  return TRUE;
}

// Keyboard handling belongs to the sheet as a whole: its buttons lie outside the page, and
// Ctrl+Tab has to work while the focus is inside a page.
BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg) {
  if (m_pSheet && m_pSheet->GetSafeHwnd()) return m_pSheet->PreTranslateMessage(pMsg);
  return CDialog::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------- CPropertySheet

namespace {

// These sizes are in dialog units of the sheet's font. BuildTemplate and CreatePageWindow both use
// them, so the space left for a page and the place where it is put agree.
const short kMargin = 7;
const short kButtonW = 50;
const short kButtonH = 14;
const short kTabRow = 14;
const WORD kSheetFontSize = 8;

// The base units of the sheet's own font.
void SheetBaseUnits(int* bx, int* by) {
  // The font face is not filled in here, just the size and the DS_SETFONT style that makes the
  // size count.
  zui::DLGDEF font;
  font.style = DS_SETFONT;
  font.fontSize = kSheetFontSize;
  zui::TemplateBaseUnits(font, bx, by);
}

zui::DLGITEMDEF Button(WORD id, const char* text, short x, short y, DWORD extra) {
  return zui::DLGITEMDEF{WS_CHILD | WS_VISIBLE | WS_TABSTOP | extra, 0, x, y, kButtonW, kButtonH, id, "Button", text};
}

}  // namespace

// Runs for both modal and modeless sheets. It finds the C++ object by the window handle, so the
// sheet must already be attached to the window when WM_INITDIALOG arrives. Other messages return
// FALSE, that is, not handled here.
INT_PTR SheetDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(hWnd));
  return sheet ? sheet->OnInitDialog() : TRUE;
}

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
  Construct(nIDCaption, pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
  Construct(pszCaption, pParentWnd, iSelectPage);
}

// Pages are often members of a derived sheet and gone by now: the
// destructor does not touch them.
CPropertySheet::~CPropertySheet() {
  // The window goes first, since it is destroyed with its tab control still attached to m_pTab.
  // Deleting a null m_pTab, as in a wizard, does nothing.
  if (m_hWnd) DestroyWindow();
  delete m_pTab;
}

void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
  m_strCaption.LoadString(nIDCaption);
  m_pParentWnd = pParentWnd;
  m_psh.nStartPage = iSelectPage;
}

void CPropertySheet::Construct(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
  m_strCaption = pszCaption;
  m_pParentWnd = pParentWnd;
  m_psh.nStartPage = iSelectPage;
}

// The sheet keeps a plain pointer and does not own the page, which must stay alive while the sheet
// uses it. Adding to a running tabbed sheet adds a tab but makes no window; Activate does that on
// the first visit.
void CPropertySheet::AddPage(CPropertyPage* pPage) {
  if (!pPage) return;
  m_pages.push_back(pPage);
  pPage->m_pSheet = this;
  if (m_hWnd && m_pTab && !IsWizard()) m_pTab->InsertItem(GetPageCount() - 1, pPage->GetCaption());
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

void CPropertySheet::RemovePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return;
  CPropertyPage* p = m_pages[static_cast<std::size_t>(nPage)];
  // Worked out before the erase below, which shifts the indexes of the later pages.
  bool wasCurrent = m_hWnd && nPage == m_nCurPage;
  if (p->GetSafeHwnd()) p->DestroyWindow();
  p->m_pSheet = nullptr;
  // The window is gone, so a page that is added again starts afresh with OnInitDialog.
  p->m_bFirstSetActive = TRUE;
  m_pages.erase(m_pages.begin() + nPage);
  if (m_hWnd && m_pTab && !IsWizard()) m_pTab->DeleteItem(nPage);
  if (m_hWnd) {
    if (wasCurrent) {
      // The old index would now name the page that moved into the gap, and Activate would treat
      // that one as the page being left. With -1 there is no old page.
      m_nCurPage = -1;
      // The page after the removed one takes over, or the new last one. Of three pages, removing
      // current page 1 gives min(1, 1) = 1, the former page 2; removing current page 2 gives
      // min(2, 1) = 1.
      if (!m_pages.empty()) Activate(std::min(nPage, GetPageCount() - 1), false);
    } else if (m_nCurPage > nPage) {
      // The current page is the same one but has moved down: with page 3 current, removing page 1
      // makes it page 2. A removal after the current page needs no change.
      --m_nCurPage;
      if (m_pTab && !IsWizard()) m_pTab->SetCurSel(m_nCurPage);
    }
  }
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<std::size_t>(nPage)] : nullptr;
}

// Gives -1 for a page that is not in the sheet; RemovePage and SetActivePage reject that index, so
// they accept unknown pages without harm to the list.
int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
  auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
  return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

// Without a window this is the page the next run starts on. WM_DESTROY stores the last shown page
// there, so the answer still holds after the sheet closes.
int CPropertySheet::GetActiveIndex() const { return m_hWnd ? m_nCurPage : static_cast<int>(m_psh.nStartPage); }

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

// Before the window exists this just picks the start page and no page is asked. Afterwards it is a
// real change, which the current page can refuse by PSN_KILLACTIVE.
BOOL CPropertySheet::SetActivePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
  if (!m_hWnd) {
    m_psh.nStartPage = static_cast<UINT>(nPage);
    return TRUE;
  }
  return Activate(nPage, true);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

void CPropertySheet::SetTitle(LPCSTR lpszText, UINT nStyle) {
  m_strCaption = lpszText;
  if (nStyle & PSH_PROPTITLE) m_psh.dwFlags |= PSH_PROPTITLE;
  if (m_hWnd) SetWindowText(m_strCaption);
}

CTabCtrl* CPropertySheet::GetTabControl() const { return m_hWnd ? m_pTab : nullptr; }

// Sets which wizard buttons are shown, enabled and default. The flags are kept even without a
// window, and OnInitDialog applies them later. A button that is not found is skipped.
void CPropertySheet::SetWizardButtons(DWORD dwFlags) {
  m_dwWizButtons = dwFlags;
  if (!m_hWnd) return;
  auto show = [this](int id, bool visible, bool enabled) {
    HWND b = ::GetDlgItem(m_hWnd, id);
    if (!b) return;
    ::ShowWindow(b, visible ? SW_SHOW : SW_HIDE);
    ::EnableWindow(b, enabled ? TRUE : FALSE);
  };
  // Next and Finish take turns unless PSH_WIZARDHASFINISH shows both. With PSWIZB_BACK |
  // PSWIZB_FINISH and no such style, Next is hidden and Finish is shown and enabled. A finish text
  // alone also counts as a wish for Finish.
  bool finish = (dwFlags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0 || !m_strFinishText.IsEmpty();
  bool always = (m_psh.dwFlags & PSH_WIZARDHASFINISH) != 0;
  const bool nextShown = !finish || always, nextEnabled = (dwFlags & PSWIZB_NEXT) != 0;
  const bool finishShown = finish || always,
             finishEnabled = (dwFlags & PSWIZB_FINISH) != 0 || (always && !(dwFlags & PSWIZB_DISABLEDFINISH));
  show(ID_WIZBACK, true, (dwFlags & PSWIZB_BACK) != 0);
  show(ID_WIZNEXT, nextShown, nextEnabled);
  show(ID_WIZFINISH, finishShown, finishEnabled);
  // Finish, else Next, is the default button that Return presses.
  const int def = finishShown && finishEnabled ? ID_WIZFINISH : nextShown && nextEnabled ? ID_WIZNEXT : 0;
  // The button styles draw the default frame, and DM_SETDEFID below tells the dialog which button
  // Return presses; both have to name the same button.
  for (int id : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH})
    if (HWND b = ::GetDlgItem(m_hWnd, id))
      ::SendMessageA(b, BM_SETSTYLE, id == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  if (def) ::SendMessageA(m_hWnd, DM_SETDEFID, static_cast<WPARAM>(def), 0);
  // A button that has the focus and goes disabled or hidden gives it to the page.
  const HWND focus = ::GetFocus();
  if (focus &&
      (focus == ::GetDlgItem(m_hWnd, ID_WIZBACK) || focus == ::GetDlgItem(m_hWnd, ID_WIZNEXT) ||
       focus == ::GetDlgItem(m_hWnd, ID_WIZFINISH)) &&
      (!::IsWindowEnabled(focus) || !::IsWindowVisible(focus)))
    FocusFirstPageControl();
}

namespace {

// Whether the focus is on a control of the page that is shown and enabled
// (by its style: the sheet may not show yet); a control the page's set-up
// disabled after it took the focus does not count.
bool HoldsUsableFocus(HWND page, HWND focus) {
  // IsChild also accepts deeper descendants, so the focus may sit in a window nested inside one of
  // the page's controls.
  if (!page || !focus || !::IsChild(page, focus)) return false;
  const auto style = static_cast<DWORD>(::GetWindowLongA(focus, GWL_STYLE));
  return (style & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE;
}

}  // namespace

// Puts the focus on the shown page, or on the sheet's default button when the page has no usable
// tab stop. Activate has to set m_nCurPage before calling this, as the page is found through it.
void CPropertySheet::FocusFirstPageControl() {
  CPropertyPage* page = GetActivePage();
  const HWND pageWnd = page ? page->GetSafeHwnd() : HWND();
  if (!pageWnd) return;
  // The page's first tab stop that is shown and enabled (by its style: the
  // sheet may not show yet).
  HWND target;
  for (HWND c = ::GetWindow(pageWnd, GW_CHILD); c && !target; c = ::GetWindow(c, GW_HWNDNEXT)) {
    const auto style = static_cast<DWORD>(::GetWindowLongA(c, GWL_STYLE));
    // Comparing three masked bits with two demands tab stop and visible set and disabled clear in
    // a single test.
    if ((style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE)) target = c;
  }
  if (!target) target = ::GetDlgItem(m_hWnd, LOWORD(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)));
  if (!target) return;
  // WM_NEXTDLGCTL with TRUE as its last argument takes a window handle. Unlike a bare SetFocus it
  // also keeps the dialog's default button in step.
  const WPARAM control = static_cast<WPARAM>(static_cast<std::uint32_t>(target));
  ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, control, TRUE);
}

void CPropertySheet::SetFinishText(LPCSTR lpszText) {
  m_strFinishText = lpszText;
  if (!m_hWnd) return;
  ::SetDlgItemTextA(m_hWnd, ID_WIZFINISH, lpszText);
  // The new text implies an enabled Finish button. Of the earlier flags just Back is carried over,
  // so Next goes away unless the sheet shows both.
  SetWizardButtons(PSWIZB_FINISH | (m_dwWizButtons & PSWIZB_BACK));
}

void CPropertySheet::PressButton(int nButton) {
  // The order follows the PSBTN_ values, which serve as the index: PSBTN_OK is 3 and picks IDOK.
  // The range check below keeps the index inside the table.
  static const int ids[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
  if (nButton < 0 || nButton > PSBTN_HELP || !m_hWnd) return;
  int id = ids[nButton];
  // Sent as an ordinary click, so it takes the same path through OnCommand as the user's own.
  SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(::GetDlgItem(m_hWnd, id).v));
}

void CPropertySheet::EndDialog(int nEndID) {
  if (m_hWnd) ::EndDialog(m_hWnd, nEndID);
}

void CPropertySheet::BuildTemplate(zui::DLGDEF& def) const {
  // The template is kept in m_def between runs; starting from an empty one keeps the last run's
  // items from being added twice.
  def = zui::DLGDEF{};
  def.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  def.fontFace = "MS Shell Dlg";
  def.fontSize = kSheetFontSize;
  // The page area holds the largest page, each measured in its own font's
  // units and given in the sheet's (rounded up).
  int sheetX = 0, sheetY = 0;
  SheetBaseUnits(&sheetX, &sheetY);
  // The smallest page area, which also serves when no page has a template.
  short cx = 212, cy = 114;
  for (CPropertyPage* p : m_pages)
    if (const zui::DLGDEF* t = p->FindPageTemplate()) {
      int pageX = 0, pageY = 0;
      zui::TemplateBaseUnits(*t, &pageX, &pageY);
      // Adding sheetX - 1 rounds up so that no page is cut off. A page 200 units wide with a base
      // unit of 7, in a sheet with 6, needs (1400 + 5) / 6 = 234 units.
      cx = std::max<short>(cx, static_cast<short>((t->cx * pageX + sheetX - 1) / sheetX));
      cy = std::max<short>(cy, static_cast<short>((t->cy * pageY + sheetY - 1) / sheetY));
    }
  def.caption = m_strCaption.GetString();
  bool wizard = IsWizard();
  // A tabbed sheet leaves room for the tab row: 7 + 14 + 2 = 23. With the smallest height of 114,
  // the buttons start at 23 + 114 + 7 = 144 and the sheet is 144 + 14 + 7 = 165 high.
  short pageTop = wizard ? kMargin : static_cast<short>(kMargin + kTabRow + 2);
  short buttonsY = static_cast<short>(pageTop + cy + kMargin);
  def.cx = static_cast<short>(cx + 2 * kMargin + (wizard ? 0 : 4));
  def.cy = static_cast<short>(buttonsY + kButtonH + kMargin);
  // Every standard button is there; those the sheet does not use are
  // hidden, so that callers can find and hide or show them.
  std::vector<std::pair<WORD, const char*>> buttons;
  if (wizard) {
    buttons = {{ID_WIZBACK, "< &Back"}, {ID_WIZNEXT, "&Next >"}, {ID_WIZFINISH, "Finish"}, {IDCANCEL, "Cancel"}};
  } else {
    def.items.push_back(zui::DLGITEMDEF{WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, kMargin, kMargin,
                                        static_cast<short>(cx + 4), static_cast<short>(cy + kTabRow + 4),
                                        AFX_IDC_TAB_CONTROL, WC_TABCONTROLA, ""});
    buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}, {ID_APPLY_NOW, "&Apply"}};
  }
  buttons.push_back({IDHELP, "Help"});
  // Lines the row up with the right margin; hidden buttons keep their place. In the smallest
  // tabbed sheet, 230 wide, four buttons start at 230 - 7 - 4 * 54 + 4 = 11, and the last ends at
  // 223, one margin from the edge.
  short x = static_cast<short>(def.cx - kMargin - static_cast<short>(buttons.size()) * (kButtonW + 4) + 4);
  for (auto& [id, text] : buttons) {
    DWORD extra = WS_VISIBLE;
    if (id == IDOK || id == ID_WIZNEXT) extra |= BS_DEFPUSHBUTTON;
    // Apply starts disabled; PageChanged enables it once a page reports a change.
    if (id == ID_APPLY_NOW) extra |= WS_DISABLED;
    if ((id == ID_APPLY_NOW && (m_psh.dwFlags & PSH_NOAPPLYNOW)) || (id == IDHELP && !(m_psh.dwFlags & PSH_HASHELP)))
      extra &= ~static_cast<DWORD>(WS_VISIBLE);
    zui::DLGITEMDEF b = Button(id, text, x, buttonsY, 0);
    // Button() sets WS_VISIBLE, so it is cleared first; otherwise the buttons meant to be hidden
    // would show.
    b.style = (b.style & ~static_cast<DWORD>(WS_VISIBLE)) | extra;
    def.items.push_back(b);
    x = static_cast<short>(x + kButtonW + 4);
  }
}

// Fills the tabs or the wizard buttons, then shows the first page. The result goes back to the
// dialog manager: TRUE lets it set the initial focus, FALSE says that it has been dealt with.
BOOL CPropertySheet::OnInitDialog() {
  if (!IsWizard()) {
    HWND tab = ::GetDlgItem(m_hWnd, AFX_IDC_TAB_CONTROL);
    // A modeless sheet keeps its tab object after its window is gone, so one from an earlier run
    // may still be here.
    delete m_pTab;
    m_pTab = new CTabCtrl;
    if (tab) m_pTab->SubclassWindow(tab);
    for (int i = 0; i < GetPageCount(); ++i) m_pTab->InsertItem(i, m_pages[static_cast<std::size_t>(i)]->GetCaption());
  } else {
    if (!m_strFinishText.IsEmpty()) ::SetDlgItemTextA(m_hWnd, ID_WIZFINISH, m_strFinishText);
    SetWizardButtons(m_dwWizButtons);
  }
  // A start page beyond the end becomes the last one: 5 with three pages gives 2. With no pages it
  // is -1, which the test below rejects.
  int start = std::min<int>(static_cast<int>(m_psh.nStartPage), GetPageCount() - 1);
  // A wizard starts at the first page from there that takes its activation.
  if (IsWizard())
    while (start >= 0 && start < GetPageCount() - 1 && !Activate(start, false)) ++start;
  // For a wizard whose loop found a page, Activate returns TRUE at once, as that page is already
  // current. The loop stops short of the last page, which gets its try here. A tabbed sheet tries
  // just its start page.
  if (start < 0 || !Activate(start, false)) {
    // A sheet without a page it can show cannot run.
    TRACE("CPropertySheet: no page can be activated\n");
    ::EndDialog(m_hWnd, -1);
    return FALSE;
  }
  // A wizard's focus starts on its page's first control (set by the page's
  // activation), not on the sheet's first button, which may be a disabled Back.
  if (IsWizard()) {
    CPropertyPage* page = GetActivePage();
    const HWND focus = ::GetFocus();
    if (!page || !HoldsUsableFocus(page->GetSafeHwnd(), focus)) FocusFirstPageControl();
    return FALSE;
  }
  return TRUE;
}

// Makes the page's window as a child of the sheet, from a changed copy of its template, so the
// shared template stays as it was.
BOOL CPropertySheet::CreatePageWindow(CPropertyPage* pPage) {
  const zui::DLGDEF* t = pPage->FindPageTemplate();
  if (!t) {
    TRACE("CPropertySheet: no template for a page\n");
    return FALSE;
  }
  zui::DLGDEF child = *t;
  // A page designed as a popup dialog loses its frame and becomes a child. WS_VISIBLE is removed
  // because Activate shows the page after it has accepted its activation.
  child.style =
      (child.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME)) | WS_CHILD | DS_CONTROL;
  // Lets the dialog manager step into the page's controls when Tab moves through the sheet.
  child.exStyle |= WS_EX_CONTROLPARENT;
  // The page's corner, given in the sheet's units, in those of the page's font.
  int sheetX = 0, sheetY = 0, pageX = 0, pageY = 0;
  SheetBaseUnits(&sheetX, &sheetY);
  zui::TemplateBaseUnits(*t, &pageX, &pageY);
  const int x = IsWizard() ? kMargin : kMargin + 2, y = IsWizard() ? kMargin : kMargin + kTabRow + 2;
  // The same spot on screen needs another number when the fonts differ: a left edge of 9 sheet
  // units, with base units 6 for the sheet and 7 for the page, becomes 9 * 6 / 7 = 7.
  child.x = static_cast<short>(x * sheetX / pageX);
  child.y = static_cast<short>(y * sheetY / pageY);
  pPage->m_pSheet = this;
  return pPage->CreateIndirect(&child, this);
}

// Sends a notification in the sheet's name and returns the page's answer. A null page or one
// without a window gives 0, which callers read as consent.
LRESULT CPropertySheet::SendToPage(CPropertyPage* pPage, UINT code) {
  if (!pPage || !pPage->GetSafeHwnd()) return 0;
  PSHNOTIFY n{};
  n.hdr.hwndFrom = m_hWnd;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  return ::SendMessageA(pPage->GetSafeHwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// Leaves the old page, makes the new one if needed, asks it, and then switches. Until the new page
// agrees, the old one stays visible and current. Callers pass kill as false when the old page has
// been asked already, is gone, or is not to be asked.
BOOL CPropertySheet::Activate(int nPage, bool kill) {
  CPropertyPage* next = GetPage(nPage);
  if (!next) return FALSE;
  CPropertyPage* old = GetPage(m_nCurPage);
  if (old == next && next->GetSafeHwnd()) return TRUE;
  if (kill && old && SendToPage(old, PSN_KILLACTIVE)) return FALSE;  // the page keeps the focus
  if (!next->GetSafeHwnd() && !CreatePageWindow(next)) return FALSE;
  // The page is asked while still hidden. After a refusal its window stays, so a later try does
  // not make it again.
  if (SendToPage(next, PSN_SETACTIVE) != 0) {
    TRACE("CPropertySheet: page %d refused activation\n", nPage);
    return FALSE;
  }
  if (old && old != next && old->GetSafeHwnd()) old->ShowWindow(SW_HIDE);
  // The page stands in front of the tab control it sits on.
  ::SetWindowPos(next->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  next->ShowWindow(SW_SHOW);
  m_nCurPage = nPage;
  // Brings the tab into line when the change came from code or the keyboard. Setting the selection
  // this way sends no TCN_SELCHANGE, so it does not lead back here.
  if (m_pTab && m_pTab->GetSafeHwnd()) m_pTab->SetCurSel(nPage);
  // A wizard's title bar names the page shown; the sheet's caption stands
  // for a page that has none.
  if (IsWizard()) {
    const CString page = next->GetCaption();
    SetWindowText((page.IsEmpty() ? m_strCaption : page).GetString());
    // The focus starts on the page's first control, unless the page took it.
    const HWND focus = ::GetFocus();
    if (!HoldsUsableFocus(next->GetSafeHwnd(), focus)) FocusFirstPageControl();
  }
  return TRUE;
}

void CPropertySheet::PageChanged() {
  if (!m_hWnd) return;
  bool any = std::any_of(m_pages.begin(), m_pages.end(), [](CPropertyPage* p) { return p->m_bChanged; });
  HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW);
  if (apply) ::EnableWindow(apply, any ? TRUE : FALSE);
}

// Serves both OK and Apply. The current page validates first, then the created pages apply; a page
// that was never opened has no window and nothing to apply. Pages that applied before a later one
// refuses are not told to undo it.
BOOL CPropertySheet::DoApply(bool endAfter) {
  CPropertyPage* cur = GetActivePage();
  if (cur && SendToPage(cur, PSN_KILLACTIVE)) return FALSE;
  // Every page that was made is told to apply, in order.
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* p = m_pages[static_cast<std::size_t>(i)];
    if (!p->GetSafeHwnd()) continue;
    LRESULT r = SendToPage(p, PSN_APPLY);
    if (r == PSNRET_INVALID) {
      // PSNRET_INVALID brings the refusing page to the front. The current page already agreed to
      // be left, so it is not asked again.
      Activate(i, false);
      return FALSE;
    }
    if (r == PSNRET_INVALID_NOCHANGEPAGE) return FALSE;
  }
  // Cleared after all pages have accepted, so a refused Apply keeps the changes marked and the
  // button enabled.
  for (CPropertyPage* p : m_pages) p->m_bChanged = FALSE;
  PageChanged();
  if (endAfter) EndDialog(IDOK);
  return TRUE;
}

// The current page can stop the cancel. Once it agrees, every page that has a window is told to
// reset before the dialog ends.
void CPropertySheet::DoCancel() {
  CPropertyPage* cur = GetActivePage();
  if (cur && SendToPage(cur, PSN_QUERYCANCEL)) return;
  for (CPropertyPage* p : m_pages)
    if (p->GetSafeHwnd()) SendToPage(p, PSN_RESET);
  EndDialog(IDCANCEL);
}

int CPropertySheet::PageOfTemplateId(LRESULT id) const {
  for (int i = 0; i < GetPageCount(); ++i) {
    LPCSTR name = m_pages[static_cast<std::size_t>(i)]->m_psp.pszTemplate;
    // Pages identified by a textual name are skipped, since their pointer is an address and not a
    // number to compare.
    if (name && IS_INTRESOURCE(name) && static_cast<LRESULT>(reinterpret_cast<ULONG_PTR>(name)) == id) return i;
  }
  return -1;
}

void CPropertySheet::DoWizardStep(bool next) {
  CPropertyPage* cur = GetActivePage();
  LRESULT r = SendToPage(cur, next ? PSN_WIZNEXT : PSN_WIZBACK);
  if (r == -1) return;
  const int step = next ? 1 : -1;
  // An ID that belongs to no page gives -1, and the step is dropped by the range check.
  int target = r == 0 ? m_nCurPage + step : PageOfTemplateId(r);
  if (target < 0 || target >= GetPageCount()) return;
  // Next validates the page being left; Back does not.
  if (next && cur && SendToPage(cur, PSN_KILLACTIVE)) return;
  // A page that refuses its activation is passed over in the direction of
  // travel; when none takes it, the current page stays.
  for (; target >= 0 && target < GetPageCount(); target += step)
    if (Activate(target, false)) return;
}

// The page's data is validated and stored by PSN_KILLACTIVE before PSN_WIZFINISH, so
// OnWizardFinish sees up-to-date members. A modal wizard then returns ID_WIZFINISH, not IDOK.
void CPropertySheet::DoFinish() {
  CPropertyPage* cur = GetActivePage();
  if (cur && SendToPage(cur, PSN_KILLACTIVE)) return;
  if (cur && SendToPage(cur, PSN_WIZFINISH)) return;
  EndDialog(ID_WIZFINISH);
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  UINT code = HIWORD(wParam);
  // Accepts button clicks and commands without a control window, such as those of the dialog
  // manager for Return and Escape. Other control notifications go to the base class.
  if (code == BN_CLICKED || lParam == 0) {
    switch (id) {
      case IDOK:
        // A wizard swallows IDOK without acting on it, since it has no OK button.
        if (!IsWizard()) DoApply(true);
        return TRUE;
      case ID_APPLY_NOW:
        DoApply(false);
        return TRUE;
      case IDCANCEL:
        DoCancel();
        return TRUE;
      case ID_WIZNEXT:
        DoWizardStep(true);
        return TRUE;
      case ID_WIZBACK:
        DoWizardStep(false);
        return TRUE;
      case ID_WIZFINISH:
        DoFinish();
        return TRUE;
      case IDHELP:
        SendToPage(GetActivePage(), PSN_HELP);
        return TRUE;
      default:
        break;
    }
  }
  return CWnd::OnCommand(wParam, lParam);
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PSM_SETCURSEL:
      // A page window in lParam takes precedence over the index in wParam; a window that belongs
      // to no page gives FALSE.
      if (lParam) {
        for (int i = 0; i < GetPageCount(); ++i)
          if (static_cast<LPARAM>(m_pages[static_cast<std::size_t>(i)]->GetSafeHwnd().v) == lParam)
            return Activate(i, true);
        return FALSE;
      }
      return Activate(static_cast<int>(wParam), true);
    case PSM_CHANGED:
    case PSM_UNCHANGED:
      for (CPropertyPage* p : m_pages)
        if (static_cast<WPARAM>(p->GetSafeHwnd().v) == wParam) p->m_bChanged = message == PSM_CHANGED;
      PageChanged();
      return 0;
    case PSM_APPLY:
      return DoApply(false);
    case PSM_SETWIZBUTTONS:
      SetWizardButtons(static_cast<DWORD>(lParam));
      return 0;
    case PSM_PRESSBUTTON:
      PressButton(static_cast<int>(wParam));
      return 0;
    case PSM_SETTITLEA:
      SetTitle(reinterpret_cast<LPCSTR>(lParam), static_cast<UINT>(wParam));
      return 0;
    case PSM_SETFINISHTEXTA:
      SetFinishText(reinterpret_cast<LPCSTR>(lParam));
      return 0;
    case PSM_GETTABCONTROL:
      return m_pTab ? static_cast<LRESULT>(m_pTab->GetSafeHwnd().v) : 0;
    case PSM_GETCURRENTPAGEHWND: {
      CPropertyPage* p = GetPage(m_nCurPage);
      return p ? static_cast<LRESULT>(p->GetSafeHwnd().v) : 0;
    }
    case PSM_CANCELTOCLOSE:
      ::SetDlgItemTextA(m_hWnd, IDOK, "Close");
      if (HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL)) ::EnableWindow(cancel, FALSE);
      m_bCancelToClose = true;
      return 0;
    case PSM_QUERYSIBLINGS:
      for (CPropertyPage* p : m_pages)
        if (p->GetSafeHwnd())
          if (LRESULT r = ::SendMessageA(p->GetSafeHwnd(), PSM_QUERYSIBLINGS, wParam, lParam)) return r;
      return 0;
    case WM_NOTIFY: {
      // A user's click on a tab changes the page, refused while the
      // current page does not let go.
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (m_pTab && hdr && hdr->hwndFrom == m_pTab->GetSafeHwnd()) {
        if (hdr->code == TCN_SELCHANGING) {
          CPropertyPage* cur = GetActivePage();
          // TRUE makes the tab control keep its present tab.
          return cur && SendToPage(cur, PSN_KILLACTIVE) ? TRUE : FALSE;
        }
        if (hdr->code == TCN_SELCHANGE) {
          int want = m_pTab->GetCurSel();
          // The old page already agreed at TCN_SELCHANGING, so it is not asked twice. The control
          // has moved its selection by now, and a refusal by the new page has to move it back.
          if (!Activate(want, false)) m_pTab->SetCurSel(m_nCurPage);
          return 0;
        }
      }
      break;
    }
    case WM_DESTROY:
      // Keeps the last page for GetActiveIndex and as the start of the next run.
      if (m_nCurPage >= 0) m_psh.nStartPage = static_cast<UINT>(m_nCurPage);
      break;
    case WM_NCDESTROY:
      // Before the base: its PostNcDestroy may delete this sheet.
      m_nCurPage = -1;
      return CWnd::WindowProc(message, wParam, lParam);
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
  // Ctrl+Tab and Ctrl+Page Down go to the next page, with Shift or Page Up to the one before.
  if (pMsg->message == WM_KEYDOWN && m_hWnd && !IsWizard() && GetKeyState(VK_CONTROL) < 0 &&
      (pMsg->wParam == VK_TAB || pMsg->wParam == VK_NEXT || pMsg->wParam == VK_PRIOR) && GetPageCount() > 1 &&
      (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
    const bool back = pMsg->wParam == VK_PRIOR || (pMsg->wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0);
    const int n = GetPageCount();
    // Wraps round at both ends. Adding n - 1 steps back without going negative: from page 0 of 3,
    // (0 + 2) % 3 = 2.
    const int want = (m_nCurPage + (back ? n - 1 : 1)) % n;
    if (Activate(want, true))
      if (CPropertyPage* page = GetActivePage()) ::SendMessageA(page->GetSafeHwnd(), WM_NEXTDLGCTL, 0, 0);
    // The key counts as used even when the page change is refused, so it does not reach the
    // control.
    return TRUE;
  }
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd) return ::IsDialogMessageA(m_hWnd, pMsg);
  return FALSE;
}

// Returns the code given to EndDialog, or -1 when the sheet already has a window, has no pages, or
// could show none of them.
INT_PTR CPropertySheet::DoModal() {
  if (m_hWnd || m_pages.empty()) return -1;
  m_bModeless = FALSE;
  BuildTemplate(m_def);
  const HWND hParent = CWnd::GetSafeOwner_(m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : HWND(), nullptr);
  // The hook encloses the creation of the window, because WM_INITDIALOG arrives inside that call
  // and SheetDlgProc must then be able to find this object.
  zmfc::HookWindowCreate(this);
  INT_PTR result = zmfc::RunModalDialog(&m_def, hParent, &SheetDlgProc);
  zmfc::UnhookWindowCreate();
  delete m_pTab;
  m_pTab = nullptr;
  for (CPropertyPage* p : m_pages) p->m_bFirstSetActive = TRUE;  // the next run makes them again
  return result;
}

// Fails when a window exists already or there are no pages. A null parent leaves the one given to
// the constructor in place.
BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
  if (m_hWnd || m_pages.empty()) return FALSE;
  m_bModeless = TRUE;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  BuildTemplate(m_def);
  // A style of -1 asks for the default popup frame. DS_SETFONT is added to any style, since the
  // layout was measured in the sheet's font, and WS_VISIBLE because nothing here shows the window
  // later.
  m_def.style = (dwStyle == static_cast<DWORD>(-1) ? (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME) : dwStyle) |
                DS_SETFONT | WS_VISIBLE;
  m_def.exStyle = dwExStyle;
  zmfc::HookWindowCreate(this);
  HWND h = CreateDialogIndirectParamA(AfxGetInstanceHandle(), &m_def,
                                      m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : HWND(), &SheetDlgProc, 0);
  zmfc::UnhookWindowCreate();
  return h ? TRUE : FALSE;
}
