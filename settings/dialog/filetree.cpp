#include "filetree.h"

#include <mfc/gdi.h>
#include <win/syscolor.h>

#include "prjsetdlg.h"
#include "settingsmodel.h"

namespace settings {

IMPLEMENT_DYNCREATE(CFileTreeCtrl, SECTreeCtrl)

CFileTreeCtrl::CFileTreeCtrl() = default;

int CFileTreeCtrl::GetContentWidth() const { return SECTreeCtrl::GetContentWidth() + 16; }

TreeItemLook CFileTreeCtrl::LookOf(const SECTreePaintContext& pc, bool focused) const {
  constexpr COLORREF kWhite = 0xFFFFFF, kDarkBlue = 0x800000;
  const bool selected = (pc.nState & TVIS_SELECTED) != 0;
  TreeItemLook look;
  look.text = m_textColour;
  look.back = m_backColour;
  if (focused && selected) {
    look.text = kWhite;
    look.back = kDarkBlue;
  }
  const bool dimmed = (pc.dwUserState & 4) == 0;
  const COLORREF dimText = m_dimmedColour;
  const COLORREF dimBack = selected ? (focused ? kDarkBlue : ::GetSysColor(COLOR_SCROLLBAR)) : m_backColour;
  if (!focused && selected && pc.rgbBk == ::GetSysColor(COLOR_HIGHLIGHT)) {
    look.text = ::GetSysColor(COLOR_BTNTEXT);
    look.back = ::GetSysColor(COLOR_SCROLLBAR);
  }
  auto pair = [&look](int image, int selectedImage) {
    look.image = image;
    look.selectedImage = selectedImage;
  };
  auto dim = [&] {
    look.text = dimText;
    look.back = dimBack;
  };
  const bool expanded = IsExpanded(pc.hItem);
  const bool altered = (pc.dwUserState & 2) != 0;
  switch (pc.iImage) {
    case 4:
      if (expanded) pair(5, 5);
      break;
    case 12:
      if (expanded) pair(13, 13);
      break;
    case 6:
    case 22:
    case 16:
    case 18:
      if (dimmed) {
        const int image = pc.iImage == 16 || pc.iImage == 18 ? 26 : 25;
        dim();
        pair(image, image);
      }
      break;
    case 8:
      if (altered && !dimmed) {
        pair(6, 7);
      } else if (dimmed) {
        dim();
        pair(altered ? 25 : 27, altered ? 25 : 27);
      }
      break;
    default:
      break;
  }
  look.mark = (pc.dwUserState & 1) != 0 && m_markImages;
  return look;
}

void CFileTreeCtrl::DrawItem(SECTreePaintContext& pc) {
  const TreeItemLook look = LookOf(pc, CWnd::GetFocus() == this);
  pc.rgbText = look.text;
  pc.rgbBk = look.back;
  if (look.image >= 0) {
    const int image = pc.iImage, selectedImage = pc.iSelectedImage;
    pc.iImage = look.image;
    pc.iSelectedImage = look.selectedImage;
    DrawItemBase(pc);
    pc.iImage = image;
    pc.iSelectedImage = selectedImage;
  } else {
    DrawItemBase(pc);
  }
  if (look.mark && pc.pDC)
    ImageList_Draw(m_markImages->GetSafeHandle(), 24, pc.pDC->GetSafeHdc(), pc.rectLabel.right + 2,
                   pc.rectLabel.top + 1, ILD_TRANSPARENT);
}

void CFileTreeCtrl::OnLButtonDown(CPoint point) {
  UINT flags = 0;
  const HTREEITEM item = HitTest(point, &flags);
  if (!item || !(flags & TVHT_ONITEMBUTTON) || IsExpanded(item)) return;
  int image = 0, selectedImage = 0;
  GetItemImage(item, image, selectedImage);
  if (image != 2) return;
  CZeltPrjSetDlg* dialog = dynamic_cast<CZeltPrjSetDlg*>(GetParent());
  CAllProjectData* data = dialog ? dialog->GetProjectData() : nullptr;
  if (COneProject* project = data ? data->FindByTreeItem(*this, item) : nullptr)
    RefreshProjectImages(project, dialog->GetConfiguration());
}

LRESULT CFileTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) OnLButtonDown(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
  const LRESULT answer = SECTreeCtrl::WindowProc(message, wParam, lParam);
  if (message == WM_HSCROLL || message == WM_VSCROLL) Invalidate(TRUE);
  return answer;
}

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
