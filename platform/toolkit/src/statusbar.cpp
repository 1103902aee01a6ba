// SECStatusBar: pane sets over the framework's status bar.

#include "toolkit/statusbar.h"

#include "mfc/ctlbar.h"

#include <algorithm>
#include <cstdint>

IMPLEMENT_DYNAMIC(SECStatusBar, CStatusBar)

BEGIN_MESSAGE_MAP(SECStatusBar, CStatusBar)
ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

// Texts are shown padded so that a shorter text wipes a longer one.
std::string Padded(const std::string& text) { return text + std::string(100, ' '); }

LPARAM IconParam(HICON h) { return static_cast<LPARAM>(static_cast<std::uint32_t>(h)); }

}  // namespace

SECStatusBar::SECStatusBar() = default;

SECStatusBar::~SECStatusBar() = default;

BOOL SECStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID) {
  return CStatusBar::CreateEx(pParentWnd, dwCtrlStyle, dwStyle, nID);
}

int SECStatusBar::OnCreate(LPCREATESTRUCT lpcs) {
  if (CStatusBar::OnCreate(lpcs) == -1) return -1;
  m_nCurrentSet = -1;
  return 0;
}

const SECStatusBar::PaneSet* SECStatusBar::GetSet(int nSet) const {
  auto it = m_sets.find(nSet);
  return it == m_sets.end() ? nullptr : it->second.get();
}

int SECStatusBar::FindShare(LPCSTR lpszName) const {
  if (!lpszName) return -1;
  for (size_t i = 0; i < m_shares.size(); ++i)
    if (m_shares[i].name == lpszName) return static_cast<int>(i);
  return -1;
}

void SECStatusBar::ShowPaneText(int nIndex, const std::string& text) {
  CStatusBar::SetPaneText(nIndex, Padded(text).c_str(), TRUE);
}

void SECStatusBar::ShowSet(int nSet) {
  auto it = m_sets.find(nSet);
  if (it == m_sets.end()) return;
  m_nCurrentSet = nSet;
  if (!m_hWnd) return;
  const PaneSet& set = *it->second;
  // Pane 0 keeps what it shows.
  std::string message = m_panes.empty() ? std::string() : m_panes[0].text;
  CStatusBar::SetIndicators(nullptr, static_cast<int>(set.panes.size()));
  std::vector<int> edges;
  for (size_t i = 0; i < set.panes.size(); ++i) {
    const PaneInfo& p = set.panes[i];
    m_panes[i].nID = p.nID;
    m_panes[i].nStyle = p.nStyle;
    m_panes[i].cxText = p.width;
    edges.push_back(p.right);
  }
  if (!edges.empty()) SendMessage(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  // On the screen the panes follow their widths in the bar's width as it is now.
  if (GetStyle() & WS_VISIBLE) UpdateAllPanes(TRUE, FALSE);
  if (!m_panes.empty()) CStatusBar::SetPaneText(0, message.c_str(), TRUE);
  for (size_t i = 1; i < set.panes.size(); ++i) {
    const PaneInfo& p = set.panes[i];
    ShowPaneText(static_cast<int>(i), p.text);
    if (!p.tip.empty()) SendMessage(SB_SETTIPTEXTA, i, reinterpret_cast<LPARAM>(p.tip.c_str()));
    SendMessage(SB_SETICON, i, p.bIcon ? IconParam(p.hIcon) : 0);
  }
}

BOOL SECStatusBar::SetIndicatorsEx(int nSet, const UINT* lpIDArray, int nIDCount, BOOL bShare) {
  if (nIDCount < 0 || nIDCount > kMaxPanes) return FALSE;
  m_sets.erase(nSet);
  auto set = std::make_unique<PaneSet>();
  set->nFixed = nIDCount;
  set->pIDs = lpIDArray;
  std::string message = m_panes.empty() ? std::string() : m_panes[0].text;
  BOOL result = CStatusBar::SetIndicators(lpIDArray, nIDCount);
  int edges[SB_MAXPARTS] = {};
  if (m_hWnd) SendMessage(SB_GETPARTS, SB_MAXPARTS, reinterpret_cast<LPARAM>(edges));
  for (int i = 0; i < nIDCount; ++i) {
    PaneInfo p;
    p.right = edges[std::min(i, SB_MAXPARTS - 1)];
    GetPaneInfo(i, p.nID, p.nStyle, p.width);
    p.text = static_cast<LPCSTR>(GetPaneText(i));
    set->panes.push_back(p);
  }
  if (!message.empty() && !m_panes.empty()) CStatusBar::SetPaneText(0, message.c_str(), TRUE);
  if (bShare) {
    for (const SharePane& share : m_shares) {
      if (static_cast<int>(set->panes.size()) >= kMaxPanes) break;
      for (PaneInfo& p : set->panes) p.right -= share.info.width;
      PaneInfo p = share.info;
      p.right = share.info.width + (set->panes.empty() ? 0 : set->panes.back().right);
      set->panes.push_back(p);
    }
  }
  m_sets[nSet] = std::move(set);
  if (m_sets.count(m_nCurrentSet)) ShowSet(m_nCurrentSet);
  return result;
}

BOOL SECStatusBar::RestorePane(int nSet) {
  if (!m_sets.count(nSet)) return FALSE;
  ShowSet(nSet);
  return TRUE;
}

BOOL SECStatusBar::AddPane(int nSet, int nWidth) {
  auto it = m_sets.find(nSet);
  if (it == m_sets.end()) return FALSE;
  PaneSet& set = *it->second;
  if (static_cast<int>(set.panes.size()) >= kMaxPanes) return FALSE;
  int count = static_cast<int>(set.panes.size()) + 1;
  int pos = count - set.nFixed - GetShareCount();
  pos = std::clamp(pos, 1, count - 1);
  if (!set.panes.empty()) set.panes[0].width = std::max(0, set.panes[0].width - nWidth);
  for (int i = 0; i < pos && i < static_cast<int>(set.panes.size()); ++i)
    set.panes[static_cast<size_t>(i)].right -= nWidth;
  PaneInfo p;
  p.width = nWidth;
  p.right = nWidth + set.panes[static_cast<size_t>(pos - 1)].right;
  p.tip = kNewPaneTip;
  set.panes.insert(set.panes.begin() + pos, p);
  if (nSet == m_nCurrentSet) ShowSet(nSet);
  return TRUE;
}

BOOL SECStatusBar::DeletePaneAt(PaneSet& set, int nSet, int nIndex) {
  int count = static_cast<int>(set.panes.size());
  if (nIndex <= 0 || nIndex >= count || count == 1) return FALSE;
  int removedWidth = set.panes[static_cast<size_t>(nIndex)].width;
  for (int i = 0; i < nIndex; ++i) set.panes[static_cast<size_t>(i)].right += removedWidth;
  // Keep count = fixed + added + shared: removing one of the set's own
  // indicators lowers the fixed count; added and shared panes do not.
  int added = count - set.nFixed - GetShareCount();
  if (nIndex > added && nIndex < added + set.nFixed && set.nFixed > 1) --set.nFixed;
  set.panes.erase(set.panes.begin() + nIndex);
  if (nSet == m_nCurrentSet) ShowSet(nSet);
  return TRUE;
}

BOOL SECStatusBar::DelPane(int nSet, int nIndex) {
  auto it = m_sets.find(nSet);
  if (it == m_sets.end()) return FALSE;
  return DeletePaneAt(*it->second, nSet, nIndex);
}

BOOL SECStatusBar::SetPaneText(int nSet, int nIndex, LPCSTR lpszText) {
  auto it = m_sets.find(nSet);
  if (it == m_sets.end() || nIndex < 0 || nIndex >= static_cast<int>(it->second->panes.size())) return FALSE;
  PaneInfo& p = it->second->panes[static_cast<size_t>(nIndex)];
  p.text = lpszText ? lpszText : "";
  if ((nSet == m_nCurrentSet || nIndex == 0) && nIndex < GetCount()) ShowPaneText(nIndex, p.text);
  return TRUE;
}

BOOL SECStatusBar::SetTipText(int nSet, int nIndex, LPCSTR lpszText) {
  auto it = m_sets.find(nSet);
  if (it == m_sets.end() || nIndex < 0 || nIndex >= static_cast<int>(it->second->panes.size())) return FALSE;
  PaneInfo& p = it->second->panes[static_cast<size_t>(nIndex)];
  p.tip = lpszText ? lpszText : "";
  if ((nSet == m_nCurrentSet || nIndex == 0) && m_hWnd)
    SendMessage(SB_SETTIPTEXTA, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(p.tip.c_str()));
  return TRUE;
}

BOOL SECStatusBar::SetIcon(int nSet, int nIndex, HICON hIcon) {
  auto it = m_sets.find(nSet);
  if (it == m_sets.end() || nIndex < 0 || nIndex >= static_cast<int>(it->second->panes.size())) return FALSE;
  PaneInfo& p = it->second->panes[static_cast<size_t>(nIndex)];
  p.hIcon = hIcon;
  p.bIcon = hIcon ? TRUE : FALSE;
  if ((nSet == m_nCurrentSet || nIndex == 0) && m_hWnd)
    SendMessage(SB_SETICON, static_cast<WPARAM>(nIndex), IconParam(hIcon));
  return TRUE;
}

BOOL SECStatusBar::SetPaneStyle(int nSet, int nIndex, UINT nStyle) {
  auto it = m_sets.find(nSet);
  if (it == m_sets.end() || nIndex <= 0 || nIndex >= static_cast<int>(it->second->panes.size())) return FALSE;
  PaneInfo& p = it->second->panes[static_cast<size_t>(nIndex)];
  p.nStyle = nStyle ? (p.nStyle | nStyle) : 0;
  if (nSet == m_nCurrentSet) ShowSet(nSet);
  return TRUE;
}

BOOL SECStatusBar::AddPaneShare(LPCSTR lpszName, int nWidth) {
  if (!lpszName || FindShare(lpszName) >= 0) return FALSE;
  SharePane share;
  share.name = lpszName;
  share.info.width = nWidth;
  share.info.text = lpszName;
  share.info.tip = kSharePaneTip;
  m_shares.push_back(share);
  for (auto& entry : m_sets) {
    PaneSet& set = *entry.second;
    for (PaneInfo& p : set.panes) p.right -= nWidth;
    PaneInfo p = share.info;
    p.right = nWidth + (set.panes.empty() ? 0 : set.panes.back().right);
    set.panes.push_back(p);
  }
  if (m_sets.count(m_nCurrentSet)) ShowSet(m_nCurrentSet);
  return TRUE;
}

BOOL SECStatusBar::DelPaneShare(LPCSTR lpszName) {
  int def = FindShare(lpszName);
  if (def < 0) return FALSE;
  for (auto& entry : m_sets) {
    PaneSet& set = *entry.second;
    DeletePaneAt(set, entry.first, SharePaneIndex(set, def));
  }
  m_shares.erase(m_shares.begin() + def);
  return TRUE;
}

BOOL SECStatusBar::SetPaneTextShare(LPCSTR lpszName, LPCSTR lpszText) {
  int def = FindShare(lpszName);
  if (def < 0) return FALSE;
  SharePane& share = m_shares[static_cast<size_t>(def)];
  share.info.text = lpszText ? lpszText : "";
  // A text wider than its pane widens the pane (never narrows it): the panes
  // before it give the room, as when a shared pane is added.
  if (const int grow = zmfc::PaneTextWidth(share.info.text.c_str()) - share.info.width; grow > 0) {
    share.info.width += grow;
    for (auto& entry : m_sets) {
      PaneSet& set = *entry.second;
      const int pos = SharePaneIndex(set, def);
      if (pos < 0 || pos >= static_cast<int>(set.panes.size())) continue;
      for (int i = 0; i < pos; ++i) set.panes[static_cast<size_t>(i)].right -= grow;
      set.panes[static_cast<size_t>(pos)].width += grow;
    }
    if (m_sets.count(m_nCurrentSet)) ShowSet(m_nCurrentSet);
  }
  SetShareInEverySet<LPCSTR>(def, &SECStatusBar::SetPaneText, lpszText);
  return TRUE;
}

BOOL SECStatusBar::SetTipTextShare(LPCSTR lpszName, LPCSTR lpszText) {
  int def = FindShare(lpszName);
  if (def < 0) return FALSE;
  m_shares[static_cast<size_t>(def)].info.tip = lpszText ? lpszText : "";
  SetShareInEverySet<LPCSTR>(def, &SECStatusBar::SetTipText, lpszText);
  return TRUE;
}

BOOL SECStatusBar::SetIconShare(LPCSTR lpszName, HICON hIcon) {
  int def = FindShare(lpszName);
  if (def < 0) return FALSE;
  PaneInfo& info = m_shares[static_cast<size_t>(def)].info;
  info.hIcon = hIcon;
  info.bIcon = hIcon ? TRUE : FALSE;
  SetShareInEverySet<HICON>(def, &SECStatusBar::SetIcon, hIcon);
  return TRUE;
}

BOOL SECStatusBar::SetPaneStyleShare(LPCSTR lpszName, UINT nStyle) {
  int def = FindShare(lpszName);
  if (def < 0) return FALSE;
  m_shares[static_cast<size_t>(def)].info.nStyle = nStyle;
  SetShareInEverySet<UINT>(def, &SECStatusBar::SetPaneStyle, nStyle);
  return TRUE;
}
