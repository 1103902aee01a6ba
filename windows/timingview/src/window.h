// The performance window: a docking bar with a tool bar over a report list
// of the measurement sections, the two timer rows above them and an empty
// row that stands for a new section; its commands, the distribution
// display, copy, paste, save and print.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dbgwin/windowbar.h"
#include "mfc/ctrl.h"
#include "mfc/gdi.h"
#include "mfc/ole.h"
#include "sections.h"

namespace timingview {

inline constexpr UINT kBarId = 9042;
inline constexpr UINT kListId = 0xE900;
inline constexpr UINT kToolBarId = 39170;

class CTimingView : public CListCtrl {
 public:
  CTimingView();
  ~CTimingView() override;

  BOOL CreateList(const RECT& rect, CWnd* parent, UINT id);
  // 0 rebuilds the rows, -1 re-applies font and colours.
  void Refresh(int mode);
  void ShowDistribution();
  void SaveColumnWidths();
  // The rows as the list shows them (the empty last row included).
  std::vector<Row> Rows() const;
  std::string ListAsText(bool aligned, const std::string& separator = "\t") const;
  // txt, csv, prn only (E_INVALIDARG otherwise); aligned or separated by
  // the extension's separator.
  HRESULT SaveListToFile(const std::string& path, bool aligned);
  void Command(UINT id);
  bool Enabled(UINT id) const;
  // Row kinds.
  bool IsCpuRow(int row) const { return showCpuRunTime && row == 0; }
  bool IsLapRow(int row) const { return showEventLapTime && row == (showCpuRunTime ? 1 : 0); }
  bool IsSectionRow(int row) const { return row >= FirstSectionRow() && row < lastRow; }
  int FirstSectionRow() const { return (showCpuRunTime ? 1 : 0) + (showEventLapTime ? 1 : 0); }
  std::vector<int> SelectedRows() const;
  // The context menu as it is shown (the loaded menu, to be destroyed,
  // and its first submenu in popup); null without one.
  HMENU LoadContextMenu(HMENU& popup) const;
  void SelectRows(const std::vector<int>& rows);
  // The chart dialog shown by the last ShowDistribution (tests).
  Distribution lastDistribution;
  bool distributionShown = false;

  CFont font;
  COLORREF textColour = 0, backColour = 0xFFFFFF;
  bool showCpuRunTime = true;
  bool showEventLapTime = true;
  int lastRow = 0;
  int chartKind = 0;
  std::string pendingTitle;
  bool warningAcknowledged = false;
  bool setupOk = false;

 protected:
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
  afx_msg LRESULT OnSysColorChange(WPARAM, LPARAM);
  afx_msg BOOL OnCommandRange(UINT id);
  afx_msg void OnUpdateCommandRange(CCmdUI* ui);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void ApplyFontAndColours();
  void NewOrEdit();
  void ClearResults();
  void DeleteSections();
  void SetUpDistribution();
  void Properties();
  void Copy();
  void Paste();
  void SaveAs();
  void Print(const char* member);
  bool registeredDrop_ = false;
  std::unique_ptr<COleDropTarget> dropTarget_;
};

class CPerformanceBar : public dbgwin::ListViewBar<CTimingView> {
  DECLARE_DYNAMIC(CPerformanceBar)
 public:
  CPerformanceBar();
};

}  // namespace timingview
