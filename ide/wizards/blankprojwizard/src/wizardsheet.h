// The blank project wizard: the processor page, then the finish page that
// lists the files to be made.
#pragma once

#include <string>
#include <vector>

#include "wizardkit/familywizard.h"

namespace blankprojwizard {

class CPropertyPageSelectCPU : public wizardkit::CFamilyPage {
 public:
  static constexpr UINT kTemplate = 7000;
  static constexpr int kFamilyCombo = 7062, kGroupCombo = 7063, kGroupLabel = 7064;
  static constexpr int kRomCombo = 10006, kRomLabel = 10005;
  CPropertyPageSelectCPU() : CFamilyPage(kTemplate, kFamilyCombo) {}

 protected:
  BOOL OnInitDialog() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  void SetButtons() override;
  // The group and ROM-size pairs follow the family.
  void FamilyChanged() override;
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  int Selected() const;
};

class CPropertyPageFinish : public wizardkit::CFinishPage {
 public:
  static constexpr UINT kTemplate = 7003;
  static constexpr int kList = 7011, kOpenReadme = 7012;
  static constexpr UINT kColumnText = 7034;
  CPropertyPageFinish();

 protected:
  // The build profile, the project and workspace files, then the family
  // template's files beside them.
  bool FilesToMake(wizardkit::CFamilySheet& sheet, std::vector<std::string>& rows) override;
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()
};

class CPropertySheetSelectCPU : public wizardkit::CFamilySheet {
 public:
  explicit CPropertySheetSelectCPU(CWnd* parent = nullptr);

  std::string variant;
  std::string toolHome;  // stays empty
  std::string profileFile, projectFile, workspaceFile;

 protected:
  std::string FindTemplateFolder() override;
};

}  // namespace blankprojwizard
