// The floating-point notation page of the debugger option sheet and the
// release of the watch window's RAM monitoring for another window.
#pragma once

#include "com/base.h"
#include "mfc/propsheet.h"

namespace exprview {

// The combo's order is general, exponent, fixed-point (notations 1, 3, 2).
int NotationIndex(LONG notation);
SHORT NotationOfIndex(int index);

class CNotationOptionPage : public CPropertyPage {
 public:
  CNotationOptionPage();
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  int index = 0;

 protected:
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  afx_msg void OnChanged() { SetModified(TRUE); }
  DECLARE_MESSAGE_MAP()
};

// The page made and handed to the option sheet being built; destroyed.
void InsertNotationPage();
void ReleaseNotationPage();

// The RAM monitor's items released, asking first when ask and the user
// did not decline the question for good; false when the user refused.
bool ReleaseWatchRamTrace(bool ask);
// The module flag of that question (tests).
bool& RamTraceAskAgain();

}  // namespace exprview
