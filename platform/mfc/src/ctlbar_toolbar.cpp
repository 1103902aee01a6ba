// CToolBar: buttons kept as state, laid out from fixed metrics.

#include <algorithm>

#include "mfc/ctlbar.h"
#include "mfc/dockcontext.h"
#include "mfc/findrepl.h"
#include "mfc/globals.h"
#include "res/res.h"
#include "ui/commctrl.h"
#include "ui/input.h"
#include "ui/inspect.h"
#include "mfc_internal.h"

namespace {

// Width in pixels for a separator. It is stored in the button's iImage, which holds a width for a
// separator and an image index for other buttons.
constexpr int kSeparatorWidth = 8;

// The command-UI of a tool-bar button.
class CToolCmdUI : public CCmdUI {
 public:
  // Setting m_bEnableChanged tells DoUpdate that a handler has decided the state, so the automatic
  // disabling of commands without a handler leaves this button alone.
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    auto* pBar = static_cast<CToolBar*>(m_pOther);
    UINT style = pBar->GetButtonStyle(static_cast<int>(m_nIndex));
    style = bOn ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED);
    pBar->SetButtonStyle(static_cast<int>(m_nIndex), style & ~TBBS_PRESSED);
  }
  // Both state bits are cleared first, so 0 leaves the button unchecked, 1 checks it and 2 makes
  // it indeterminate. TBBS_CHECKBOX is added in all cases, and from then on ClickButton toggles
  // the button.
  void SetCheck(int nCheck) override {
    auto* pBar = static_cast<CToolBar*>(m_pOther);
    UINT style = pBar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (nCheck == 1) style |= TBBS_CHECKED;
    if (nCheck == 2) style |= TBBS_INDETERMINATE;
    pBar->SetButtonStyle(static_cast<int>(m_nIndex), style | TBBS_CHECKBOX);
  }
  void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
  // Update handlers shared with menu items may pass a menu text; it is dropped here, and the
  // button's text is changed through SetButtonText.
  void SetText(LPCSTR) override {}
};

}  // namespace

// The run-time class is what lets ToolBarInspectItems tell a tool bar from other windows by
// DYNAMIC_DOWNCAST.
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

CToolBar::CToolBar() { SetBorders(4, 3, 4, 3); }

// The image list goes before the bitmap because it draws from that bitmap.
CToolBar::~CToolBar() {
  if (m_hImageWell) ImageList_Destroy(m_hImageWell);
  if (m_hbmImageWell) DeleteObject(m_hbmImageWell);
}

// The all-zero border rectangle makes CreateEx keep the borders set by the constructor.
BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
  m_dwCtrlStyle = dwCtrlStyle;
  // Four zeros mean "not given"; a single nonzero side replaces all four borders.
  if (rcBorders.left || rcBorders.top || rcBorders.right || rcBorders.bottom)
    SetBorders(rcBorders.left, rcBorders.top, rcBorders.right, rcBorders.bottom);
  // Layout reads orientation, floating and tool tip flags from m_dwStyle, not from the window's
  // style, so the CBRS_ bits are kept here before the window exists.
  m_dwStyle = dwStyle & CBRS_ALL;
  return CWnd::Create(nullptr, nullptr, dwStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

// Replaces all buttons; an id of 0 makes a separator. Images are numbered over the real buttons
// alone, since the bitmap has no cell for a separator: ids 100, 0, 101 give image 0, a separator 8
// wide, and image 1.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  m_buttons.clear();
  int image = 0;
  for (int i = 0; i < nIDCount; ++i) {
    Button b;
    if (lpIDArray) b.nID = lpIDArray[i];
    if (b.nID == 0) {
      b.nStyle = TBBS_SEPARATOR;
      b.iImage = kSeparatorWidth;
    } else {
      b.iImage = image++;
    }
    m_buttons.push_back(b);
  }
  LayoutButtons();
  return TRUE;
}

// An image list that already exists keeps its old cell size, because SetBitmap reads m_sizeImage
// when it creates the list. Set the sizes before the bitmap.
void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  m_sizeButton = sizeButton;
  m_sizeImage = sizeImage;
  LayoutButtons();
}

// Takes the height of the whole bar: 29 with borders of 3 and 3 gives buttons 23 high. A height
// that leaves no room inside the borders is ignored. The rectangles follow at the next
// LayoutButtons, such as the one in CalcFixedLayout.
void CToolBar::SetHeight(int cyHeight) {
  int inner = cyHeight - m_cyTopBorder - m_cyBottomBorder;
  if (inner > 0) m_sizeButton.cy = inner;
}

namespace zmfc {
namespace {
ToolBarLoader g_toolBarLoader = &zres::ToolBarButtons;
}  // namespace
// A null loader restores the default one, so GetToolBarLoader does not answer null.
void SetToolBarLoader(ToolBarLoader loader) { g_toolBarLoader = loader ? loader : &zres::ToolBarButtons; }
ToolBarLoader GetToolBarLoader() { return g_toolBarLoader; }
}  // namespace zmfc

BOOL CToolBar::LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCEA(nIDResource)); }

// Loads ids and image size first, then sizes, buttons and bitmap in that order. If the loader
// fails, the bar keeps its former buttons and sizes.
BOOL CToolBar::LoadToolBar(LPCSTR lpszResourceName) {
  // The module that holds the bar: the program's, or an extension
  // module's (an add-in's resource module), as for the bitmap below.
  const zmfc::ToolBarLoader loader = zmfc::GetToolBarLoader();
  std::vector<UINT> ids;
  SIZE image = {16, 15};
  if (!loader(AfxFindResourceHandle(lpszResourceName, RT_TOOLBAR), lpszResourceName, ids, image)) return FALSE;
  // The margin of 7 turns a 16 by 15 image into a 23 by 22 button. This must come before
  // SetBitmap, which cuts the bitmap by the image size.
  SetSizes(CSize(image.cx + 7, image.cy + 7), image);
  if (!SetButtons(ids.data(), static_cast<int>(ids.size()))) return FALSE;
  // The button images: the bitmap of the same name, when there is one.
  HBITMAP bitmap = ::LoadBitmapA(AfxFindResourceHandle(lpszResourceName, RT_BITMAP), lpszResourceName);
  // A bar without a bitmap still counts as loaded.
  return bitmap ? SetBitmap(bitmap) : TRUE;
}

// A missing bitmap is reported as success too, and the images already in use stay.
BOOL CToolBar::LoadBitmap(UINT nIDResource) {
  const LPCSTR name = MAKEINTRESOURCEA(nIDResource);
  HBITMAP bitmap = ::LoadBitmapA(AfxFindResourceHandle(name, RT_BITMAP), name);
  return bitmap ? SetBitmap(bitmap) : TRUE;
}

// Takes ownership of the bitmap: the bar deletes it when another replaces it or in the destructor,
// even if building the list fails below. Passing the bitmap already held rebuilds the list without
// deleting it; passing null removes the images.
BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell) {
  if (m_hImageWell) ImageList_Destroy(m_hImageWell);
  m_hImageWell = HIMAGELIST();
  // The list draws from the bitmap itself, which the bar keeps from now on.
  if (m_hbmImageWell && m_hbmImageWell != hbmImageWell) DeleteObject(m_hbmImageWell);
  m_hbmImageWell = hbmImageWell;
  if (!hbmImageWell) return TRUE;
  m_hImageWell = ImageList_Create(m_sizeImage.cx, m_sizeImage.cy, ILC_COLOR32 | ILC_MASK, 0, 4);
  // Pixels of light grey (192, 192, 192) become transparent, so the button face shows through
  // them.
  if (!m_hImageWell || ImageList_AddMasked(m_hImageWell, hbmImageWell, RGB(192, 192, 192)) < 0) return FALSE;
  if (m_hWnd) Invalidate();
  return TRUE;
}

// A separator's iImage is a width and must not be handed out as an image index, hence -1.
int CToolBar::GetButtonImage(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return -1;
  const Button& b = m_buttons[static_cast<size_t>(nIndex)];
  return (b.nStyle & TBBS_SEPARATOR) ? -1 : b.iImage;
}

int CToolBar::CommandToIndex(UINT nIDFind) const { return zmfc::IndexOfId(m_buttons, nIDFind); }

UINT CToolBar::GetItemID(int nIndex) const { return zmfc::IdAt(m_buttons, GetCount(), nIndex); }

// The bound is the number of rectangles, as of the last LayoutButtons; an index outside it gives
// an empty rectangle.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_rects.size()) {
    *lpRect = CRect(0, 0, 0, 0);
    return;
  }
  *lpRect = m_rects[static_cast<size_t>(nIndex)];
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return 0;
  return m_buttons[static_cast<size_t>(nIndex)].nStyle;
}

// Layout is redone because the hidden and separator bits change a button's length and so the place
// of those after it. The repaint depends on a real change, since UpdateButtons comes through here
// repeatedly with styles that are mostly the same.
void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  UINT& style = m_buttons[static_cast<size_t>(nIndex)].nStyle;
  const bool changed = style != nStyle;
  style = nStyle;
  LayoutButtons();
  if (changed && m_hWnd) Invalidate();  // the button shows its new state
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
  zmfc::InfoAt(m_buttons, GetCount(), nIndex, &Button::iImage, nID, nStyle, iImage);
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
  if (!zmfc::SetInfoAt(m_buttons, GetCount(), nIndex, &Button::iImage, nID, nStyle, iImage)) return;
  LayoutButtons();
}

// Null is stored as an empty text. The text plays no part in LayoutButtons, so no new layout is
// needed.
BOOL CToolBar::SetButtonText(int nIndex, LPCSTR lpszText) {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  m_buttons[static_cast<size_t>(nIndex)].text = lpszText ? lpszText : "";
  return TRUE;
}

CString CToolBar::GetButtonText(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return CString();
  return CString(m_buttons[static_cast<size_t>(nIndex)].text.c_str());
}

// An index below 0 or past the end appends. A separator with a negative iImage gets the default
// width of 8; with iImage 12 it is 12 wide.
void CToolBar::InsertButton(int nIndex, UINT nID, UINT nStyle, int iImage) {
  Button b;
  b.nID = nID;
  b.nStyle = nStyle;
  b.iImage = (nStyle & TBBS_SEPARATOR) && iImage < 0 ? kSeparatorWidth : iImage;
  if (nIndex < 0 || nIndex > GetCount())
    m_buttons.push_back(b);
  else
    m_buttons.insert(m_buttons.begin() + nIndex, b);
  LayoutButtons();
}

BOOL CToolBar::DeleteButton(int nIndex) {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  m_buttons.erase(m_buttons.begin() + nIndex);
  LayoutButtons();
  return TRUE;
}

namespace {
constexpr int kGripper = 8;  // the gripper's room along the bar
}  // namespace

// Empty unless the bar has a dock context, is docked and may be aligned to some side; callers test
// for that instead of repeating the conditions. With borders 4 and 3 and 23 by 22 buttons it is
// (4, 3, 12, 25) on a horizontal bar and (4, 3, 27, 11) on a vertical one.
CRect CToolBar::GetGripperRect() const {
  if (!m_pDockContext || (m_dwStyle & CBRS_FLOATING) || !(m_dwStyle & CBRS_ALIGN_ANY)) return CRect(0, 0, 0, 0);
  const BOOL bHorz = (m_dwStyle & CBRS_ORIENT_VERT) == 0;
  return bHorz ? CRect(m_cxLeftBorder, m_cyTopBorder, m_cxLeftBorder + kGripper, m_cyTopBorder + m_sizeButton.cy)
               : CRect(m_cxLeftBorder, m_cyTopBorder, m_cxLeftBorder + m_sizeButton.cx, m_cyTopBorder + kGripper);
}

// Rebuilds m_rects with one rectangle per button at the same index. Hidden buttons and separators
// get an entry too, because hit testing, painting and the tool tips pair the two vectors by index.
void CToolBar::LayoutButtons() {
  m_rects.clear();
  // A floating bar is laid out in a row whatever its orientation flag says.
  BOOL bHorz = (m_dwStyle & CBRS_ORIENT_VERT) == 0 || (m_dwStyle & CBRS_FLOATING);
  const CRect gripper = GetGripperRect();
  int pos = bHorz ? m_cxLeftBorder : m_cyTopBorder;
  if (!gripper.IsRectEmpty()) pos += kGripper;
  // Without a gripper, a left border of 4, a button 23 wide, a separator of 8 and another button
  // give the spans 4 to 27, 27 to 35 and 35 to 58. With a gripper all of them start 8 further on.
  for (const Button& b : m_buttons) {
    int len;
    if (b.nStyle & TBBS_HIDDEN)
      len = 0;
    else if (b.nStyle & TBBS_SEPARATOR)
      len = b.iImage > 0 ? b.iImage : 0;
    else
      len = bHorz ? static_cast<int>(m_sizeButton.cx) : static_cast<int>(m_sizeButton.cy);
    CRect rc = bHorz ? CRect(pos, m_cyTopBorder, pos + len, m_cyTopBorder + m_sizeButton.cy)
                     : CRect(m_cxLeftBorder, pos, m_cxLeftBorder + m_sizeButton.cx, pos + len);
    m_rects.push_back(rc);
    pos += len;
  }
}

// LayoutButtons goes by m_dwStyle while the sum goes by bHorz, so the two should name the same
// orientation. Two 23 by 22 buttons, a separator of 8 and a gripper come to 62 along; with the
// default borders the horizontal bar is 70 by 28.
CSize CToolBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  LayoutButtons();
  int along = GetGripperRect().IsRectEmpty() ? 0 : kGripper;
  for (const CRect& rc : m_rects) along += bHorz ? rc.Width() : rc.Height();
  if (bHorz) return CSize(m_cxLeftBorder + along + m_cxRightBorder, m_cyTopBorder + m_sizeButton.cy + m_cyBottomBorder);
  return CSize(m_cxLeftBorder + m_sizeButton.cx + m_cxRightBorder, m_cyTopBorder + along + m_cyBottomBorder);
}

// The requested length is ignored, as the bar does not wrap its buttons; the mode merely selects a
// row or a column.
CSize CToolBar::CalcDynamicLayout(int, DWORD nMode) {
  return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0 || (nMode & LM_HORZDOCK) != 0);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  UpdateButtons(pTarget, bDisableIfNoHndler);
}

// Walks the buttons with one CToolCmdUI, whose m_nIndex tells Enable and SetCheck which button to
// change.
void CToolBar::UpdateButtons(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  CToolCmdUI state;
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
    // This reference must not be used after DoUpdate: a handler that inserts or deletes buttons
    // can move the vector's storage.
    const Button& b = m_buttons[state.m_nIndex];
    if (b.nStyle & TBBS_SEPARATOR) continue;
    state.m_nID = b.nID;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
    state.m_nIndexMax = static_cast<UINT>(GetCount());  // handlers may change the bar
  }
}

// ---- the mouse

namespace {

// The inspection's view of a tool bar: its gripper ("gripper", text: the
// bar's title) and its buttons ("toolbutton", state: the TBBS_ style, hot:
// held down).
void ToolBarInspectItems(HWND hwnd, std::vector<zui::InspectItem>* items) {
  // The callback is given any window, so one without a permanent CToolBar object adds nothing.
  auto* bar = DYNAMIC_DOWNCAST(CToolBar, CWnd::FromHandlePermanent(hwnd));
  if (!bar) return;
  if (const CRect grip = bar->GetGripperRect(); !grip.IsRectEmpty()) {
    CString title;
    bar->GetWindowText(title);
    items->push_back(zmfc::BarPartItem(bar, "gripper", 0, 0, title.GetString(), 0, grip));
  }
  for (int i = 0; i < bar->GetCount(); ++i) {
    const CToolBar::Button& b = bar->m_buttons[static_cast<size_t>(i)];
    if (b.nStyle & (TBBS_SEPARATOR | TBBS_HIDDEN)) continue;
    CRect rc;
    bar->GetItemRect(i, &rc);
    zui::InspectItem item = zmfc::BarPartItem(bar, "toolbutton", i, b.nID, b.text, b.nStyle, rc);
    item.hot = (b.nStyle & TBBS_PRESSED) != 0;
    items->push_back(std::move(item));
  }
}

// Registers the callback during static initialization; the comma expression exists to give the
// constant a value.
const bool kToolBarsInspected = (zui::AddInspectItems(&ToolBarInspectItems), true);

}  // namespace

// Takes the part's rectangle in the bar's client coordinates and stores it in screen coordinates.
zui::InspectItem zmfc::BarPartItem(CWnd* bar, const char* kind, int index, UINT_PTR id, std::string text, UINT state,
                                   RECT client) {
  zui::InspectItem item;
  item.kind = kind;
  item.index = index;
  item.id = id;
  item.text = std::move(text);
  item.state = state;
  CRect rc(client);
  bar->ClientToScreen(&rc);
  item.rect = rc;
  return item;
}

// Takes client coordinates. Disabled buttons are found as well, so callers test TBBS_DISABLED
// themselves. PtInRect leaves out the right and bottom edges, so a point on the border of two
// buttons belongs to the second.
int CToolBar::HitTestButton(CPoint point) const {
  for (size_t i = 0; i < m_rects.size() && i < m_buttons.size(); ++i) {
    if (m_buttons[i].nStyle & (TBBS_SEPARATOR | TBBS_HIDDEN)) continue;
    if (m_rects[i].PtInRect(point)) return static_cast<int>(i);
  }
  return -1;
}

// Mouse moves call this over and over, so an unchanged state returns before any repaint. Pressing
// moves no rectangle, hence no LayoutButtons and a repaint of this button alone.
void CToolBar::PressButton(int nIndex, BOOL bDown) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  Button& b = m_buttons[static_cast<size_t>(nIndex)];
  const UINT style = bDown ? (b.nStyle | TBBS_PRESSED) : (b.nStyle & ~TBBS_PRESSED);
  if (style == b.nStyle) return;
  b.nStyle = style;
  if (m_hWnd && static_cast<size_t>(nIndex) < m_rects.size()) InvalidateRect(&m_rects[static_cast<size_t>(nIndex)]);
}

// The index must be valid; it is not checked here. The check state is changed before the command
// is sent, so a handler already sees the new state.
void CToolBar::ClickButton(int nIndex) {
  Button& b = m_buttons[static_cast<size_t>(nIndex)];
  // Copied because b may be gone once the command's handlers run.
  const UINT id = b.nID;
  // TBBS_CHECKGROUP combines the group and check box bits, so a plain nonzero test would also
  // catch ordinary check boxes.
  if ((b.nStyle & TBBS_CHECKGROUP) == TBBS_CHECKGROUP) {
    // One button of a run of group buttons is checked.
    int first = nIndex, last = nIndex;
    // The run extends both ways until a button without the full group style, such as a separator.
    // With group buttons at 2, 3 and 4, a click on 3 gives first 2 and last 4.
    while (first > 0 && (m_buttons[static_cast<size_t>(first) - 1].nStyle & TBBS_CHECKGROUP) == TBBS_CHECKGROUP)
      --first;
    while (last + 1 < GetCount() &&
           (m_buttons[static_cast<size_t>(last) + 1].nStyle & TBBS_CHECKGROUP) == TBBS_CHECKGROUP)
      ++last;
    for (int i = first; i <= last; ++i) m_buttons[static_cast<size_t>(i)].nStyle &= ~TBBS_CHECKED;
    b.nStyle |= TBBS_CHECKED;
    Invalidate();
  } else if (b.nStyle & TBBS_CHECKBOX) {
    b.nStyle ^= TBBS_CHECKED;
  }
  // The bar's own handlers see the command first; the rest goes to its owner.
  SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(static_cast<std::uint32_t>(m_hWnd)));
}

LRESULT CToolBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The casts to short keep the sign: with the mouse captured, a point left of or above the bar is
  // negative, and 0xFFFB must read as -5.
  const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The gripper is tried before the buttons: a double click docks or floats the bar, a single
      // press starts a drag, which needs screen coordinates.
      if (m_pDockContext && GetGripperRect().PtInRect(point)) {
        if (message == WM_LBUTTONDBLCLK) {
          m_pDockContext->ToggleDocking();
        } else {
          CPoint screen = point;
          ClientToScreen(&screen);
          m_pDockContext->StartDrag(screen);
        }
        return 0;
      }
      const int i = HitTestButton(point);
      if (i < 0 || (m_buttons[static_cast<size_t>(i)].nStyle & TBBS_DISABLED)) break;
      // From here until release or cancellation, m_iPressed at 0 or above means that a button is
      // being tracked. The capture brings the release here even when it happens outside the bar.
      m_iPressed = i;
      SetCapture();
      PressButton(i, TRUE);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (m_iPressed >= 0) {
        // The button pops up when the mouse slides off it and goes down again on return; other
        // buttons do not react meanwhile.
        PressButton(m_iPressed, HitTestButton(point) == m_iPressed);
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (m_iPressed >= 0) {
        const int i = m_iPressed;
        // Reset before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that case would
        // otherwise treat the release as a cancelled press.
        m_iPressed = -1;
        PressButton(i, FALSE);
        if (::GetCapture() == m_hWnd) ReleaseCapture();
        // The click counts if the mouse is still over the same button and no update has disabled
        // it during the hold. ClickButton comes last because its handlers may change the bar.
        if (HitTestButton(point) == i && !(m_buttons[static_cast<size_t>(i)].nStyle & TBBS_DISABLED)) ClickButton(i);
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      // For WM_CAPTURECHANGED, lParam is the window gaining the capture; when that is the bar
      // itself the press goes on.
      if (m_iPressed >= 0 && (message == WM_CANCELMODE || HWND(static_cast<std::uint32_t>(lParam)) != m_hWnd)) {
        const int i = m_iPressed;
        m_iPressed = -1;
        PressButton(i, FALSE);
        if (message == WM_CANCELMODE && ::GetCapture() == m_hWnd) ReleaseCapture();
      }
      break;
    default:
      break;
  }
  return CControlBar::DefWindowProc(message, wParam, lParam);
}

// The tip of each button comes from the owner (TTN_NEEDTEXT with the
// button's id); the tools follow the buttons' places.
void CToolBar::RelayToToolTip(UINT message, WPARAM wParam, LPARAM lParam) {
  // With tips switched off, a tip that is still showing is taken down.
  if (!(m_dwStyle & CBRS_TOOLTIPS)) {
    if (m_hWndToolTip && ::IsWindow(m_hWndToolTip)) ::SendMessageA(m_hWndToolTip, TTM_POP, 0, 0);
    return;
  }
  // The tip window is created on first need. A new one knows no tools, so m_tips is emptied to
  // make the comparison below register them all.
  if (!m_hWndToolTip || !::IsWindow(m_hWndToolTip)) {
    m_hWndToolTip = ::CreateWindowExA(0, TOOLTIPS_CLASSA, "", WS_POPUP, 0, 0, 0, 0, ::GetAncestor(m_hWnd, GA_ROOT),
                                      HMENU(), HINSTANCE(), nullptr);
    m_tips.clear();
    if (!m_hWndToolTip) return;
  }
  std::vector<std::pair<UINT, CRect>> tools;
  for (size_t i = 0; i < m_buttons.size() && i < m_rects.size(); ++i)
    if (!(m_buttons[i].nStyle & (TBBS_SEPARATOR | TBBS_HIDDEN)) && m_buttons[i].nID)
      tools.emplace_back(m_buttons[i].nID, m_rects[i]);
  // m_tips mirrors what the control has registered, so tools are replaced when an id or a
  // rectangle changed and not on every mouse message.
  if (tools != m_tips) {
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = m_hWnd;
    for (const auto& [id, rc] : m_tips) {
      ti.uId = id;
      ::SendMessageA(m_hWndToolTip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    }
    for (const auto& [id, rc] : tools) {
      ti.uId = id;
      ti.rect = rc;
      // The callback text makes the control ask with TTN_NEEDTEXT, which WindowProc hands to
      // AskButtonTip.
      ti.lpszText = LPSTR_TEXTCALLBACKA;
      ::SendMessageA(m_hWndToolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    }
    m_tips = std::move(tools);
  }
  MSG m{m_hWnd, message, wParam, lParam, 0, POINT{0, 0}};
  ::GetCursorPos(&m.pt);
  ::SendMessageA(m_hWndToolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

// Asks along the bar's usual notification route first, then the top-level frame if no text came
// back.
LRESULT CToolBar::AskButtonTip(WPARAM wParam, LPARAM lParam) {
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
  info->szText[0] = '\0';
  info->lpszText = info->szText;
  // A handler may answer by filling szText or by pointing lpszText at its own text; both count, a
  // null pointer or an empty szText does not.
  auto answered = [info] { return info->lpszText && (info->lpszText != info->szText || info->szText[0]); };
  LRESULT result = CControlBar::WindowProc(WM_NOTIFY, wParam, lParam);
  if (answered()) return result;
  CFrameWnd* top = GetTopLevelFrame();
  // When the top-level frame is the owner, it is not asked a second time.
  if (!top || !top->GetSafeHwnd() || top == GetOwner()) return result;
  // The first round may have changed these fields, so the frame gets them in their initial state.
  info->szText[0] = '\0';
  info->lpszText = info->szText;
  return top->SendMessage(WM_NOTIFY, wParam, lParam);
}

// Shows the help message of the button under the mouse in the owner. An id of 0 stands for no
// button, which is also how leaving or destroying the bar takes the message down.
void CToolBar::FlyBy(UINT message, LPARAM lParam) {
  if (message != WM_MOUSEMOVE && message != WM_MOUSELEAVE && message != WM_DESTROY) return;
  UINT id = 0;
  if (message == WM_MOUSEMOVE && (m_dwStyle & CBRS_FLYBY)) {
    const int i = HitTestButton(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
    if (i >= 0 && !(m_buttons[static_cast<size_t>(i)].nStyle & TBBS_SEPARATOR))
      id = m_buttons[static_cast<size_t>(i)].nID;
    // A request for WM_MOUSELEAVE is used up once it is delivered, so it is renewed on each move.
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
  }
  // One message goes out per change of button, not per mouse move.
  if (id == m_nFlyByID) return;
  m_nFlyByID = id;
  CWnd* owner = GetOwner();
  if (!owner || !owner->GetSafeHwnd()) return;
  if (id)
    owner->SendMessage(WM_SETMESSAGESTRING, id);
  else
    owner->SendMessage(WM_POPMESSAGESTRING);
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Runs before the base handling so that on WM_DESTROY the message is taken down while the window
  // still exists.
  FlyBy(message, lParam);
  if (message == WM_NOTIFY && m_hWndToolTip) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->hwndFrom == m_hWndToolTip && header->code == static_cast<UINT>(TTN_NEEDTEXTA))
      return AskButtonTip(wParam, lParam);
  }
  if (message == WM_MOUSEMOVE && (m_dwStyle & CBRS_TOOLTIPS)) {
    // Told when the mouse leaves, so that a pending tip does not show.
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
  }
  if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
      message == WM_LBUTTONUP || message == WM_MOUSELEAVE)
    RelayToToolTip(message, wParam, lParam);
  // The tip window is owned by the root window, not by the bar, so it would outlive the bar if it
  // were not destroyed here.
  if (message == WM_DESTROY && m_hWndToolTip && ::IsWindow(m_hWndToolTip)) {
    ::DestroyWindow(m_hWndToolTip);
    m_hWndToolTip = HWND();
    m_tips.clear();
  }
  return CControlBar::WindowProc(message, wParam, lParam);
}
