// The two charts of a distribution result: the bar chart (9190) draws one
// bar per class in its frame, the list chart (9189) lists the classes as
// rows of numbers.  Both repeat the template's row once per class and grow
// to fit.
#pragma once

#include <vector>

#include "dbgwin/addindialog.h"
#include "mfc/dialog.h"
#include "mfc/gdi.h"
#include "sections.h"

namespace timingview {

class CPerformanceChart : public dbgwin::CAddinDialog {
 public:
  CPerformanceChart(UINT templateId, const Distribution& data, CWnd* parent);
  const Distribution& data() const { return data_; }
  // The row texts and counts the chart shows.
  const std::vector<ChartRow>& rows() const { return rows_; }
  int pitch() const { return pitch_; }

 protected:
  BOOL OnInitDialog() override;
  // A static control made from a template control, moved down by rows.
  HWND RowControl(UINT templateId, const std::string& text, int row, HWND after);
  Distribution data_;
  std::vector<ChartRow> rows_;
  int pitch_ = 13;
  HWND lastRowControl_ = HWND();
};

class CPerformanceBarChart : public CPerformanceChart {
 public:
  enum { IDD = 9190 };
  CPerformanceBarChart(const Distribution& data, CWnd* parent = nullptr);
  // Draws the frame, the bars and their texts.
  void PaintChart(CDC& dc);
  CRect frame;
  int barLeft = 0, barWidth = 0, firstTop = 0, barHeight = 9;

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPaint();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()
};

class CPerformanceListChart : public CPerformanceChart {
 public:
  enum { IDD = 9189 };
  CPerformanceListChart(const Distribution& data, CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()
};

}  // namespace timingview
