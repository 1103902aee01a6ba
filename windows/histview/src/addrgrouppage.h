// The address-group page of the trace settings (CTraceAddressGroup), its
// entry dialog (CGroupAddressEntry) and the address-conversion priority
// dialog (CTraceSelectSegment).
#pragma once

#include <string>

#include "addrgroup.h"
#include "dbgwin/dbglistctrl.h"
#include "dlgkit.h"
#include "mfc/propsheet.h"

namespace histview {

inline constexpr UINT kGroupLimitMessage = 17534;

class CGroupAddressEntry : public CHistDialog {
 public:
  enum { IDD = 9232 };
  enum : UINT { kAddress = 10004, kFirst = 10443, kSecond = 10444, kGroup = 10445 };
  explicit CGroupAddressEntry(CWnd* parent = nullptr);

  // In: -1 for a new entry, else the edited group's number; out: whether
  // the combo still shows it (FALSE when "new" was chosen).
  int m_nGroup = -1;
  BOOL m_bEditing = FALSE;
  BOOL m_bFirst = FALSE, m_bSecond = FALSE;
  CString m_strAddress;
  DWORD m_nAddress = 0;  // the base address after OK

  // The address check of OK: a complete number, replaced by the formatted
  // base address; FALSE keeps the dialog open.
  BOOL CheckAddress();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class CTraceSelectSegment : public CHistDialog {
 public:
  enum { IDD = 9234 };
  enum : UINT { kFirstRadio = 10441, kSecondRadio = 10442 };
  explicit CTraceSelectSegment(CWnd* parent = nullptr);
  BOOL m_bPriority = FALSE;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class CTraceAddressGroup : public CPropertyPage {
 public:
  enum { IDD = 9233 };
  enum : UINT { kAdd = 10436, kDelete = 10437, kAuto = 10438, kPriority = 10439, kList = 10440, kTitles = 17533 };
  CTraceAddressGroup();

  CDbgListCtrl m_wndList;
  AddressGroups m_manual;
  AddressGroups m_auto;
  BOOL m_bAuto = FALSE;

  void ShowList(const AddressGroups& groups);
  void ApplyMode();
  void OnAdd();
  void OnDelete();
  void OnPriority();
  void OnAutoMode();
  BOOL OnApply() override;
  // The row selected after the list is shown again (-1 none).
  int m_nSelectAfter = -1;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnListClick(NMHDR*, LRESULT* result);
  afx_msg void OnListDblClick(NMHDR*, LRESULT* result);
  DECLARE_MESSAGE_MAP()
};

// The manager's text of an address ("" without a manager).
std::string FormatTraceAddress(DWORD address);

}  // namespace histview
