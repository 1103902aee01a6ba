// The tool-bar customise sheet and its pages.

#include "toolkit/tbsheet.h"

#include <algorithm>

#include "mfc/ctrl.h"
#include "toolkit/tbmgr.h"
#include "ui/imagelist.h"

// Builds the two pages of the tool-bar customise dialog from templates made in code and ties them
// to a SECToolBarManager. The tool-bars page copies the bars' ids and visibility when it opens,
// lets the user change that copy, and hands the result to the manager and its frame in OnApply.
// The commands page shows the groups given to DefineBtnGroup; choosing a category refills an
// owner-drawn list whose pictures come from the manager's small image list. Both pages reach the
// manager through m_pManager; when it is null they list no bars and draw no pictures.
IMPLEMENT_DYNAMIC(SECToolBarSheet, CPropertySheet)
IMPLEMENT_DYNAMIC(SECToolBarsPage, CPropertyPage)
IMPLEMENT_DYNAMIC(SECToolBarCmdPage, CPropertyPage)

namespace {

// The part both pages' templates share; each constructor adds its own controls.
zui::DLGDEF PageTemplate(const char* caption) {
  zui::DLGDEF t;
  t.style = WS_CHILD | DS_SETFONT;
  t.cx = 250;
  t.cy = 150;
  t.caption = caption;
  t.fontFace = "MS Shell Dlg";
  t.fontSize = 8;
  return t;
}

// Starts the line of a bar that is to be shown. A hidden bar's line starts with four spaces, the
// same number of characters.
constexpr const char* kMark = "[x] ";

// List-box calls on a control of a page (the pages keep no control objects).
int LbCount(const CDialog* page, int id) { return static_cast<int>(page->SendDlgItemMessage(id, LB_GETCOUNT)); }
// Answers LB_ERR (-1) when nothing is selected, so callers test for a negative index.
int LbCurSel(const CDialog* page, int id) { return static_cast<int>(page->SendDlgItemMessage(id, LB_GETCURSEL)); }
void LbSetCurSel(const CDialog* page, int id, int i) {
  page->SendDlgItemMessage(id, LB_SETCURSEL, static_cast<WPARAM>(i));
}
void LbReset(const CDialog* page, int id) { page->SendDlgItemMessage(id, LB_RESETCONTENT); }
void LbAdd(const CDialog* page, int id, LPCSTR text) {
  page->SendDlgItemMessage(id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

}  // namespace

// ---------------------------------------------------------------------------

SECToolBarSheet::SECToolBarSheet() = default;
SECToolBarSheet::SECToolBarSheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage) {}
SECToolBarSheet::SECToolBarSheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {}

// ---------------------------------------------------------------------------
// Toolbars page

BEGIN_MESSAGE_MAP(SECToolBarsPage, CPropertyPage)
ON_CONTROL(LBN_SELCHANGE, IDC_TBPAGE_LIST, OnSelChange)
END_MESSAGE_MAP()

SECToolBarsPage::SECToolBarsPage() : m_template(PageTemplate("Toolbars")) {
  m_template.items = {
      zui::ChildItem("ListBox", IDC_TBPAGE_LIST, "", LBS_NOTIFY | WS_BORDER | WS_VSCROLL, 7, 7, 150, 100),
      zui::ChildItem("Static", IDC_TBPAGE_NAMELABEL, "Toolbar &name:", 0, 7, 112, 60, 8),
      zui::ChildItem("Edit", IDC_TBPAGE_NAME, "", WS_BORDER | ES_AUTOHSCROLL, 70, 110, 87, 12),
      zui::ChildItem("Button", IDC_TBPAGE_TOOLTIPS, "Show &Tooltips", BS_AUTOCHECKBOX, 165, 7, 80, 10),
      zui::ChildItem("Button", IDC_TBPAGE_COOLLOOK, "&Cool Look", BS_AUTOCHECKBOX, 165, 21, 80, 10),
      zui::ChildItem("Button", IDC_TBPAGE_LARGEBTNS, "&Large Buttons", BS_AUTOCHECKBOX, 165, 35, 80, 10),
  };
  // The page points at its own member, so the template lives as long as the page.
  m_lpDialogTemplate = &m_template;
}

// Rebuilds the list from m_barIds and m_barVisible. The list box has no LBS_SORT style, so a
// line's index is also the bar's index in both vectors, which the other methods rely on.
void SECToolBarsPage::FillList() {
  if (!m_hWnd || !GetDlgItem(IDC_TBPAGE_LIST)) return;
  // Read before the reset, which drops the selection; it is put back at the end if that line still
  // exists.
  int sel = LbCurSel(this, IDC_TBPAGE_LIST);
  LbReset(this, IDC_TBPAGE_LIST);
  for (size_t i = 0; i < m_barIds.size(); ++i) {
    CString title;
    // A bar that is gone still gets a line, with an empty title, so the lines after it keep their
    // index.
    if (SECCustomToolBar* bar = m_pManager ? m_pManager->FindToolBar(m_barIds[i]) : nullptr) bar->GetWindowText(title);
    LbAdd(this, IDC_TBPAGE_LIST, (m_barVisible[i] ? CString(kMark) : CString("    ")) + title);
  }
  if (sel >= 0 && sel < LbCount(this, IDC_TBPAGE_LIST)) LbSetCurSel(this, IDC_TBPAGE_LIST, sel);
}

BOOL SECToolBarsPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_barIds.clear();
  m_barVisible.clear();
  if (m_pManager) {
    for (SECCustomToolBar* bar : m_pManager->m_toolBars) {
      // Without a window there is no control id to find the bar by later. The two vectors are
      // filled in pairs and must stay equally long.
      if (!bar->m_hWnd) continue;
      m_barIds.push_back(static_cast<UINT>(bar->GetDlgCtrlID()));
      m_barVisible.push_back(bar->IsVisible());
    }
    CheckDlgButton(IDC_TBPAGE_TOOLTIPS, m_pManager->ToolTipsEnabled() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_TBPAGE_COOLLOOK, m_pManager->CoolLookEnabled() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_TBPAGE_LARGEBTNS, m_pManager->LargeBtnsEnabled() ? BST_CHECKED : BST_UNCHECKED);
  }
  FillList();
  return TRUE;
}

// Flips the page's copy only; the bar itself is shown or hidden in OnApply. An index outside the
// list is ignored.
void SECToolBarsPage::ToggleBar(int nIndex) {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_barVisible.size())) return;
  m_barVisible[static_cast<size_t>(nIndex)] = !m_barVisible[static_cast<size_t>(nIndex)];
  FillList();
  SetModified(TRUE);
}

// Puts the selected bar's title in the name field; without a valid selection the field is emptied.
void SECToolBarsPage::OnSelChange() {
  int sel = LbCurSel(this, IDC_TBPAGE_LIST);
  CString title;
  if (sel >= 0 && sel < static_cast<int>(m_barIds.size()) && m_pManager)
    if (SECCustomToolBar* bar = m_pManager->FindToolBar(m_barIds[static_cast<size_t>(sel)])) bar->GetWindowText(title);
  SetDlgItemText(IDC_TBPAGE_NAME, title);
}

BOOL SECToolBarsPage::OnApply() {
  if (m_pManager && m_hWnd) {
    // Passed on at each apply, while the next two settings are passed on only when changed, since
    // they restyle or resize the bars and lay out the frame again.
    m_pManager->EnableToolTips(IsDlgButtonChecked(IDC_TBPAGE_TOOLTIPS) == BST_CHECKED);
    BOOL cool = IsDlgButtonChecked(IDC_TBPAGE_COOLLOOK) == BST_CHECKED;
    if (cool != m_pManager->CoolLookEnabled()) m_pManager->EnableCoolLook(cool, m_pManager->m_dwCoolExStyle);
    BOOL large = IsDlgButtonChecked(IDC_TBPAGE_LARGEBTNS) == BST_CHECKED;
    if (large != m_pManager->LargeBtnsEnabled()) m_pManager->EnableLargeBtns(large);
    CFrameWnd* frame = m_pManager->GetFrameWnd();
    for (size_t i = 0; i < m_barIds.size(); ++i) {
      SECCustomToolBar* bar = m_pManager->FindToolBar(m_barIds[i]);
      // A bar destroyed since the page opened is no longer found.
      if (!bar) continue;
      // The last argument, FALSE, makes the frame show or hide the bar at once instead of delaying
      // it.
      if (frame && bar->IsVisible() != m_barVisible[i]) frame->ShowControlBar(bar, m_barVisible[i], FALSE);
    }
    int sel = LbCurSel(this, IDC_TBPAGE_LIST);
    CString name;
    GetDlgItemText(IDC_TBPAGE_NAME, name);
    // A name of blanks only becomes empty here, and the bar then keeps its title.
    name.Trim();
    if (sel >= 0 && sel < static_cast<int>(m_barIds.size()) && !name.IsEmpty())
      if (SECCustomToolBar* bar = m_pManager->FindToolBar(m_barIds[static_cast<size_t>(sel)])) bar->SetWindowText(name);
  }
  return CPropertyPage::OnApply();
}

// ---------------------------------------------------------------------------
// Commands page

BEGIN_MESSAGE_MAP(SECToolBarCmdPage, CPropertyPage)
ON_CONTROL(LBN_SELCHANGE, IDC_CMDPAGE_CATEGORIES, OnSelChange)
END_MESSAGE_MAP()

SECToolBarCmdPage::SECToolBarCmdPage() : m_template(PageTemplate("Commands")) {
  m_template.items = {
      zui::ChildItem("ListBox", IDC_CMDPAGE_CATEGORIES, "", LBS_NOTIFY | WS_BORDER | WS_VSCROLL, 7, 7, 90, 130),
      zui::ChildItem("ListBox", IDC_CMDPAGE_COMMANDS, "",
                     WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, 105, 7, 138,
                     130),
  };
  m_lpDialogTemplate = &m_template;
}

// Groups have to be defined before the page opens: OnInitDialog fills the category list once, and
// a category's list index is its index in m_groups. A null array or a count below 1 gives a group
// without commands.
void SECToolBarCmdPage::DefineBtnGroup(LPCSTR lpszTitle, int nBtnCount, const UINT* lpBtnIDs) {
  Group g;
  g.title = lpszTitle;
  if (lpBtnIDs && nBtnCount > 0) g.ids.assign(lpBtnIDs, lpBtnIDs + nBtnCount);
  m_groups.push_back(g);
}

BOOL SECToolBarCmdPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  for (const Group& g : m_groups) LbAdd(this, IDC_CMDPAGE_CATEGORIES, g.title);
  if (!m_groups.empty()) {
    // Selecting by message sends no LBN_SELCHANGE, so OnSelChange is called directly to fill the
    // command list.
    LbSetCurSel(this, IDC_CMDPAGE_CATEGORIES, 0);
    OnSelChange();
  }
  return TRUE;
}

void SECToolBarCmdPage::OnSelChange() {
  if (!m_hWnd) return;
  LbReset(this, IDC_CMDPAGE_COMMANDS);
  int sel = LbCurSel(this, IDC_CMDPAGE_CATEGORIES);
  if (sel < 0 || sel >= static_cast<int>(m_groups.size())) return;
  for (UINT id : m_groups[static_cast<size_t>(sel)].ids) {
    // Commands without a name are left out, so a line's position does not tell its command. Each
    // line therefore carries the command id as item data, which DrawCommand uses to find the
    // picture.
    const CString name = GetCommandName(id);
    if (name.IsEmpty()) continue;
    const int at = static_cast<int>(
        SendDlgItemMessage(IDC_CMDPAGE_COMMANDS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString())));
    if (at >= 0) SendDlgItemMessage(IDC_CMDPAGE_COMMANDS, LB_SETITEMDATA, static_cast<WPARAM>(at), id);
  }
}

CString SECToolBarCmdPage::GetCommandName(UINT nID) const {
  CString text;
  if (!text.LoadString(nID)) return CString();
  // Keeps what follows the last line break, where MFC command strings hold the short tip: "Open a
  // file\nOpen" gives "Open". A string without a break is used whole, and a missing one gives an
  // empty name.
  const int nl = text.ReverseFind('\n');
  if (nl >= 0) text = text.Mid(nl + 1);
  return text;
}

LRESULT SECToolBarCmdPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The list box sends its owner-draw messages to its parent, this page, with its control id in
  // wParam. A LBS_OWNERDRAWFIXED list asks for the height once, on creation, so m_pManager has to
  // be set by then for its picture size to count.
  if (message == WM_MEASUREITEM && wParam == IDC_CMDPAGE_COMMANDS && lParam) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    const int picture = m_pManager ? m_pManager->m_sizeSmall.cy : 15;
    // The picture height plus 3, unless the proposed height is larger: for a picture 15 high, 13
    // becomes 18 and 20 stays 20.
    measure->itemHeight = static_cast<UINT>(std::max<int>(static_cast<int>(measure->itemHeight), picture + 3));
    return TRUE;
  }
  if (message == WM_DRAWITEM && wParam == IDC_CMDPAGE_COMMANDS && lParam) {
    DrawCommand(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return TRUE;
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

void SECToolBarCmdPage::DrawCommand(const DRAWITEMSTRUCT& item) const {
  // An item id of -1 means the list is empty and only its focus is being drawn.
  if (static_cast<int>(item.itemID) < 0) return;
  HDC dc = item.hDC;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  ::FillRect(dc, &item.rcItem, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const int pictureWidth = m_pManager ? static_cast<int>(m_pManager->m_sizeSmall.cx) : 16;
  const int pictureHeight = m_pManager ? static_cast<int>(m_pManager->m_sizeSmall.cy) : 15;
  const UINT id = static_cast<UINT>(item.itemData);
  if (m_pManager && m_pManager->m_hButtonImages) {
    auto image = m_pManager->m_listImages.find(id);
    if (image != m_pManager->m_listImages.end()) {
      // Centres the picture in the row: in a row 18 high a picture 15 high starts (18 - 15) / 2 =
      // 1 pixel below the top.
      const int top = static_cast<int>(item.rcItem.top) +
                      (static_cast<int>(item.rcItem.bottom - item.rcItem.top) - pictureHeight) / 2;
      ImageList_Draw(m_pManager->m_hButtonImages, image->second, dc, static_cast<int>(item.rcItem.left) + 2, top,
                     ILD_TRANSPARENT);
    }
  }
  char text[256] = {};
  ::SendDlgItemMessageA(m_hWnd, IDC_CMDPAGE_COMMANDS, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text));
  RECT place = item.rcItem;
  // Indented even when the command has no picture, so the names line up; a picture 16 wide puts
  // the text 22 pixels from the left edge.
  place.left += pictureWidth + 6;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  ::DrawTextA(dc, text, -1, &place, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
