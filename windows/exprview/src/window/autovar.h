// The automatic-variable window: a bar with a combo box of the call-stack
// frames and a watch window that shows, for the selected frame, the local
// variables mentioned in the last source lines before the stop and the
// global ones mentioned there (outside a function: the module's
// variables).  One list of items per frame level, kept between stops for
// the top frame so that changed values show.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "addin/addinbar.h"
#include "window/basewnd.h"

class CComboBox;

namespace exprview {

inline constexpr UINT kCmdFrameCombo = 38953;
inline constexpr UINT kCmdEvaluate = 38952;
inline constexpr UINT kCmdProperties = 54002;
inline constexpr UINT kCmdRefresh = 54000;

using FrameList = std::vector<VariableDecorator*>;

class CAutoVarWnd : public CWatchBaseWnd {
 public:
  CAutoVarWnd();
  BOOL CreateAutoVarWindow(CWnd* parent, const CRect& rect, UINT id);
  std::string GetTipText(HTREEITEM row) override;

 protected:
  afx_msg void OnEvaluate();
  afx_msg void OnUpdateEvaluate(CCmdUI* ui);
  afx_msg void OnProperties();
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

class CAutoVarBar : public CAddinBar {
  DECLARE_DYNAMIC(CAutoVarBar)
 public:
  CAutoVarBar();
  ~CAutoVarBar() override;
  BOOL CreateBar(CFrameWnd* pFrame, UINT nID);

  CAutoVarWnd* Window() const { return window_; }
  CComboBox* FrameCombo() const { return combo_; }

  void RefreshAutoVariables();
  void ShowFrameList();
  // Every list from entry 1 (keepTop) or 0 on destroyed.
  void ClearFrameLists(bool keepTop);
  // The window's column layout into the profile.
  void SaveLayout();
  // The notifications the window follows.
  void Notify(LONG id, const VARIANT& v1, const VARIANT& v2);

  afx_msg void OnDestroy();
  afx_msg void OnFrameSelected();
  afx_msg void OnUpdateFrameCombo(CCmdUI* ui);
  afx_msg void OnRefresh();
  afx_msg void OnUpdateRefresh(CCmdUI* ui);

 private:
  std::vector<std::unique_ptr<FrameList>> lists_;
  CAutoVarWnd* window_ = nullptr;
  CComboBox* combo_ = nullptr;
  DECLARE_MESSAGE_MAP()
};

// Fills a frame's list: kept items refreshed, vanished ones destroyed,
// new ones made in the page (the page shows none of them meanwhile).
void FillAutoVariables(FrameList& list, PageManager* page);

// "<Unknown>" for a frame text the debugger leaves empty.
std::string FrameText(const std::string& text);

}  // namespace exprview
