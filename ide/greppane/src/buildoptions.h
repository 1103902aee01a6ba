// The build options sheet (command 36097): the Build, Save and View pages
// of per-user builder switches and the tool folders page; after OK the
// other add-ins are told what changed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kitbag/cpufamily.h"
#include "mfc/propsheet.h"

namespace greppane {

// One check box of a page and its builder value.
struct BuilderSwitch {
  int control;
  const char* value;
  DWORD fallback;
};

// A page of check boxes, each a DWORD of the builder key.
class CBuildSwitchPage : public CPropertyPage {
 public:
  CBuildSwitchPage(UINT templateId, std::vector<BuilderSwitch> switches, const char* helpTopic);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<BuilderSwitch> switches_;
  const char* helpTopic_;
};

class CPropertyPageBld : public CBuildSwitchPage {
 public:
  CPropertyPageBld();
};
class CPropertyPageSave : public CBuildSwitchPage {
 public:
  CPropertyPageSave();
};
class CPropertyPageView : public CBuildSwitchPage {
 public:
  CPropertyPageView();
};

class CPropertySheetBld : public CPropertySheet {
 public:
  explicit CPropertySheetBld(LPCSTR caption) : CPropertySheet(caption) {}
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A builder value with its default when it is missing.
DWORD ReadBuilderSwitch(const char* name, DWORD fallback);

// The families of the tool folders page: from the registry when it holds
// any, else from the template files *.ini of the installation's
// Config\Builder\Template folder.
std::vector<std::unique_ptr<CCpuFamily>> LoadCpuFamilies();

void BuildOptionsCommand();

}  // namespace greppane
