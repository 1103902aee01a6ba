// The owner-drawn pickers of the font-and-colour page: the face combo
// with its per-face size records, the colour combo of 18 entries and the
// sample button.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mfc/ctrl.h"
#include "mfc/cstring.h"

namespace zelt {

// One listed face: its TrueType flag and, for other faces, the point
// sizes it exists in (ascending by value, no two equal texts).
class CFontObj {
 public:
  explicit CFontObj(int trueType = 0) : m_bTrueType(trueType) {}
  void AddSize(const CString& size);

  int m_bTrueType;
  std::vector<CString> m_sizes;
};

class CFontCombo : public CComboBox {
  DECLARE_DYNAMIC(CFontCombo)
 public:
  static constexpr UINT kGlyphBitmap = 13106;

  CFontCombo();
  ~CFontCombo() override;

  // Refills the face map from the installed fonts, lists the faces in
  // collation order and selects the first; the caller empties the list.
  void FillFontList();
  // The record of a face, or NULL.
  CFontObj* FindFace(const CString& face) const;
  void ClearFaces();
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);

  int m_bFixedPitchOnly = 0;
  std::map<std::string, std::unique_ptr<CFontObj>> m_faces;

  // Enumeration callbacks' shared state.
  struct EnumState;

 private:
  void LoadGlyphs();
  CImageList m_images;
  DECLARE_MESSAGE_MAP()
};

class CColorComboEx : public CComboBox {
  DECLARE_DYNAMIC(CColorComboEx)
 public:
  static constexpr int kEntries = 18;
  static constexpr int kAuto = 0;
  static constexpr int kMore = 17;

  CColorComboEx();
  // Attached to the dialog's control: one empty string per entry, entry 0
  // selected.
  void PreSubclassWindow() override;
  // The entry holding the colour among 1 to 17 (first match), or -1.
  int FindColor(COLORREF color) const;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  COLORREF m_colors[kEntries];
};

class CSampleTextButton : public CButton {
  DECLARE_DYNAMIC(CSampleTextButton)
 public:
  CSampleTextButton();
  void SetSample(COLORREF text, COLORREF back, const CString& face, int pointSize, int showText);
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void PostNcDestroy() override { delete this; }

  int m_nPointSize = 0;
  CString m_strFace;
  int m_bShowText = 0;
  COLORREF m_crBack;
  COLORREF m_crText = 0;
};

}  // namespace zelt
