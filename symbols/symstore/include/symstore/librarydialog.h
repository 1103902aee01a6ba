// A SymStore dialog: run from its template in the resource library; F1
// opens its topic in the family's help file (when the host has one).
#pragma once

#include "mfc/dialog.h"

namespace symstore {

class CLibraryDialog : public CDialog {
 public:
  // -1 without the template.
  INT_PTR DoModal() override;

 protected:
  CLibraryDialog(UINT templateId, const char* helpTopic) : templateId_(templateId), helpTopic_(helpTopic) {}

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  const char* HelpTopic() const { return helpTopic_; }

 private:
  UINT templateId_;
  const char* helpTopic_;
};

}  // namespace symstore
