// The tree of projects, folders and files of the build-settings dialog.
#pragma once

#include <toolkit/treectrl.h>

namespace settings {

class CAllProjectData;
class COneFolder;
class COneProject;
class COneSource;

// How one item is drawn: colours and the image pair (-1: the item's own).
struct TreeItemLook {
  COLORREF text = 0;
  COLORREF back = 0;
  int image = -1;
  int selectedImage = -1;
  bool mark = false;
};

class CFileTreeCtrl : public SECTreeCtrl {
  DECLARE_DYNCREATE(CFileTreeCtrl)
 public:
  CFileTreeCtrl();

  // The widest row plus room for the own-options mark.
  int GetContentWidth() const override;
  void DrawItem(SECTreePaintContext& pc) override;
  // The colours and images of an item as the paint context gives it.
  TreeItemLook LookOf(const SECTreePaintContext& pc, bool focused) const;
  // The file images of every file of a project or folder after the
  // values of `configuration`.
  void RefreshProjectImages(COneProject* project, const char* configuration);
  void RefreshFolderImages(COneFolder* folder, const char* configuration);
  void RefreshFileImage(COneSource* file, const char* configuration);

  COLORREF m_textColour = 0x000000;
  COLORREF m_backColour = 0xFFFFFF;
  COLORREF m_dimmedColour = 0xC0C0C0;
  CImageList* m_markImages = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnLButtonDown(CPoint point);
};

// The image a file's item gets for its "NoBuild" and "CustomBuild" values;
// -1: the item keeps its image and its mark.
int FileImageFor(int image, bool noBuild, bool customBuild);

}  // namespace settings
