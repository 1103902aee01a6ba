// The RTOS settings sheet's pages: the debugger page (mailbox message limit,
// ready-queue columns), the tracker page (viewer start, timer counts per
// millisecond) and the kernel page (the Vorn kernel's STOPMD option, the
// Quor kernels' system-down break).
#pragma once

#include "mfc/propsheet.h"
#include "targetaccess.h"

class ACPropertyRtosDebugger : public CPropertyPage {
  DECLARE_DYNCREATE(ACPropertyRtosDebugger)
 public:
  ACPropertyRtosDebugger() : CPropertyPage(14043) {}
  BOOL OnInitDialog() override;
  void OnOK() override;
  int mailCount = 128;
  int columns = 10;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()
};

class ACPropertyTracker : public CPropertyPage {
  DECLARE_DYNCREATE(ACPropertyTracker)
 public:
  ACPropertyTracker() : CPropertyPage(14046) {}
  BOOL OnInitDialog() override;
  void OnOK() override;
  int countPerMsec = 0;
  int exeTracker = 1;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()
};

class ACPropertyVornDepend : public CPropertyPage {
  DECLARE_DYNCREATE(ACPropertyVornDepend)
 public:
  ACPropertyVornDepend() : CPropertyPage(14045), stopmd("STOPMD") {}
  BOOL OnInitDialog() override;
  void OnOK() override;
  CKernelFlagByte stopmd;
  int selected = 0;  // 0 off, 1 on

 protected:
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()
};

class ACPropertyQuorDepend : public CPropertyPage {
  DECLARE_DYNCREATE(ACPropertyQuorDepend)
 public:
  ACPropertyQuorDepend() : CPropertyPage(14051) {}
  BOOL OnInitDialog() override;
  void OnOK() override;
  int value = 0, initial = 0;

 protected:
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()
};

namespace osmo {
// The mailbox message limit the pages share (128 at start).
int& MailCountSetting();
}  // namespace osmo
