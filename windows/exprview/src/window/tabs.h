// The watch window's tab control with its ten watch pages: layout,
// switching (Ctrl+Tab), the periodic tick and the per-page operations of
// the watch automation.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "mfc/ctrl.h"
#include "window/page.h"

namespace exprview {

inline constexpr int kPageCount = 10;

class CExprView : public CTabCtrl {
 public:
  CExprView();
  ~CExprView() override;

  BOOL CreateView(CWnd* parent, const CRect& rect, UINT id);
  CWatchPage* CurrentPage() const;
  CWatchPage* PageAt(int index) const;
  // Shows the page of the tab and makes it the watch manager's current.
  void SelectPage(int index);
  // Ctrl+Tab (+1) and Ctrl+Shift+Tab (-1), wrapping around.
  void SwitchPage(int delta);
  void LayoutPages();
  void PeriodicTick();

  // Top-level rows without the blank row; outside 0 to 9 the sum of all.
  int ItemCount(int page) const;
  HRESULT LogPages(int page) const;
  // The rows of one page or of all (-1) as separated values (txt, csv,
  // prn) or as a Cue script (zis); E_INVALIDARG before any file is
  // touched, E_FAIL when it cannot be written.
  HRESULT SaveTextFile(const std::string& path, int page);
  HRESULT SaveScriptFile(const std::string& path, int page);

  // The window settings to and from the profile, and the pages' items:
  // stored before a program load empties the pages, read back after it.
  void SaveSettings();
  void RestoreSettings();
  void ReloadPages();
  void ClearPages();

  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Commands routed to the window (the host's menus, tool bars and the
  // pages' context menus) reach the shown page first.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSelChanging(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnSelChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDestroy();
  afx_msg void OnProperties();
  afx_msg void OnUpdateProperties(CCmdUI* ui);

  bool dragSwitch = false;

 private:
  CRect PageRect();
  std::array<std::unique_ptr<CWatchPage>, kPageCount> pages_;
  CTabDropTarget dropTarget_;
  DECLARE_MESSAGE_MAP()
};

}  // namespace exprview
