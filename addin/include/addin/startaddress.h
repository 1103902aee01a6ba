// CStartAddress: the debugger windows' modal dialog (template 9102 of the
// add-in's resources) in which the user types an address or expression or
// picks an earlier entry of the history.  After OK, history entry 0 is the
// accepted text and m_nAddress its address.
#pragma once

#include <functional>

#include "mfc/coll.h"
#include "mfc/ctrl.h"
#include "mfc/cstring.h"
#include "mfc/dialog.h"
#include "oleaut/dispatch.h"

namespace zaddin {

// Reads an address typed as a C unsigned number: blanks at both ends are
// ignored, "0x" gives hexadecimal, a leading 0 octal, else decimal.  FALSE
// unless the whole text is one number of at most 32 bits (an empty or
// blank text is no number).
BOOL ReadAddressNumber(const CString& text, DWORD& value);

// Evaluates a typed start address through the evaluator object (late bound
// by name: the member, EvaluateValue unless told, then the result's GetKind
// and its integer, address or symbol address).  A text the evaluator
// rejects is read as a C number (ReadAddressNumber); a result of another
// kind gives no address.  FALSE without an evaluator.  When the text was
// read as a number, *kept (when given) becomes the text as read: without the
// blanks at its ends.
BOOL EvaluateStartAddress(IDispatch* evaluator, const CString& text, DWORD& address,
                          const char* member = "EvaluateValue", CString* kept = nullptr);

// The object-file manager's evaluator "SymStore.Evaluate" through the
// connected application (counted; null when it cannot be had).
IDispatch* FetchEvaluator();

}  // namespace zaddin

class CStartAddress : public CDialog {
 public:
  enum { IDD = 9102 };
  enum : UINT { kAddressBoxId = 10001 };
  // How the window evaluates a text: TRUE with the address, FALSE when the
  // text gives none.  The evaluator may set the text to the form the history
  // keeps (a number read without its blanks).
  using Evaluator = std::function<BOOL(CString& text, DWORD& address)>;

  // Evaluates through "SymStore.Evaluate" of the connected application.
  CStartAddress(const CStringArray& history, CWnd* pParent);
  // Evaluates through the caller's function instead.
  CStartAddress(const CStringArray& history, CWnd* pParent, Evaluator evaluate);
  INT_PTR DoModal() override;

  CComboBox m_wndAddress;
  CStringArray m_aHistory;
  DWORD m_nAddress = 0;
  // Addresses above this are refused (the dialog stays open).
  DWORD m_nMaxAddress = 0xFFFFFFFF;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  Evaluator m_evaluate;
};
