// A property page whose F1 and "?" help open its topic of the host's help
// file.
#pragma once

#include "mfc/propsheet.h"

namespace zelt {

// Opens a host page's help topic in the host's help file.
void ShowPageHelp(const char* topic);

class CHelpPage : public CPropertyPage {
  DECLARE_DYNAMIC(CHelpPage)
 public:
  using CPropertyPage::CPropertyPage;
  // The page's topic ("html\\....htm").
  virtual const char* HelpTopic() const = 0;

  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  DECLARE_MESSAGE_MAP()
};

}  // namespace zelt
