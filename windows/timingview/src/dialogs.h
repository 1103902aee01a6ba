// The performance window's dialogs: the section entry (9187), the
// distribution set-up (9188) with its warning (9201), and the properties
// (9191) of the time unit and the timer rows.
#pragma once

#include <cstdint>
#include <string>

#include "dbgwin/addindialog.h"
#include "mfc/dialog.h"

namespace timingview {

class CPerformanceEntry : public dbgwin::CAddinDialog {
 public:
  enum { IDD = 9187 };
  explicit CPerformanceEntry(CWnd* parent = nullptr);
  int kind = 0;  // 0 function, 1 address range
  bool subModule = true;
  std::string functionText, startExpr, endExpr;
  std::uint32_t handle = 0;
  bool hasHandle = false;
  // The last evaluation of the two edits.
  LONG startValue = -1, endValue = -1;
  bool startOk = false, endOk = false;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnKind();
  afx_msg void OnFunctionChange();
  afx_msg void OnFunctionSelect();
  afx_msg void OnEditKillFocus(UINT id);
  afx_msg void OnEditSetFocus(UINT id);
  afx_msg LRESULT OnCheckBound(WPARAM id, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // The edit focus is being moved back to (0: none).
  UINT pendingFocus_ = 0;
  void EnableByKind();
  void FillAddresses(const std::string& text);
  bool Evaluate(UINT edit, LONG& value);
};

class CDispersionWarning : public dbgwin::CAddinDialog {
 public:
  enum { IDD = 9201 };
  explicit CDispersionWarning(CWnd* parent = nullptr);
  LONG samplingValue = 0;
  bool doNotShowAgain = false;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class CPerformanceRandomEntry : public dbgwin::CAddinDialog {
 public:
  enum { IDD = 9188 };
  explicit CPerformanceRandomEntry(CWnd* parent = nullptr);
  LONG samplingValue = 0, lower = 0, upper = 0;
  std::string title;
  int chartKind = 0;
  std::uint32_t handle = 0;
  bool warningAcknowledged = false;
  bool setupOk = false;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  DECLARE_MESSAGE_MAP()
};

class CPerformanceProperty : public dbgwin::CAddinDialog {
 public:
  enum { IDD = 9191 };
  explicit CPerformanceProperty(CWnd* parent = nullptr);
  bool showCpuRunTime = true, showEventLapTime = true;
  int unit = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnModifiedRange(UINT id);
  afx_msg void OnTimer();
  DECLARE_MESSAGE_MAP()

 private:
  bool modified_ = false;
  int shownUnit_ = 0;
};

// Texts of a number edit: a C number (decimal, 0x hexadecimal), false
// for anything else.
bool ReadNumber(const std::string& text, LONG& value);

}  // namespace timingview
