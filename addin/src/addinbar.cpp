/*
 * Builds dockable add-in windows: a bar that stacks an optional tool bar above a view, and a tool
 * bar that can carry labels and combo boxes. Labels and boxes are separate child windows laid over
 * separator slots and kept in maps by slot index, so a slot must be given its width before its
 * control is placed. Size changes and showing or hiding the tool bar lead to LayoutChildren, which
 * places both children and then lets the stretch box take the spare width. Keys pass through the
 * bar's PreTranslateMessage, where edit fields come before mnemonics and the host's shortcuts.
 * Strings and icons come from the add-in's resources, while prompts and the active window are
 * reported to the host.
 */
#include "addin/addinbar.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "addin/addin.h"
#include "gdi/gdi.h"
#include "mfc/app.h"
#include "mfc/ctrl.h"
#include "mfc/dockcontext.h"
#include "mfc/resscope.h"
#include "res/res.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace {

// The window's own visible style (its parents may be hidden).
bool Shown(const CWnd* wnd) { return wnd && (wnd->GetStyle() & WS_VISIBLE); }

constexpr UINT kToggleToolBar = 39170;
constexpr UINT kBarCheck = 43042;
constexpr UINT kWmPopMessageString = 0x0375;
constexpr UINT kWmHelpHitTest = 0x0366;
// Shared by the labels, so a label is found by its slot index in m_labels and not by its control
// id.
constexpr UINT kLabelCtrlId = 0xFFFF;

// The initial values stand in when no device context or no metrics can be had, so sizes computed
// from them stay above zero.
struct FontMetrics {
  int height = 16;
  int maxCharWidth = 8;
};

FontMetrics Metrics(HWND hwnd, HFONT font) {
  FontMetrics m;
  HDC dc = GetDC(hwnd);
  if (!dc) return m;
  // A null font leaves the context's default font selected, and then there is nothing to put back
  // below.
  HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
  TEXTMETRICA tm{};
  if (GetTextMetricsA(dc, &tm)) {
    m.height = tm.tmHeight;
    m.maxCharWidth = tm.tmMaxCharWidth;
  }
  if (font) SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return m;
}

int TextWidth(HWND hwnd, HFONT font, const char* text) {
  HDC dc = GetDC(hwnd);
  if (!dc) return 0;
  HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
  SIZE size{};
  // Counts the characters as they stand, so the "&" of a mnemonic adds to the width although a
  // label does not draw it.
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  if (font) SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return size.cx;
}

// Every add-in links the framework on its own, so each has its own
// CAddinBar class: the bars of the other add-ins are known by its name.
bool IsAddinBar(CObject* bar) {
  // Walks up to the base classes, so a bar derived from CAddinBar counts as well. A null bar gives
  // false.
  for (CRuntimeClass* c = bar ? bar->GetRuntimeClass() : nullptr; c; c = c->m_pBaseClass)
    if (std::strcmp(c->m_lpszClassName, "CAddinBar") == 0) return true;
  return false;
}

}  // namespace

// --- CChildToolBar ---

IMPLEMENT_DYNAMIC(CChildToolBar, SECToolBar)

CChildToolBar::CChildToolBar() = default;

BOOL CChildToolBar::LoadBitmap(UINT nIDResource) {
  // The id belongs to the add-in's resources, so these are made current for the length of the
  // load.
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  return SECToolBar::LoadBitmap(nIDResource);
}

BOOL CChildToolBar::LoadToolBar(UINT nIDResource) {
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  return SECToolBar::LoadToolBar(nIDResource);
}

CChildToolBar::~CChildToolBar() {
  // Destroying the bar's window takes its child windows along, so a control may have no window
  // left here. Its object still belongs to the map and has to be deleted either way.
  for (auto& [index, wnd] : m_labels) {
    if (::IsWindow(wnd->GetSafeHwnd())) wnd->DestroyWindow();
    delete wnd;
  }
  for (auto& [index, wnd] : m_combos) {
    if (::IsWindow(wnd->GetSafeHwnd())) wnd->DestroyWindow();
    delete wnd;
  }
}

// Null when the bar has no font of its own; Metrics and TextWidth accept that.
HFONT CChildToolBar::BarFont() const { return HFONT(static_cast<DWORD>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0))); }

CWnd* CChildToolBar::GetLabel(int nIndex) const {
  auto it = m_labels.find(nIndex);
  return it == m_labels.end() ? nullptr : it->second;
}

CWnd* CChildToolBar::GetComboBox(int nIndex) const {
  auto it = m_combos.find(nIndex);
  return it == m_combos.end() ? nullptr : it->second;
}

void CChildToolBar::PlaceOverSlot(CWnd* wnd, int nIndex, int height) {
  CRect slot;
  GetItemRect(nIndex, &slot);
  // Centres the control: a slot from 2 to 24 and a height of 18 give 2 + (22 - 18) / 2 = 4. A
  // control taller than the slot, such as a combo box with its list, would start above it and is
  // moved down to the slot's top.
  int top = slot.top + (slot.Height() - height) / 2;
  if (top < slot.top) top = slot.top;
  wnd->MoveWindow(slot.left, top, slot.Width(), height);
}

// Turns the button at nIndex into a separator as wide as the text and lays a static window over
// it. Gives 0, or -1 when the window cannot be made; the slot has been changed by then.
int CChildToolBar::InsertStatic(int nIndex, UINT nID, DWORD dwStyle, LPCSTR lpszText) {
  HFONT font = BarFont();
  int width = TextWidth(m_hWnd, font, lpszText ? lpszText : "");
  // For a separator the last argument is its width in pixels, not an image. It must be set before
  // GetItemRect is asked for the slot.
  SetButtonInfo(nIndex, nID, TBBS_SEPARATOR, width);
  CRect slot;
  GetItemRect(nIndex, &slot);
  auto* label = new CWnd;
  if (!label->CreateEx(0, "Static", lpszText, dwStyle, slot, this, kLabelCtrlId)) {
    delete label;
    return -1;
  }
  ::SendMessageA(label->GetSafeHwnd(), WM_SETFONT, static_cast<WPARAM>(static_cast<DWORD>(font)), 0);
  int textHeight = Metrics(m_hWnd, font).height;
  // The text height is rounded up to an even number and gets 4 more: 13 becomes 14 + 4 = 18, 16
  // becomes 20.
  PlaceOverSlot(label, nIndex, ((textHeight + 1) & ~1) + 4);
  // The old label goes only once the new one exists, so a failed creation leaves it in place.
  if (CWnd* old = GetLabel(nIndex)) {
    old->DestroyWindow();
    delete old;
  }
  m_labels[nIndex] = label;
  return 0;
}

int CChildToolBar::InsertLabel(int nIndex, LPCSTR lpszText) {
  return InsertStatic(nIndex, kLabelCtrlId, WS_CHILD | WS_VISIBLE | SS_CENTER, lpszText);
}

CWnd* CChildToolBar::InsertComboBox(int nIndex, UINT nID, DWORD dwStyle, int nWidthChars, int nDropItems,
                                    BOOL bStretch) {
  HFONT font = BarFont();
  FontMetrics m = Metrics(m_hWnd, font);
  // Sized by the widest character: 10 characters at 8 pixels make a slot of 80.
  SetButtonInfo(nIndex, nID, TBBS_SEPARATOR, nWidthChars * m.maxCharWidth);
  CRect slot;
  GetItemRect(nIndex, &slot);
  CRect rect = slot;
  // The height given to a drop-down box covers its opened list: a slot of 22 with 8 items of 16 +
  // 1 gives 22 + 136 = 158.
  rect.bottom = rect.top + slot.Height() + nDropItems * (m.height + 1);
  // A box in the tool bar is always its child window, and a CComboBox to
  // its users.
  auto* combo = new CComboBox;
  // A window cannot be popup and child at once, so the caller's WS_POPUP is taken out.
  if (!combo->CreateEx(0, "ComboBox", nullptr, (dwStyle & ~WS_POPUP) | WS_CHILD, rect, this, nID)) {
    delete combo;
    return nullptr;
  }
  ::SendMessageA(combo->GetSafeHwnd(), WM_SETFONT, static_cast<WPARAM>(static_cast<DWORD>(font)), 0);
  PlaceOverSlot(combo, nIndex, rect.Height());
  if (CWnd* old = GetComboBox(nIndex)) {
    old->DestroyWindow();
    delete old;
  }
  m_combos[nIndex] = combo;
  // There is one stretch box per bar; a later one takes the role over.
  if (bStretch) m_nStretchID = nID;
  return combo;
}

// Gives the stretch box what the other slots leave of the area. With an area 400 wide and other
// slots of 150 together, it gets 400 - (16 + 150) = 234, but never less than four of the widest
// characters.
void CChildToolBar::RecalcStretchControl(const CRect& area) {
  // The value -1 means that no box was inserted with bStretch.
  if (m_nStretchID == static_cast<UINT>(-1)) return;
  int slot = CommandToIndex(m_nStretchID);
  if (slot < 0) return;
  CWnd* combo = GetComboBox(slot);
  int minWidth = 4 * Metrics(m_hWnd, BarFont()).maxCharWidth;
  int used = 16;
  for (int i = 0; i < GetCount(); ++i) {
    // The box's own slot is left out, otherwise its present width would be taken off the new one.
    if (i == slot) continue;
    CRect r;
    GetItemRect(i, &r);
    used += r.Width();
  }
  int width = std::max(minWidth, area.Width() - used);
  // The slot changes along with the box, so that the buttons behind it move too.
  SetButtonInfo(slot, m_nStretchID, TBBS_SEPARATOR, width);
  if (combo) {
    CRect r;
    combo->GetWindowRect(&r);
    // GetWindowRect gives screen coordinates, but MoveWindow wants those of the parent.
    ScreenToClient(&r);
    combo->MoveWindow(r.left, r.top, width, r.Height());
  }
}

BOOL CChildToolBar::FocusByMnemonic(UINT nLetter) {
  // Both sides are compared in upper case, so "&Address" answers to "a" and "A" alike.
  const int letter = std::toupper(static_cast<int>(nLetter));
  for (auto& [index, label] : m_labels) {
    CString text;
    label->GetWindowText(text);
    std::string t(text);
    bool match = false;
    // Stopping one short of the end keeps t[i + 1] in range and skips an "&" that ends the text;
    // the sum also holds for an empty text.
    for (size_t i = 0; i + 1 < t.size() && !match; ++i)
      match = t[i] == '&' && std::toupper(static_cast<unsigned char>(t[i + 1])) == letter;
    if (!match) continue;
    for (auto& [comboIndex, combo] : m_combos) {
      // Takes the first box behind the label, which relies on m_combos being walked in rising slot
      // order.
      if (comboIndex > index) {
        combo->SetFocus();
        break;
      }
    }
    // The letter counts as used even when no box follows the label.
    return TRUE;
  }
  return FALSE;
}

void CChildToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  // The bar that holds the tool bar routes its commands.
  CWnd* parent = GetParent();
  if (parent && parent->IsKindOf(RUNTIME_CLASS(SECControlBar)))
    UpdateButtons(parent, bDisableIfNoHndler);
  else
    SECToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}

BOOL CChildToolBar::PreTranslateMessage(MSG* pMsg) {
  // Enter in one of the bar's boxes (its list closed) is the OK of the
  // window that holds the bar, as a dialog's would be.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    // The key usually arrives at the edit field inside the box, so the box around it is looked up.
    // With the list open, Enter is left to the box, which takes the selected entry with it.
    const HWND box = ComboHolding(pMsg->hwnd);
    if (box && ::SendMessageA(box, CB_GETDROPPEDSTATE, 0, 0) == 0)
      if (CWnd* holder = GetParent()) {
        holder->SendMessage(WM_COMMAND, IDOK, 0);
        return TRUE;
      }
  }
  return SECToolBar::PreTranslateMessage(pMsg);
}

// Gives the box that is hwnd or contains it, null for other windows and for a null hwnd.
HWND CChildToolBar::ComboHolding(HWND hwnd) const {
  for (const auto& [index, combo] : m_combos) {
    const HWND box = combo ? combo->GetSafeHwnd() : HWND();
    if (box && hwnd && (hwnd == box || ::IsChild(box, hwnd))) return box;
  }
  return HWND();
}

LRESULT CChildToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kWmHelpHitTest) return static_cast<LRESULT>(GetDlgCtrlID()) + 0x20000;
  // Tried before the base class, which still answers when the add-in has no string for the button.
  if (message == WM_NOTIFY && ButtonTip(reinterpret_cast<NMHDR*>(lParam))) return 0;
  LRESULT result = SECToolBar::WindowProc(message, wParam, lParam);
  // Done after the base class has handled the message, so a font it changed is the one passed on
  // to the labels and boxes.
  if (message == WM_SETTINGCHANGE) {
    WPARAM font = static_cast<WPARAM>(static_cast<DWORD>(BarFont()));
    for (auto& [index, label] : m_labels) ::SendMessageA(label->GetSafeHwnd(), WM_SETFONT, font, 0);
    for (auto& [index, combo] : m_combos) ::SendMessageA(combo->GetSafeHwnd(), WM_SETFONT, font, 0);
  }
  return result;
}

bool CChildToolBar::ButtonTip(NMHDR* header) {
  if (!header || header->code != TTN_NEEDTEXTA) return false;
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
  // With TTF_IDISHWND idFrom is a window handle, and the command id is then that window's control
  // id.
  const UINT id = (info->uFlags & TTF_IDISHWND)
                      ? static_cast<UINT>(::GetDlgCtrlID(HWND(static_cast<DWORD>(header->idFrom))))
                      : static_cast<UINT>(header->idFrom);
  // The button's string in the add-in's own resources (not the host's):
  // "prompt\ntip" or the tip alone.
  std::string tip = id ? zaddin::LoadAddinString(id) : std::string();
  // Keeps what follows the last line break: "Opens a file\nOpen" becomes "Open", and a text
  // without a break stays whole.
  if (const std::size_t feed = tip.rfind('\n'); feed != std::string::npos) tip.erase(0, feed + 1);
  if (tip.empty()) return false;
  // Copied into the message's own buffer, because tip ends with this function. A longer text is
  // cut to fit and still terminated.
  std::snprintf(info->szText, sizeof info->szText, "%s", tip.c_str());
  info->lpszText = info->szText;
  return true;
}

// --- CAddinBar ---

IMPLEMENT_DYNAMIC(CAddinBar, SECControlBar)

BEGIN_MESSAGE_MAP(CAddinBar, SECControlBar)
ON_WM_SIZE()
ON_UPDATE_COMMAND_UI(kBarCheck, OnUpdateBarCheck)
ON_COMMAND(kToggleToolBar, OnToggleChildToolBar)
ON_UPDATE_COMMAND_UI(kToggleToolBar, OnUpdateToggleChildToolBar)
ON_WM_MOUSEACTIVATE()
ON_MESSAGE(kWmPopMessageString, OnPopMessageString)
ON_MESSAGE(WM_SETMESSAGESTRING, OnMessageString)
END_MESSAGE_MAP()

CAddinBar::CAddinBar() = default;

// Deletes the tool bar and the view, which the bar owns, and then tells the host that no docking
// window is active, so that it does not keep this window's handle.
CAddinBar::~CAddinBar() {
  delete m_pChildToolBar;
  m_pChildToolBar = nullptr;
  delete m_pChildWnd;
  m_pChildWnd = nullptr;
  SetActiveDock(FALSE);
}

void CAddinBar::SetActiveDock(BOOL bThis) {
  zaddin::IApplication* app = zaddin::State().app;
  // There is no application before connecting or after disconnecting; a bar destroyed that late
  // ends quietly here.
  if (!app) return;
  app->put_ActiveDockWnd(bThis ? static_cast<LONG>(m_hWnd.v) : 0);
}

BOOL CAddinBar::Create(CFrameWnd* pFrame, UINT nID) {
  // An id already in use by a bar of the frame is refused before anything is created.
  if (!pFrame || pFrame->GetControlBar(nID)) return FALSE;
  // One id serves as the bar's control id, its title string and, in LayoutChildren, its icon.
  m_nBarID = nID;
  std::string title = zaddin::LoadAddinString(nID);
  if (!SECControlBar::Create(pFrame, title.c_str(), WS_CHILD | WS_VISIBLE | 0x8214, 0x0F30, nID)) return FALSE;
  EnableDocking(CBRS_ALIGN_ANY);
  if (auto* sec = dynamic_cast<SECMDIFrameWnd*>(pFrame))
    DockFirstTime(sec);
  else
    pFrame->DockControlBar(this);
  return TRUE;
}

void CAddinBar::DockFirstTime(SECMDIFrameWnd* pFrame) {
  // The bar's own side (the bottom) at 150 high.  A window opened later
  // shares the row of the windows docked there already; the first one gets
  // a row of its own, no deeper than half the frame and no deeper than
  // leaves the frame's middle (the source and current-PC windows) half of
  // the room that the middle and the docking windows share.
  constexpr UINT kSide = AFX_IDW_DOCKBAR_BOTTOM;
  constexpr int kFirstDepth = 150;
  CDockBar* dock = pFrame->GetDockBar(kSide);
  int shared = -1, sharedDepth = 0;
  if (dock) {
    const int rows = static_cast<int>(dock->m_rows.size());
    for (int k = 0; k < rows && shared < 0; ++k) {
      // Goes from the innermost row outwards: with three rows it visits 0, 1, 2 or 2, 1, 0, and
      // stops at the first row with another add-in's bar.
      const int r = zmfc::InnerRowIsFirst(kSide) ? k : rows - 1 - k;
      for (CControlBar* b : dock->m_rows[static_cast<size_t>(r)])
        if (b != this && IsAddinBar(b)) {
          shared = r;
          // The deepest add-in bar of the row sets the depth, so that joining does not make the
          // row shallower than that bar.
          sharedDepth = std::max(sharedDepth, b->GetDepthFor(TRUE));
        }
    }
  }
  if (shared >= 0) {
    pFrame->DockControlBarEx(this, kSide, 0, 0, 1.0f, sharedDepth > 0 ? sharedDepth : kFirstDepth);
    // Out of the row it came in as, into the shared one (whose index counts
    // the rows without the bar).
    if (m_pDockBar) m_pDockBar->InsertControlBar(this, shared, -1, FALSE);
    pFrame->RecalcLayout();
    return;
  }
  pFrame->DockControlBarEx(this, 0, 0, 0, 1.0f, kFirstDepth);
  CRect client;
  pFrame->GetClientRect(&client);
  // Without a height there is nothing to measure against, and the first depth stays.
  if (client.Height() <= 0) return;
  int depth = kFirstDepth;
  // A frame not shown yet (the add-ins connect before it is) does not have
  // the size a person will see: only half of it bounds the depth then.
  if (pFrame->IsWindowVisible()) {
    // The room shared: the middle and the docking windows' rows along the
    // top and bottom (tool bars and the status bar left out), this bar's
    // own row among them.
    const int middle = pFrame->m_rectClientLayout.Height();
    int room = middle;
    for (UINT side : {static_cast<UINT>(AFX_IDW_DOCKBAR_TOP), static_cast<UINT>(AFX_IDW_DOCKBAR_BOTTOM)})
      if (CDockBar* d = pFrame->GetDockBar(side))
        for (const auto& row : d->m_rows) {
          int rowDepth = 0;
          for (CControlBar* b : row)
            if (b->IsVisible() && b->IsKindOf(RUNTIME_CLASS(SECControlBar)))
              rowDepth = std::max(rowDepth, b->GetDepthFor(TRUE));
          room += rowDepth;
        }
    // The bar already takes 150, so middle + 150 is what it and the middle can divide, and half of
    // room is reserved for the middle. With a middle of 100 and no other rows, room is 250 and the
    // depth 250 - 125 = 125. With a middle of 300 the sum gives 225, and 150 stays the limit.
    depth = std::min(kFirstDepth, middle + kFirstDepth - room / 2);
  }
  // The upper bound is raised to the least usable depth, since clamp needs its bounds in order. In
  // a very low frame that least depth wins over half the height.
  depth = std::clamp(depth, zmfc::kLeastUsableDepth, std::max(zmfc::kLeastUsableDepth, client.Height() / 2));
  if (depth != kFirstDepth) SetDockDepth(depth);
}

void CAddinBar::ActivateBar() {
  CFrameWnd* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  // Read before the bar is shown, because only a bar that was already visible goes on to the MDI
  // step below.
  const BOOL wasVisible = IsWindowVisible();
  if (!wasVisible && main) main->ShowControlBar(this, TRUE, FALSE);
  // A floating bar's frame comes to the front.
  if (IsFloating() && m_pDockBar)
    if (CWnd* mini = m_pDockBar->GetParent())
      ::SetWindowPos(mini->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (wasVisible && IsMDIChild()) {
    if (CMDIChildWnd* child = GetMDIChildFrame()) {
      if (child->IsIconic())
        child->MDIRestore();
      else
        MDIActivateFrame(child);
    }
  }
  SetActiveDock(TRUE);
}

void CAddinBar::ShowChildToolBar(BOOL bShow) {
  if (!m_pChildToolBar) return;
  m_pChildToolBar->SetWindowPos(
      nullptr, 0, 0, 0, 0,
      SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  // Gives the view the room the tool bar has freed, or takes back what it needs.
  LayoutChildren();
}

void CAddinBar::ToggleChildToolBar() {
  if (m_pChildToolBar) ShowChildToolBar(!Shown(m_pChildToolBar));
}

void CAddinBar::ShowMDIChildFrame(int nCmdShow) {
  if (IsMDIChild())
    if (CWnd* child = static_cast<CWnd*>(GetMDIChildFrame())) child->ShowWindow(nCmdShow);
}

BOOL CAddinBar::IsMDIChildMaximized() const {
  CWnd* child = IsMDIChild() ? static_cast<CWnd*>(GetMDIChildFrame()) : nullptr;
  return child && child->IsZoomed();
}

BOOL CAddinBar::IsMDIChildIconic() const {
  CWnd* child = IsMDIChild() ? static_cast<CWnd*>(GetMDIChildFrame()) : nullptr;
  return child && child->IsIconic();
}

// Takes screen coordinates, as GetCursorPos gives them. A hidden tool bar contains no point,
// although its window keeps its rectangle.
BOOL CAddinBar::IsPointInChildToolBar(int x, int y) const {
  if (!Shown(m_pChildToolBar)) return FALSE;
  CRect r;
  m_pChildToolBar->GetWindowRect(&r);
  return r.PtInRect(CPoint(x, y));
}

void CAddinBar::MDIActivateFrame(CMDIChildWnd* pFrame) {
  if (!pFrame) return;
  CWnd* client = pFrame->GetParent();
  // The MDI client, the frame's parent, does the activating and expects the child's handle in
  // wParam.
  if (client) ::SendMessageA(client->GetSafeHwnd(), WM_MDIACTIVATE, static_cast<WPARAM>(pFrame->GetSafeHwnd().v), 0);
}

// Places the tool bar along the top at its own height and gives the view the rest. It runs on each
// size change and whenever the tool bar is shown or hidden, so it has to bear missing children and
// children without a window.
void CAddinBar::LayoutChildren() {
  // An MDI child frame without a large icon takes the bar's icon.
  if (IsMDIChild()) {
    if (CWnd* child = static_cast<CWnd*>(GetMDIChildFrame())) {
      HWND h = child->GetSafeHwnd();
      // Once the icon has been set this test fails, so later layouts do not load it again.
      if (::IsWindow(h) && !::SendMessageA(h, WM_GETICON, ICON_BIG, 0)) {
        HICON icon = ::LoadIconA(zaddin::AddinResourceHandle(), MAKEINTRESOURCEA(m_nBarID));
        if (icon) ::SendMessageA(h, WM_SETICON, ICON_BIG, static_cast<LPARAM>(icon.v));
      }
    }
  }
  CRect rect;
  GetClientRect(&rect);
  CWnd* parent = GetParent();
  if (rect.IsRectEmpty() && parent && IsMDIChild()) parent->ModifyStyle(WS_VISIBLE, 0);
  // A docked bar draws borders and a grip inside its client area, which the children must not
  // cover. Floating or as an MDI child it gives them the whole area.
  if (!IsMDIChild() && !IsFloating()) CalcInsideRect(rect, TRUE);
  CRect rest = rect;
  if (m_pChildToolBar && ::IsWindow(m_pChildToolBar->GetSafeHwnd()) && Shown(m_pChildToolBar)) {
    int height = m_pChildToolBar->CalcFixedLayout(TRUE, TRUE).cy;
    m_pChildToolBar->MoveWindow(rect.left, rect.top, rect.Width(), height);
    // Held at the bottom edge: in a bar 20 high, a tool bar of 26 leaves the view a height of 0
    // and not -6.
    rest.top = std::min(rect.bottom, rect.top + height);
  }
  if (m_pChildWnd && ::IsWindow(m_pChildWnd->GetSafeHwnd())) m_pChildWnd->MoveWindow(&rest);
  // Done for a hidden tool bar too, so that its stretch box has the right width when it is shown.
  if (m_pChildToolBar && ::IsWindow(m_pChildToolBar->GetSafeHwnd())) m_pChildToolBar->RecalcStretchControl(rect);
}

void CAddinBar::OnSize(UINT nType, int, int) {
  // A minimized window has no useful size, so the children keep the places they had.
  if (nType == SIZE_MINIMIZED) return;
  LayoutChildren();
}

BOOL CAddinBar::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The view gets commands first; those it does not handle go to the bar's own message map.
  if (m_pChildWnd && m_pChildWnd->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return SECControlBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

namespace {

// Ctrl+A, C, V, X or Z (without Alt) for an edit field of the bar's tool
// bar (an edit, or a combo box with an edit part): the field's own editing keys, which the host's shortcuts would give
// to the active view.
bool IsEditKeyForToolBarField(const MSG& msg, HWND toolBar) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_CHAR) return false;
  if (!toolBar || !::IsChild(toolBar, msg.hwnd)) return false;
  char name[16] = {};
  ::GetClassNameA(msg.hwnd, name, sizeof name);
  // The low two style bits hold the kind of combo box. CBS_DROPDOWNLIST is the one without an edit
  // part, so it has no use for editing keys.
  const bool edit = _stricmp(name, "Edit") == 0 ||
                    (_stricmp(name, "ComboBox") == 0 &&
                     (::GetWindowLongA(msg.hwnd, GWL_STYLE) & 3) != static_cast<LONG>(CBS_DROPDOWNLIST));
  if (!edit) return false;
  // A negative state means that the key is down.
  if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return false;
  // With Ctrl held the character is a control code, 3 for Ctrl+C, so the letter test below would
  // not find it.
  if (msg.message == WM_CHAR) return true;
  // The key code of a letter is its capital. Zero is ruled out because strchr would match it with
  // the string's terminator.
  return std::strchr("ACVXZ", static_cast<int>(msg.wParam)) != nullptr && msg.wParam != 0;
}

}  // namespace

BOOL CAddinBar::PreTranslateMessage(MSG* pMsg) {
  // Comes before everything else, so that no shortcut takes the key. TranslateMessage makes the
  // WM_CHAR on which the field copies or pastes, and TRUE stops any further handling.
  if (m_pChildToolBar && IsEditKeyForToolBarField(*pMsg, m_pChildToolBar->GetSafeHwnd())) {
    ::TranslateMessage(pMsg);
    ::DispatchMessageA(pMsg);
    return TRUE;
  }
  // Alt+letter: the child tool bar's label mnemonics.
  if (pMsg->message == WM_SYSKEYDOWN && Shown(m_pChildToolBar)) {
    int key = std::toupper(static_cast<int>(pMsg->wParam));
    // A letter that matches no label is not used up and goes on to the steps below.
    if (key >= 'A' && key <= 'Z' && m_pChildToolBar->FocusByMnemonic(static_cast<UINT>(key))) return TRUE;
  }
  // A floating bar still answers the host's shortcuts.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && IsFloating() && !IsMDIChild()) {
    // The shortcut is translated for the main window, which gets the command although the key was
    // pressed in the floating frame.
    if (auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
      if (main->m_hAccelTable && ::TranslateAcceleratorA(main->GetSafeHwnd(), main->m_hAccelTable, pMsg)) return TRUE;
  }
  // Tab on the tool bar itself goes to the view.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && m_pChildToolBar && m_pChildWnd &&
      pMsg->hwnd == m_pChildToolBar->GetSafeHwnd()) {
    // Only when the tool bar's own window has the key; Tab inside one of its boxes does not come
    // here.
    m_pChildWnd->SetFocus();
    return TRUE;
  }
  return SECControlBar::PreTranslateMessage(pMsg);
}

void CAddinBar::OnBarActivate() {
  if (m_pChildWnd && ::IsWindow(m_pChildWnd->GetSafeHwnd())) m_pChildWnd->SetFocus();
}

int CAddinBar::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  int result = SECControlBar::OnMouseActivate(pDesktopWnd, nHitTest, message);
  SetActiveDock(TRUE);
  POINT pt{};
  ::GetCursorPos(&pt);
  // A click on the tool bar leaves the focus alone, so that a box there can take it. A click
  // elsewhere on the bar brings the view into focus, unless the focus is already somewhere inside
  // the bar.
  if (!IsPointInChildToolBar(pt.x, pt.y) && m_pChildWnd) {
    CWnd* focus = CWnd::GetFocus();
    if (focus != m_pChildWnd && !(focus && IsChild(focus))) m_pChildWnd->SetFocus();
  }
  return result;
}

void CAddinBar::OnUpdateBarCheck(CCmdUI* pCmdUI) {
  // Checked while the window is a docked or floating bar, unchecked while it is an MDI child.
  pCmdUI->SetCheck(IsMDIChild() ? 0 : 1);
  pCmdUI->Enable(TRUE);
}

void CAddinBar::OnToggleChildToolBar() { ToggleChildToolBar(); }

void CAddinBar::OnUpdateToggleChildToolBar(CCmdUI* pCmdUI) {
  if (!m_pChildToolBar) return;
  pCmdUI->SetCheck(Shown(m_pChildToolBar) ? 1 : 0);
  pCmdUI->Enable(TRUE);
}

LRESULT CAddinBar::OnMessageString(WPARAM wParam, LPARAM lParam) {
  CWnd* main = AfxGetMainWnd();
  if (!main) return 0;
  // A command of the add-in prompts with the add-in's own string.
  if (wParam) {
    const std::string text = zaddin::LoadAddinString(static_cast<UINT>(wParam));
    if (!text.empty()) {
      // Keeps the part before the first line break, the prompt of "prompt\ntip"; without a break
      // the whole text stays.
      const std::string prompt = text.substr(0, text.find('\n'));
      // With wParam 0 the text itself travels in lParam. SendMessage returns only after it was
      // handled, so the local string lives long enough.
      return ::SendMessageA(main->GetSafeHwnd(), WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(prompt.c_str()));
    }
  }
  // An id without a string in the add-in goes on unchanged, so the main window can look it up
  // itself.
  return ::SendMessageA(main->GetSafeHwnd(), WM_SETMESSAGESTRING, wParam, lParam);
}

LRESULT CAddinBar::OnPopMessageString(WPARAM wParam, LPARAM lParam) {
  CWnd* main = AfxGetMainWnd();
  // Passed on like the prompts, so that the main window that was given a text is also the one
  // asked to take it back.
  return main ? ::SendMessageA(main->GetSafeHwnd(), kWmPopMessageString, wParam, lParam) : 0;
}
