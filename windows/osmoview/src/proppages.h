// The RTOS settings sheet's pages: the object-name page, the debugger page (mailbox message limit,
// ready-queue columns), the tracker page (viewer start, timer counts per
// millisecond) and the kernel page (the Vorn kernel's STOPMD option, the
// Quor kernels' system-down break).
#pragma once

#include <vector>

#include "mfc/propsheet.h"
#include "osnames.h"
#include "targetaccess.h"
#include "ulistctrl.h"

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

// The object names by type: working copies of the name tables edited in a
// list, applied to the tables (and the tracker's object list) on Apply.
class ACPropertyEditName : public CPropertyPage {
  DECLARE_DYNCREATE(ACPropertyEditName)
 public:
  ACPropertyEditName() : CPropertyPage(14044) {}
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  void OnOK() override {}

  struct TypeCopy {
    LONG type = -1;
    COSNameType names;
    bool removed = false;
  };
  std::vector<TypeCopy> types;
  CUListCtrl list;
  CString idFilePath;
  bool idFileChosen = false;
  // The list for the type selected in the combo box.
  void FillList();
  TypeCopy* SelectedType();
  // The working copies again from the current tables, or from tables built
  // afresh (only the selected type, or every type).
  void LoadCopies(const COSNameManager& from, bool selectedOnly);

 protected:
  afx_msg void OnTypeChange();
  afx_msg void OnRemove();
  afx_msg void OnDefault();
  afx_msg void OnDefaultAll();
  afx_msg void OnIdFile();
  afx_msg void OnListDoubleClick(NMHDR* header, LRESULT* result);
  afx_msg void OnEndLabelEdit(NMHDR* header, LRESULT* result);
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()
};

namespace osmo {
// The mailbox message limit the pages share (128 at start).
int& MailCountSetting();
}  // namespace osmo
