// The blank project wizard: the processor page, then the finish page that
// lists the files to be made.
#pragma once

#include <string>
#include <vector>

#include "mfc/propsheet.h"

namespace blankprojwizard {

class CPropertyPageSelectCPU : public CPropertyPage {
 public:
  static constexpr UINT kTemplate = 7000;
  static constexpr int kFamilyCombo = 7062, kGroupCombo = 7063, kGroupLabel = 7064;
  static constexpr int kRomCombo = 10006, kRomLabel = 10005;
  CPropertyPageSelectCPU() : CPropertyPage(kTemplate) {}

  std::vector<std::string> folders, displayNames;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  void SetButtons();
  void EnablePairs();
  int Selected() const;
};

class CPropertyPageFinish : public CPropertyPage {
 public:
  static constexpr UINT kTemplate = 7003;
  static constexpr int kList = 7011, kOpenReadme = 7012;
  static constexpr UINT kColumnText = 7034;
  CPropertyPageFinish() : CPropertyPage(kTemplate) {}
  int openReadme = 1;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnWizardFinish() override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()
};

class CPropertySheetSelectCPU : public CPropertySheet {
 public:
  explicit CPropertySheetSelectCPU(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;

  std::string templateFolder;  // with its trailing "\"
  std::string familyFolder;
  std::string variant;
  std::string toolHome;  // stays empty
  std::string profileFile, projectFile, workspaceFile;
  std::string openReadme;
};

}  // namespace blankprojwizard
