// The wizard before an older project is converted: the CPU family of the
// new project, then the files the conversion makes.
#pragma once

#include <string>
#include <vector>

#include "mfc/propsheet.h"

namespace treedesk {

class CPrjSvc;

class CPropertyPageSelectCPU : public CPropertyPage {
 public:
  static constexpr UINT kTemplate = 4460;
  static constexpr int kFamilyCombo = 4402;
  static constexpr UINT kNoHomeText = 4446, kNoHomeCaption = 4445;
  CPropertyPageSelectCPU() : CPropertyPage(kTemplate) {}
  std::string preselected;
  std::vector<std::string> folders, displayNames;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void SetButtons();
};

class CPropertyPageFinish : public CPropertyPage {
 public:
  static constexpr UINT kTemplate = 4461;
  static constexpr int kList = 4463, kOption = 4464;
  static constexpr UINT kColumnText = 4447;
  CPropertyPageFinish() : CPropertyPage(kTemplate) {}
  int option = 1;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnWizardFinish() override;
  void DoDataExchange(CDataExchange* dx) override;
};

class CPropertySheetSelectCPU : public CPropertySheet {
 public:
  CPropertySheetSelectCPU(CPrjSvc* front, const char* caption, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;

  CPrjSvc* front;
  std::string templateFolder;  // with a trailing "\"
  std::string familyIni;
  std::string familyFolder;
  std::string toolchainHome;
  std::string finishFlag;
  std::string oldProjectPath;
};

}  // namespace treedesk
