// CStatusBar: panes kept as state; the window answers the status-bar
// control's SB_ messages from its parts.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "mfc/ctlbar.h"
#include "mfc_internal.h"
#include "ui/inspect.h"

namespace {

// Keeps a status bar's contents twice: m_panes holds what the program sets (ID, style, width,
// text), and m_parts holds what the window was told through SB_ messages. UpdateAllPanes turns
// pane widths into right edges and sends them, then the texts, to the bar's own window, where
// WindowProc stores them and invalidates what changed. Edges have to come before texts, since a
// text for a part that doesn't exist is refused. GetItemRect asks the window back for a part's
// rectangle, and OnUpdateCmdUI lets command handlers change panes through CStatusCmdUI.
constexpr int kPaneGap = 2;  // between two panes

// Keeps the style bits that SB_SETTEXTA carries above the part index. For pane 2 with SBT_POPOUT
// (0x0200) the message's wParam becomes 0x0202.
UINT DrawKindOf(UINT nStyle) { return nStyle & (SBT_NOBORDERS | SBT_POPOUT | SBT_OWNERDRAW); }

void CopyText(const std::string& text, char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  // Leaves room for the terminating zero: "hello" into 4 bytes gives "hel". A null buffer or a
  // size of 0 is left alone.
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace

namespace zmfc {

// Turns the command state into the pane's SBPS_DISABLED bit, which DrawPaneText reads to leave the
// text out. The cast holds because OnUpdateCmdUI puts the status bar itself into m_pOther.
void CStatusCmdUI::Enable(BOOL bOn) {
  m_bEnableChanged = TRUE;
  auto* pBar = static_cast<CStatusBar*>(m_pOther);
  UINT style = pBar->GetPaneStyle(static_cast<int>(m_nIndex));
  style = bOn ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
  pBar->SetPaneStyle(static_cast<int>(m_nIndex), style);
}

void CStatusCmdUI::SetCheck(int nCheck) {
  auto* pBar = static_cast<CStatusBar*>(m_pOther);
  UINT style = pBar->GetPaneStyle(static_cast<int>(m_nIndex));
  // A checked pane is shown raised: SBPS_POPOUT makes DoPaint use the raised edge instead of the
  // sunken one.
  style = nCheck ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT);
  pBar->SetPaneStyle(static_cast<int>(m_nIndex), style);
}

void CStatusCmdUI::SetText(LPCSTR lpszText) {
  static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), lpszText);
}

}  // namespace zmfc

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

CStatusBar::CStatusBar() { SetBorders(0, 2, 0, 0); }

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID) {
  m_dwStyle = dwStyle & CBRS_ALL;
  // The CBRS_ bits are bar styles kept in m_dwStyle; they are taken out here because the window
  // would read the same bits as styles of its own.
  if (!CWnd::Create(nullptr, nullptr, dwStyle & ~static_cast<DWORD>(CBRS_ALL), CRect(0, 0, 0, 0), pParentWnd, nID))
    return FALSE;
  // The control's own styles (SBARS_*) share the low word with the bar
  // styles: the window keeps them.
  if (dwCtrlStyle) ModifyStyle(0, dwCtrlStyle);
  return TRUE;
}

// Replaces all panes. A null array gives panes with ID 0 to be filled in later; a string that
// can't be loaded makes the result FALSE, but its pane and the others are still set up.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  if (nIDCount < 0) return FALSE;
  BOOL ok = TRUE;
  m_panes.assign(static_cast<size_t>(nIDCount), Pane());
  for (int i = 0; i < nIDCount; ++i) {
    Pane& p = m_panes[static_cast<size_t>(i)];
    p.nID = lpIDArray ? lpIDArray[i] : 0;
    if (p.nID != 0) {
      CString s;
      if (s.LoadString(p.nID)) {
        p.text = static_cast<LPCSTR>(s);
        p.cxText = zmfc::PaneTextWidth(p.text.c_str());
      } else {
        ok = FALSE;
      }
    }
  }
  // A first pane with ID 0 is the message area: no border, and it takes the spare width.
  if (!m_panes.empty() && m_panes[0].nID == 0) m_panes[0].nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
  UpdateAllPanes(TRUE, TRUE);
  return ok;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const { return zmfc::IndexOfId(m_panes, nIDFind); }

UINT CStatusBar::GetItemID(int nIndex) const { return zmfc::IdAt(m_panes, GetCount(), nIndex); }

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  *lpRect = CRect(0, 0, 0, 0);
  if (nIndex < 0 || nIndex >= GetCount() || !m_hWnd) return;
  // The rectangle was emptied above, so it stays empty if the window has no such part yet. The
  // cast is needed because SendMessage isn't const.
  const_cast<CStatusBar*>(this)->SendMessage(SB_GETRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}

CString CStatusBar::GetPaneText(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return CString();
  return CString(m_panes[static_cast<size_t>(nIndex)].text.c_str());
}

void CStatusBar::GetPaneText(int nIndex, CString& s) const { s = GetPaneText(nIndex); }

// A null text clears the pane. The pane's width isn't measured again, and with bUpdate FALSE the
// text is stored without telling the window.
BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate) {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  Pane& p = m_panes[static_cast<size_t>(nIndex)];
  p.text = lpszNewText ? lpszNewText : "";
  if (bUpdate && m_hWnd) {
    // Counts the texts sent to the window, including those that WindowProc then finds unchanged.
    ++m_nTextUpdates;
    SendMessage(SB_SETTEXTA, static_cast<WPARAM>(nIndex) | DrawKindOf(p.nStyle),
                reinterpret_cast<LPARAM>(p.text.c_str()));
  }
  return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  zmfc::InfoAt(m_panes, GetCount(), nIndex, &Pane::cxText, nID, nStyle, cxWidth);
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (!zmfc::SetInfoAt(m_panes, GetCount(), nIndex, &Pane::cxText, nID, nStyle, cxWidth)) return;
  // Only ID, style and width were changed, so the edges are computed anew and the texts aren't
  // sent again.
  UpdateAllPanes(TRUE, FALSE);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return 0;
  return m_panes[static_cast<size_t>(nIndex)].nStyle;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  m_panes[static_cast<size_t>(nIndex)].nStyle = nStyle;
}

void CStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText) {
  if (!m_hWnd) return;
  if (bUpdateRects) {
    CRect client;
    GetClientRect(&client);
    int total = 0;
    int stretch = -1;
    for (size_t i = 0; i < m_panes.size(); ++i) {
      total += m_panes[i].cxText + kPaneGap;
      // Only the first pane with SBPS_STRETCH gets the spare width; later ones keep their own.
      if (stretch < 0 && (m_panes[i].nStyle & SBPS_STRETCH)) stretch = static_cast<int>(i);
    }
    // Widths 100, 50 and 40 take 196 with their gaps. In a client area 300 wide, 104 are left; if
    // the first pane stretches, the edges are 206, 258 and 300. When the window is too narrow
    // nothing is spare, and the last panes run past its right edge.
    int extra = std::max(0, static_cast<int>(client.Width()) - total);
    std::vector<int> edges;
    int x = 0;
    for (size_t i = 0; i < m_panes.size(); ++i) {
      x += m_panes[i].cxText + kPaneGap;
      if (static_cast<int>(i) == stretch) x += extra;
      edges.push_back(x);
    }
    SendMessage(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  }
  if (bUpdateText) {
    for (size_t i = 0; i < m_panes.size(); ++i)
      SendMessage(SB_SETTEXTA, i | DrawKindOf(m_panes[i].nStyle), reinterpret_cast<LPARAM>(m_panes[i].text.c_str()));
  }
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL) {
  // A width of 32767 asks for all the room there is. The height is the usual one unless
  // SB_SETMINHEIGHT asked for more: a minimum of 30 with the constructor's top border of 2 needs
  // 32.
  return CSize(32767, std::max(zmfc::kStatusBarHeight, m_nMinHeight + m_cyTopBorder + m_cyBottomBorder));
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
  zmfc::CStatusCmdUI state;
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
    state.m_nID = m_panes[state.m_nIndex].nID;
    if (state.m_nID == 0) continue;
    // Panes without a handler keep their state.
    state.DoUpdate(pTarget, FALSE);
    // Read again after each handler, since one may have changed the number of panes and the loop
    // indexes m_panes directly.
    state.m_nIndexMax = static_cast<UINT>(GetCount());
  }
}

LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      // The stretching pane takes what the new width leaves.
      UpdateAllPanes(TRUE, FALSE);
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      break;
    case SB_SETPARTS: {
      if (wParam == 0 || wParam > SB_MAXPARTS || !lParam) return FALSE;
      const int* edges = reinterpret_cast<const int*>(lParam);
      // Resizing keeps the text, tip and icon of the parts that remain; a changed count or any
      // changed edge causes a redraw.
      bool moved = m_parts.size() != wParam;
      m_parts.resize(wParam);
      for (size_t i = 0; i < wParam; ++i) {
        moved = moved || m_parts[i].right != edges[i];
        m_parts[i].right = edges[i];
      }
      // The panes are drawn anew where their edges moved.
      if (moved) ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return TRUE;
    }
    case SB_GETPARTS: {
      if (lParam) {
        int* edges = reinterpret_cast<int*>(lParam);
        size_t n = std::min(static_cast<size_t>(wParam), m_parts.size());
        for (size_t i = 0; i < n; ++i) edges[i] = m_parts[i].right;
      }
      return static_cast<LRESULT>(m_parts.size());
    }
    case SB_SETTEXTA: {
      // The low byte is the part and the next byte the way it is drawn, as DrawKindOf put them
      // together.
      size_t index = wParam & 0xFF;
      if (index == 0xFF && m_bSimple) return TRUE;
      if (index >= m_parts.size()) return FALSE;
      const std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      const UINT kind = static_cast<UINT>(wParam & 0xFF00);
      // Command updates may set the same text over and over; returning here spares the redraw and
      // its flicker.
      if (text == m_parts[index].text && kind == m_parts[index].drawKind) return TRUE;
      m_parts[index].text = text;
      m_parts[index].drawKind = kind;
      // A changed text shows at once: its pane is drawn anew.
      CRect client;
      ::GetClientRect(m_hWnd, &client);
      const int left = index == 0 ? 0 : std::max(0, m_parts[index - 1].right);
      // A right edge below 0 (-1 in the control's convention) means that the part reaches the
      // window's right edge.
      const int right = m_parts[index].right < 0 ? client.right : m_parts[index].right;
      const RECT part{left, client.top, right, client.bottom};
      ::InvalidateRect(m_hWnd, &part, TRUE);
      return TRUE;
    }
    case SB_GETTEXTA:
    case SB_GETTEXTLENGTHA: {
      if (wParam >= m_parts.size()) return 0;
      const Part& p = m_parts[wParam];
      if (message == SB_GETTEXTA && lParam) {
        char* buffer = reinterpret_cast<char*>(lParam);
        std::memcpy(buffer, p.text.c_str(), p.text.size() + 1);
      }
      // The length is in the low word and the drawing kind in the high one. SB_GETTEXTLENGTHA
      // shares this path and differs only in copying nothing.
      return MAKELONG(static_cast<WORD>(p.text.size()), static_cast<WORD>(p.drawKind));
    }
    case SB_SETTIPTEXTA:
      if (wParam < m_parts.size()) m_parts[wParam].tip = lParam ? reinterpret_cast<const char*>(lParam) : "";
      return 0;
    case SB_GETTIPTEXTA: {
      // This message packs two values into wParam: the part in the low word and the buffer's size
      // in the high one.
      size_t index = LOWORD(wParam);
      if (index < m_parts.size()) CopyText(m_parts[index].tip, reinterpret_cast<char*>(lParam), HIWORD(wParam));
      return 0;
    }
    case SB_SETICON:
      if (wParam >= m_parts.size()) return FALSE;
      m_parts[wParam].icon = HICON(static_cast<std::uint32_t>(lParam));
      return TRUE;
    case SB_GETICON:
      if (wParam >= m_parts.size()) return 0;
      return static_cast<LRESULT>(static_cast<std::uint32_t>(m_parts[wParam].icon));
    case SB_GETRECT: {
      if (wParam >= m_parts.size() || !lParam) return FALSE;
      CRect client;
      GetClientRect(&client);
      // A part starts at the right edge of the one before it, so the gap counted in UpdateAllPanes
      // lies inside the part's rectangle.
      int left = wParam == 0 ? 0 : m_parts[wParam - 1].right;
      int right = m_parts[wParam].right < 0 ? client.right : m_parts[wParam].right;
      *reinterpret_cast<RECT*>(lParam) = CRect(left, 0, right, client.bottom);
      return TRUE;
    }
    case SB_SIMPLE:
      m_bSimple = wParam != 0;
      return 0;
    case SB_ISSIMPLE:
      return m_bSimple;
    case SB_SETMINHEIGHT:
      m_nMinHeight = static_cast<int>(wParam);
      return 0;
    case SB_GETBORDERS: {
      if (!lParam) return FALSE;
      int* b = reinterpret_cast<int*>(lParam);
      // In the order the control defines: horizontal border, vertical border, space between parts.
      b[0] = 0;
      b[1] = 2;
      b[2] = kPaneGap;
      return TRUE;
    }
    default:
      break;
  }
  return CControlBar::WindowProc(message, wParam, lParam);
}

namespace {

// The inspection's view of a status bar: each pane ("statuspane") with its
// text less the padding, its rectangle on the screen, and state 1 while its
// text is drawn grey.
void StatusInspectItems(HWND hwnd, std::vector<zui::InspectItem>* items) {
  auto* bar = DYNAMIC_DOWNCAST(CStatusBar, CWnd::FromHandlePermanent(hwnd));
  // The inspection may pass any window; one that isn't a status bar adds no items.
  if (!bar) return;
  for (int i = 0; i < bar->GetCount(); ++i) {
    std::string text = static_cast<LPCSTR>(bar->GetPaneText(i));
    // "NUM  " becomes "NUM". For a text of blanks only, the search gives npos, and npos + 1 wraps
    // to 0, so the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    CRect rc;
    bar->GetItemRect(i, &rc);
    items->push_back(
        zmfc::BarPartItem(bar, "statuspane", i, bar->GetItemID(i), std::move(text), bar->IsPaneGrey(i) ? 1 : 0, rc));
  }
}

// Initialising this constant registers the function before the program's own code asks for items;
// the comma expression only supplies a value to store.
const bool kStatusBarsInspected = (zui::AddInspectItems(&StatusInspectItems), true);

}  // namespace
