// TimelineScope's modal dialogs: the print dialog with its "More
// Settings..." button and the print settings it opens, the property sheet
// with one "Close" button and its object page, and the view option dialog
// of the chart's line styles and grid.
#pragma once

#include "mfc/commdlg.h"
#include "mfc/propsheet.h"
#include "timeline/linecontrols.h"
#include "timeline/printlayout.h"
#include "timeline/viewoptions.h"

namespace timeline {

constexpr int kMoreSettingsButton = 1005;

class CTrackPrintSetupDlg : public CDialog {
 public:
  explicit CTrackPrintSetupDlg(CWnd* parent = nullptr) : CDialog(139, parent) {}
  PrintOptions m_options;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

class CTrackPrintDlg : public CPrintDialog {
 public:
  CTrackPrintDlg(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* parent = nullptr);
  PrintOptions m_options;
  // Adds the button below the dialog's controls, right-aligned with them,
  // and makes the dialog taller (on opening).
  static BOOL AddMoreSettingsButton(CWnd* dialog, CButton* button);
  // "More Settings...": the settings dialog over the copy; OK keeps it.
  void OnMoreSettings();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The button's own topic as a pop-up at its corner; other requests go to
  // the common dialog.
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  DECLARE_MESSAGE_MAP()
  CButton m_wndMore;
};

class CTrackPropertySheet : public CPropertySheet {
 public:
  CTrackPropertySheet(LPCSTR caption, CWnd* parent = nullptr, UINT firstPage = 0);
  BOOL OnInitDialog() override;
};

class CTrackObjectPropertyPage : public CPropertyPage {
 public:
  CTrackObjectPropertyPage() : CPropertyPage(141) {}
  CString m_strName, m_strType, m_strId;
  HICON m_hIcon{};

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

// Edits a copy of the view options; OK gives it back.
class CTrackViewOptionDlg : public CDialog {
 public:
  CTrackViewOptionDlg(const ViewOptions& options, int rtosKind, CWnd* parent = nullptr);
  ViewOptions m_options;
  int m_nRtosKind;
  int m_nCategory = 0;

 protected:
  BOOL m_bValidating = FALSE;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void ShowCategory();
  void EnableGridSizes();
  afx_msg void OnCategory();
  afx_msg void OnStyle();
  afx_msg void OnColor();
  afx_msg void OnDefault();
  afx_msg void OnGrid();
  DECLARE_MESSAGE_MAP()
  CMiscLineComboBox m_wndStyle;
  CColorButton m_wndColor;
  CMiscLineSampleButton m_wndSample;
};

}  // namespace timeline
