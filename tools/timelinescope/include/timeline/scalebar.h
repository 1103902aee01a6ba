// The scale bar over the chart: the magnification and the view range
// combo boxes and the scale window that draws the event-number scale,
// scrolled with the chart.
#pragma once

#include "mfc/ctlbar.h"
#include "mfc/ctrl.h"
#include "mfc/gdi.h"

namespace timeline {

constexpr UINT kScaleBarTemplate = 130;
constexpr UINT kMagnificationCombo = 32793;
constexpr UINT kRangeCombo = 32795;

class CScaleWnd : public CWnd {
  DECLARE_DYNAMIC(CScaleWnd)
 public:
  CScaleWnd();
  ~CScaleWnd() override;
  void SetScrollX(int x);
  void SetColumnWidth(int w);
  void SetEventRange(int first, int last);
  void DrawScale(CDC* pDC);

  int m_nScrollX = 0;
  int m_nColumnWidth = 0;
  int m_nFirst = 0;
  int m_nLast = 0;
  int m_nMinorStep = 0;
  int m_nMajorStep = 0;
  int m_nMargin = 0;
  CFont m_font;

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  afx_msg void OnPaint();
  afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

class CScaleBar : public CDialogBar {
  DECLARE_DYNAMIC(CScaleBar)
 public:
  CScaleBar();
  ~CScaleBar() override;

  // The bar from template 130 (the built-in one when the resource module
  // has none).
  BOOL Create(CWnd* pParentWnd, UINT nStyle, UINT nID);
  void FillMagnifications(int low, int high);
  void SelectMagnification(int m);
  void SetEventCount(int n);
  void SelectRangeFor(int n);
  void LayoutScale();
  void FillRanges();
  CComboBox* Magnifications() const { return static_cast<CComboBox*>(GetDlgItem(kMagnificationCombo)); }
  CComboBox* Ranges() const { return static_cast<CComboBox*>(GetDlgItem(kRangeCombo)); }
  BOOL PreTranslateMessage(MSG* pMsg) override;

  CScaleWnd* m_pScaleWnd;
  int m_nColumnWidth = 0;
  int m_nRangeFirst = 0;
  int m_nRangeEnd = 0;
  int m_nBarHeight = 0;
  int m_nEventCount = -1;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg LRESULT OnInitDialog(WPARAM wParam, LPARAM lParam);
  afx_msg void OnMagnificationChange();
  afx_msg void OnRangeChange();
  DECLARE_MESSAGE_MAP()

 private:
  void SendHint(LPARAM hint);
  static bool ParseRange(const CString& text, int* a, int* b);
};

}  // namespace timeline
