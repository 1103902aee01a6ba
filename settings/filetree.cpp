#include "filetree.h"

#include "settingsmodel.h"

namespace settings {

IMPLEMENT_DYNCREATE(CFileTreeCtrl, SECTreeCtrl)

CFileTreeCtrl::CFileTreeCtrl() = default;

int CFileTreeCtrl::GetContentWidth() const { return SECTreeCtrl::GetContentWidth() + 16; }

void CFileTreeCtrl::RefreshProjectImages(COneProject* project, const char* configuration) {
  if (!project) return;
  for (auto& folder : project->m_folders) RefreshFolderImages(folder.get(), configuration);
  for (auto& file : project->m_files) RefreshFileImage(file.get(), configuration);
}

void CFileTreeCtrl::RefreshFolderImages(COneFolder* folder, const char* configuration) {
  if (!folder) return;
  for (auto& child : folder->m_folders) RefreshFolderImages(child.get(), configuration);
  for (auto& file : folder->m_files) RefreshFileImage(file.get(), configuration);
}

int FileImageFor(int image, bool noBuild, bool customBuild) {
  if (noBuild) {
    if (image >= 4 && image <= 7) return 16;
    if (image == 8 || image == 9 || image == 20 || image == 21) return 18;
    return -1;
  }
  if (image == 4 || image == 5) return customBuild ? 20 : 6;
  if (image == 8 || image == 9 || (image >= 18 && image <= 21)) return customBuild ? 20 : 8;
  if (image == 16 || image == 17) return 6;
  return image;
}

void CFileTreeCtrl::RefreshFileImage(COneSource* file, const char* configuration) {
  if (!file || file->GetFileKind() == 12 || !m_hWnd) return;
  CString noBuild, customBuild;
  file->GetValue(kFvNoBuild, configuration, noBuild);
  file->GetValue(kFvCustomBuild, configuration, customBuild);
  int image = 0, selected = 0;
  if (!GetItemImage(file->GetTreeItem(), image, selected)) return;
  const int next = FileImageFor(image, noBuild == "1", customBuild == "1");
  if (next < 0) return;
  file->SetTreeImage(*this, configuration, next, 0);
  file->UpdateTreeMark(configuration);
}

}  // namespace settings
