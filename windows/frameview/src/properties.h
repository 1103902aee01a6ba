// The call-stack window's properties dialog (9103): the value form of the
// function texts, combo position 0 = form 3, 1 = form 1, 2 = form 2.
#pragma once

#include "dbgwin/addindialog.h"
#include "mfc/dialog.h"

class CCallStackProperty : public dbgwin::CAddinDialog {
 public:
  enum { IDD = 9103 };
  enum : UINT { kFormBox = 10014 };
  explicit CCallStackProperty(CWnd* pParent = nullptr);
  static int PositionOfForm(int form) { return form == 1 ? 1 : form == 2 ? 2 : 0; }
  static int FormOfPosition(int position) { return position == 1 ? 1 : position == 2 ? 2 : 3; }

  int m_nValueForm = 3;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  DECLARE_MESSAGE_MAP()
};
