// The memory window's properties sheet (command 54002): the display page
// (number format, marks, refresh interval, manual refresh, fixed width)
// and, on targets with a RAM monitor, the page of the monitor's layout.
#pragma once

#include "mfc/ctrl.h"
#include "mfc/propsheet.h"

class CDumpView;

class CMemoryPropertySheet : public CPropertySheet {
 public:
  enum : UINT { kCaption = 17515 };
  explicit CMemoryPropertySheet(CWnd* pParent);
  INT_PTR DoModal() override;

 protected:
  BOOL OnInitDialog() override;
  afx_msg BOOL OnHelpInfo(HELPINFO*);
  DECLARE_MESSAGE_MAP()
};

class CMemoryDisplayUpdatePage : public CPropertyPage {
 public:
  enum { IDD = 9101 };
  enum : UINT {
    kInterval = 10340,
    kIntervalSpin = 10341,
    kIntervalGroup = 10343,
    kFormat = 10013,
    kKeepMarks = 10342,
    kManualRefresh = 10470,
    kFixedWidth = 10560,
    kBytesPerLine = 10561,
    kBytesPerLineSpin = 10562,
    kFormatNames = 17516,
  };
  CMemoryDisplayUpdatePage();

  CString m_strInterval = "1.0";
  int m_nFormat = 2;
  int m_bKeepMarks = FALSE;
  int m_bManualRefresh = FALSE;
  int m_bFixedWidth = FALSE;
  int m_nBytesPerLine = 16;
  BOOL m_bAccessRun = FALSE;
  CDumpView* m_pView = nullptr;

  BOOL OnApply() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnManualRefresh();
  afx_msg void OnFixedWidth();
  afx_msg void OnIntervalSpin(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnBytesPerLineSpin(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg BOOL OnHelpInfo(HELPINFO*);
  DECLARE_MESSAGE_MAP()
};

class CMemoryRammonitorPage : public CPropertyPage {
 public:
  enum { IDD = 9226 };
  enum : UINT {
    kQuarter = 10418,
    kHalf = 10419,
    kWhole = 10420,
    kCustom = 10479,
    kStepList = 10480,
    kSize = 10478,
    kSizeSpin = 10481,
    kCustomGroup = 10482,
  };
  // Reads the monitor's minimum and total size.
  CMemoryRammonitorPage();

  DWORD m_nSize = 1024;
  DWORD m_nStep = 1;
  int m_nStepIndex = 0;
  DWORD m_nMinSize = 0;
  DWORD m_nTotalSize = 0;
  int m_nMonitorType = 0;

  BOOL OnApply() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void EnableCustom();
  afx_msg void OnLayout();
  afx_msg void OnStepChanged();
  afx_msg void OnSizeSpin(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg BOOL OnHelpInfo(HELPINFO*);
  DECLARE_MESSAGE_MAP()
};
