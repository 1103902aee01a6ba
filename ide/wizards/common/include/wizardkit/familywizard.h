// The two-page wizards that make a project for a CPU family (a new blank
// project, a project conversion): the family page, then the finish page
// that lists the files to be made.
#pragma once

#include <string>
#include <vector>

#include "mfc/propsheet.h"

namespace wizardkit {

// The sheet: in wizard mode, with context help on its caption and no Help
// button; it finds the template folder as it opens.
class CFamilySheet : public CPropertySheet {
 public:
  BOOL OnInitDialog() override;

  std::string templateFolder;  // with its trailing "\"
  std::string familyFolder;    // the family chosen
  std::string finishFlag;      // the finish page's check box ("0" or "1") once finished

 protected:
  CFamilySheet(const char* caption, CWnd* parent);
  virtual std::string FindTemplateFolder() = 0;
};

// The family page: a change of the family box's choice sets the buttons.
class CFamilyPage : public CPropertyPage {
 public:
  std::vector<std::string> folders, displayNames;

 protected:
  CFamilyPage(UINT templateId, int familyCombo) : CPropertyPage(templateId), familyCombo_(familyCombo) {}
  BOOL OnSetActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  virtual void SetButtons() = 0;
  // The family box's choice changed (before the buttons are set).
  virtual void FamilyChanged() {}

 private:
  const int familyCombo_;
};

// The finish page: a one-column list of the files to be made and one check
// box, which the sheet keeps when the wizard finishes.
class CFinishPage : public CPropertyPage {
 public:
  struct Layout {
    UINT templateId;
    int list, check;
    UINT columnText;
    std::string (*loadText)(UINT id);  // from the wizard's resources
    bool alwaysScrollBar;
  };
  explicit CFinishPage(const Layout& layout) : CPropertyPage(layout.templateId), layout_(layout) {}
  int checked = 1;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnWizardFinish() override;
  void DoDataExchange(CDataExchange* dx) override;
  // The files to be made; false when there are none to show.
  virtual bool FilesToMake(CFamilySheet& sheet, std::vector<std::string>& rows) = 0;

 private:
  const Layout layout_;
};

}  // namespace wizardkit
