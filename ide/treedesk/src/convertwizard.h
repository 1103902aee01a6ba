// The wizard before an older project is converted: the CPU family of the
// new project, then the files the conversion makes.
#pragma once

#include <string>
#include <vector>

#include "wizardkit/familywizard.h"

namespace treedesk {

class CPrjSvc;

class CPropertyPageSelectCPU : public wizardkit::CFamilyPage {
 public:
  static constexpr UINT kTemplate = 4460;
  static constexpr int kFamilyCombo = 4402;
  static constexpr UINT kNoHomeText = 4446, kNoHomeCaption = 4445;
  CPropertyPageSelectCPU() : CFamilyPage(kTemplate, kFamilyCombo) {}
  std::string preselected;

 protected:
  BOOL OnInitDialog() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  void SetButtons() override;
};

class CPropertyPageFinish : public wizardkit::CFinishPage {
 public:
  static constexpr UINT kTemplate = 4461;
  static constexpr int kList = 4463, kOption = 4464;
  static constexpr UINT kColumnText = 4447;
  CPropertyPageFinish();

 protected:
  // The files the project service's conversion makes.
  bool FilesToMake(wizardkit::CFamilySheet& sheet, std::vector<std::string>& rows) override;
};

class CPropertySheetSelectCPU : public wizardkit::CFamilySheet {
 public:
  CPropertySheetSelectCPU(CPrjSvc* front, const char* caption, CWnd* parent = nullptr);

  CPrjSvc* front;
  std::string familyIni;
  std::string toolchainHome;
  std::string oldProjectPath;

 protected:
  std::string FindTemplateFolder() override;
};

}  // namespace treedesk
