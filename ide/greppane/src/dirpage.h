// The tool folders page of the build options sheet (template 4201): the
// temporary, tool-home and program folders of each CPU family, checked
// before they are saved per user.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "folderchooser.h"
#include "kitbag/cpufamily.h"
#include "mfc/propsheet.h"

namespace greppane {

class CPropertyPageDir : public CPropertyPage {
 public:
  enum : int {
    IDC_FAMILY = 4215,
    IDC_SECTION = 4216,
    IDC_FOLDER_LIST = 4217,
    IDC_SINGLE_FOLDER = 4202,
    IDC_BROWSE_FOLDER = 4203,
    IDC_SINGLE_LABEL = 4204,
    IDC_REMOVE_FOLDER = 4205,
  };

  explicit CPropertyPageDir(std::vector<std::unique_ptr<CCpuFamily>> families);
  const std::vector<std::unique_ptr<CCpuFamily>>& Families() const { return families_; }
  // The messages a failed check would show (string 4223 with family,
  // section and folder), in family and section order.
  std::vector<std::string> CheckFolders() const;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnApply() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void PlaceSingleFolderControls();
  CCpuFamily* SelectedFamily() const;
  CCpuSection* SelectedSection() const;
  void FillSections(int index);
  void FillFolders();
  void ShowForKind(bool single);
  std::vector<std::string> Rows() const;
  void SetRows(const std::vector<std::string>& rows, bool blankRow);
  void StoreList();
  void TakeTypedFolder();
  void RemoveTypedFolder();
  void BrowseFolder();
  void SaveFamilies();

  std::vector<std::unique_ptr<CCpuFamily>> families_;
  SECListBoxDirEditorCustom editor_;
};

}  // namespace greppane
