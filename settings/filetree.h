// The tree of projects, folders and files of the build-settings dialog.
#pragma once

#include <toolkit/treectrl.h>

namespace settings {

class CAllProjectData;
class COneFolder;
class COneProject;
class COneSource;

class CFileTreeCtrl : public SECTreeCtrl {
  DECLARE_DYNCREATE(CFileTreeCtrl)
 public:
  CFileTreeCtrl();

  // The widest row plus room for the own-options mark.
  int GetContentWidth() const override;
  // The file images of every file of a project or folder after the
  // values of `configuration`.
  void RefreshProjectImages(COneProject* project, const char* configuration);
  void RefreshFolderImages(COneFolder* folder, const char* configuration);
  void RefreshFileImage(COneSource* file, const char* configuration);

  COLORREF m_textColour = 0x000000;
  COLORREF m_backColour = 0xFFFFFF;
  COLORREF m_dimmedColour = 0xC0C0C0;
  CImageList* m_markImages = nullptr;
};

// The image a file's item gets for its "NoBuild" and "CustomBuild" values;
// -1: the item keeps its image and its mark.
int FileImageFor(int image, bool noBuild, bool customBuild);

}  // namespace settings
