// The register window's dialogs: properties (format, refresh cycle, kept
// marks, real-number display) and the two bank choosers.
#pragma once

#include <string>
#include <vector>

#include "dbgwin/addindialog.h"
#include "mfc/dialog.h"

class CRegisterProperty : public dbgwin::CAddinDialog {
 public:
  enum { IDD = 9104 };
  enum : UINT {
    kFormatBox = 10013,
    kCycleEdit = 10016,
    kCycleSpin = 10017,
    kCycleLabel = 10018,
    kKeepMarksCheck = 10339,
    kFloatCheck = 10641,
  };
  explicit CRegisterProperty(CWnd* pParent = nullptr);

  int m_nFormat = 2;
  std::string m_strCycle = "1.0";
  BOOL m_bKeepMarks = FALSE;
  BOOL m_bFloat = TRUE;
  BOOL m_bPeriodicAllowed = FALSE;
  BOOL m_bFloatOption = FALSE;  // the target shows real-number registers

  // The spin's step: the cycle text less delta / 10, within 0.1 .. 20.0.
  static std::string StepCycle(const std::string& text, int delta);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSpin(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()
};

// The bank chooser (dialog 9106, combo 11012) and, with extension set,
// the extension bank chooser (dialog 9105, combo 11013).
class CRegisterBankDlg : public dbgwin::CAddinDialog {
 public:
  CRegisterBankDlg(bool extension, CWnd* pParent = nullptr);

  std::vector<std::string> m_banks;
  int m_nPosition = -1;
  enum : UINT { kLabel = 10019 };

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  DECLARE_MESSAGE_MAP()

 private:
  bool extension_;
};

class CRegisterExBankDlg : public CRegisterBankDlg {
 public:
  explicit CRegisterExBankDlg(CWnd* pParent = nullptr) : CRegisterBankDlg(true, pParent) {}
};
