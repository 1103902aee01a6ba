// The toolkit status bar: the framework's status bar plus pane sets.  A
// pane set is a numbered list of panes (id, style, width, right edge,
// text, tip, icon); one set is current and shown.  Pane 0 is the message
// pane of every set; shared panes, addressed by name, end every set.
//
// Order of a set's panes: pane 0, the panes added with AddPane (in order),
// the set's other own indicators, the shared panes in definition order.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mfc/ctlbar.h"

class SECStatusBar : public CStatusBar {
  DECLARE_DYNAMIC(SECStatusBar)
 public:
  static constexpr int kMaxPanes = 255;

  struct PaneInfo {
    BOOL bIcon = FALSE;
    HICON hIcon;
    int right = 0;  // right edge for SB_SETPARTS
    int width = 0;
    UINT nID = 0;
    UINT nStyle = 0;
    std::string text;
    std::string tip;
  };
  struct PaneSet {
    std::vector<PaneInfo> panes;
    int nFixed = 0;              // panes the set was defined with
    const UINT* pIDs = nullptr;  // the caller's array, kept as given
  };
  struct SharePane {
    std::string name;
    PaneInfo info;
  };

  SECStatusBar();
  ~SECStatusBar() override;

  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);

  // (Re)defines a set from ids as SetIndicators makes them; the shared
  // panes are appended unless bShare is FALSE.  The current set is shown
  // again (defining a set does not make it current).  Answers
  // SetIndicators' result.
  BOOL SetIndicatorsEx(int nSet, const UINT* lpIDArray, int nIDCount, BOOL bShare = TRUE);
  // Makes the set current and shows it; FALSE for an undefined set.
  BOOL RestorePane(int nSet);
  BOOL AddPane(int nSet, int nWidth);
  BOOL DelPane(int nSet, int nIndex);
  using CStatusBar::SetPaneStyle;
  using CStatusBar::SetPaneText;
  BOOL SetPaneText(int nSet, int nIndex, LPCSTR lpszText);
  BOOL SetTipText(int nSet, int nIndex, LPCSTR lpszText);
  BOOL SetIcon(int nSet, int nIndex, HICON hIcon);
  BOOL SetPaneStyle(int nSet, int nIndex, UINT nStyle);
  BOOL AddPaneShare(LPCSTR lpszName, int nWidth);
  BOOL DelPaneShare(LPCSTR lpszName);
  BOOL SetPaneTextShare(LPCSTR lpszName, LPCSTR lpszText);
  BOOL SetTipTextShare(LPCSTR lpszName, LPCSTR lpszText);
  BOOL SetIconShare(LPCSTR lpszName, HICON hIcon);
  BOOL SetPaneStyleShare(LPCSTR lpszName, UINT nStyle);

  int GetCurrentSet() const { return m_nCurrentSet; }
  const PaneSet* GetSet(int nSet) const;
  int GetShareCount() const { return static_cast<int>(m_shares.size()); }
  int FindShare(LPCSTR lpszName) const;

  // The text a new pane shows as its tip, and a shared pane's first tip.
  static constexpr const char* kNewPaneTip = "set your tip text";
  static constexpr const char* kSharePaneTip = "this is share pane";

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);

 protected:
  // Shows a set on the bar: pane count, parts, pane info, then every
  // pane's text (padded with 100 blanks), tip and icon from pane 1 on.
  void ShowSet(int nSet);
  BOOL DeletePaneAt(PaneSet& set, int nSet, int nIndex);
  void ShowPaneText(int nIndex, const std::string& text);
  // Where shared pane `share` stands in a set: the shared panes come last.
  int SharePaneIndex(const PaneSet& set, int share) const {
    return static_cast<int>(set.panes.size()) - GetShareCount() + share;
  }
  // Calls a per-set setter on shared pane `share` in every set.
  template <typename T>
  void SetShareInEverySet(int share, BOOL (SECStatusBar::*setter)(int, int, T), T value) {
    for (auto& entry : m_sets) (this->*setter)(entry.first, SharePaneIndex(*entry.second, share), value);
  }

  std::map<int, std::unique_ptr<PaneSet>> m_sets;
  std::vector<SharePane> m_shares;
  int m_nCurrentSet = -1;
  DECLARE_MESSAGE_MAP()
};
