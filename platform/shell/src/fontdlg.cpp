// The font dialog as a window: the faces of the font catalogue, their
// styles and sizes, each a name box over a list, the effects and a sample.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "commdlg_internal.h"
#include "shell/dlgs.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/input.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/syscolor.h"
#include "win/text.h"

namespace zsh::fontdlg {

namespace {

struct Face {
  std::string name;
  BYTE charSet;
  bool raster;
  std::vector<int> points;  // raster faces: the sizes they exist in
};

const char* const kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};
const int kTrueTypeSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

struct NamedColor {
  const char* name;
  COLORREF color;
};
const NamedColor kColors[] = {
    {"Black", RGB(0, 0, 0)},       {"Maroon", RGB(128, 0, 0)},    {"Green", RGB(0, 128, 0)},
    {"Olive", RGB(128, 128, 0)},   {"Navy", RGB(0, 0, 128)},      {"Purple", RGB(128, 0, 128)},
    {"Teal", RGB(0, 128, 128)},    {"Gray", RGB(128, 128, 128)},  {"Silver", RGB(192, 192, 192)},
    {"Red", RGB(255, 0, 0)},       {"Lime", RGB(0, 255, 0)},      {"Yellow", RGB(255, 255, 0)},
    {"Blue", RGB(0, 0, 255)},      {"Fuchsia", RGB(255, 0, 255)}, {"Aqua", RGB(0, 255, 255)},
    {"White", RGB(255, 255, 255)},
};

bool SameName(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && _strnicmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// The catalogue's faces the flags let through, each name once.
std::vector<Face> Faces(DWORD flags) {
  std::vector<Face> out;
  for (const zgdi::FontFaceInfo& f : zgdi::FontCatalogue()) {
    const bool raster = f.fontType == RASTER_FONTTYPE;
    if ((flags & CF_FIXEDPITCHONLY) && (f.pitchAndFamily & 3) != FIXED_PITCH) continue;
    if ((flags & (CF_TTONLY | CF_SCALABLEONLY)) && raster) continue;
    if ((flags & CF_ANSIONLY) && f.charSet != ANSI_CHARSET) continue;
    if (std::any_of(out.begin(), out.end(), [&](const Face& o) { return SameName(o.name, f.face); })) continue;
    Face face{f.face, f.charSet, raster, {}};
    for (int h : f.cellHeights) face.points.push_back(MulDiv(h, 72, 96));
    out.push_back(face);
  }
  std::sort(out.begin(), out.end(),
            [](const Face& a, const Face& b) { return lstrcmpiA(a.name.c_str(), b.name.c_str()) < 0; });
  return out;
}

class FontWindow : public dlg::DialogObject<FontWindow> {
  friend class dlg::DialogObject<FontWindow>;

 public:
  explicit FontWindow(CHOOSEFONTA* cf) : cf_(cf), faces_(Faces(cf->Flags)) {
    answer_.face = faces_.empty() ? std::string() : faces_[0].name;
    if (cf->Flags & CF_INITTOLOGFONTSTRUCT) {
      const LOGFONTA& lf = *cf->lpLogFont;
      if (lf.lfFaceName[0]) answer_.face = lf.lfFaceName;
      if (lf.lfHeight) answer_.pointSize = MulDiv(std::abs(lf.lfHeight), 72, 96);
      answer_.weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
      answer_.italic = lf.lfItalic != 0;
      answer_.underline = lf.lfUnderline != 0;
      answer_.strikeOut = lf.lfStrikeOut != 0;
    }
    answer_.color = cf->rgbColors;
  }

  FontAnswer Run() {
    const bool effects = (cf_->Flags & CF_EFFECTS) != 0;
    const DWORD list = LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;
    zui::DLGDEF t = dlg::Frame("Font", 276, 170);
    t.items = {
        zui::ChildItem("Static", stc1, "&Font:", SS_LEFT, 7, 7, 98, 9),
        zui::ChildItem("Edit", edt1, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 17, 98, 12),
        zui::ChildItem(WC_LISTVIEWA, lst1, "", list, 7, 30, 98, 76),
        zui::ChildItem("Static", stc2, "Font st&yle:", SS_LEFT, 112, 7, 68, 9),
        zui::ChildItem("Edit", edt2, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY, 112, 17, 68, 12),
        zui::ChildItem(WC_LISTVIEWA, lst2, "", list, 112, 30, 68, 76),
        zui::ChildItem("Static", stc3, "&Size:", SS_LEFT, 187, 7, 30, 9),
        zui::ChildItem("Edit", edt3, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 187, 17, 30, 12),
        zui::ChildItem(WC_LISTVIEWA, lst3, "", list, 187, 30, 30, 76),
        zui::ChildItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 224, 17, 45, 14),
        zui::ChildItem("Button", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 224, 34, 45, 14),
        zui::ChildItem("Button", pshHelp, "&Help", BS_PUSHBUTTON | WS_TABSTOP, 224, 51, 45, 14),
        zui::ChildItem("Button", grp1, "Effects", BS_GROUPBOX, 7, 110, 98, 52),
        zui::ChildItem("Button", chx1, "Stri&keout", BS_AUTOCHECKBOX | WS_TABSTOP, 13, 122, 80, 10),
        zui::ChildItem("Button", chx2, "&Underline", BS_AUTOCHECKBOX | WS_TABSTOP, 13, 134, 80, 10),
        zui::ChildItem("Static", stc4, "&Color:", SS_LEFT, 13, 148, 28, 9),
        zui::ChildItem("ComboBox", cmb4, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 42, 146, 57, 120),
        zui::ChildItem("Button", grp2, "Sample", BS_GROUPBOX, 112, 110, 157, 52),
        zui::ChildItem(dlg::CanvasClass(), stc5, "", 0, 118, 121, 145, 36),
    };
    if (!(cf_->Flags & CF_SHOWHELP)) t.items[11].style &= ~static_cast<DWORD>(WS_VISIBLE);
    if (!effects)
      for (size_t i = 12; i <= 16; ++i) t.items[i].style &= ~static_cast<DWORD>(WS_VISIBLE);
    return dlg::AnswerOf(this, t, cf_->hwndOwner, answer_);
  }

 private:
  INT_PTR Init() {
    for (int id : {lst1, lst2, lst3}) {
      HWND list = GetDlgItem(hwnd, id);
      RECT r;
      GetClientRect(list, &r);
      dlg::AddColumn(list, 0, "", r.right - r.left - GetSystemMetrics(SM_CXVSCROLL) - 4);
    }
    HWND faces = GetDlgItem(hwnd, lst1);
    for (size_t i = 0; i < faces_.size(); ++i) dlg::AddRow(faces, {faces_[i].name}, static_cast<LPARAM>(i));
    HWND styles = GetDlgItem(hwnd, lst2);
    for (size_t i = 0; i < std::size(kStyles); ++i) dlg::AddRow(styles, {kStyles[i]}, static_cast<LPARAM>(i));
    HWND colors = GetDlgItem(hwnd, cmb4);
    int color = -1;
    for (size_t i = 0; i < std::size(kColors); ++i) {
      SendMessageA(colors, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kColors[i].name));
      if (kColors[i].color == answer_.color) color = static_cast<int>(i);
    }
    SendMessageA(colors, CB_SETCURSEL, static_cast<WPARAM>(color < 0 ? 0 : color), 0);
    if (color < 0) answer_.color = kColors[0].color;
    CheckDlgButton(hwnd, chx1, answer_.strikeOut ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd, chx2, answer_.underline ? BST_CHECKED : BST_UNCHECKED);
    quiet_ = true;
    SetDlgItemTextA(hwnd, edt1, answer_.face.c_str());
    quiet_ = false;
    ShowFace(answer_.face, true);
    const int style = (answer_.weight >= FW_BOLD ? 2 : 0) + (answer_.italic ? 1 : 0);
    dlg::SelectRow(styles, style);
    ShowSize(answer_.pointSize, true);
    HWND name = GetDlgItem(hwnd, edt1);
    SetFocus(name);
    SendMessageA(name, EM_SETSEL, 0, -1);
    return FALSE;  // the focus is set
  }

  const Face* FaceNamed(const std::string& name) const {
    for (const Face& f : faces_)
      if (SameName(f.name, name)) return &f;
    return nullptr;
  }

  // Selects the face in the list (the first one starting with the name
  // when none has it); its sizes fill the size list.
  void ShowFace(const std::string& name, bool exact) {
    int at = -1;
    for (size_t i = 0; i < faces_.size() && at < 0; ++i)
      if (SameName(faces_[i].name, name)) at = static_cast<int>(i);
    for (size_t i = 0; i < faces_.size() && at < 0 && !exact && !name.empty(); ++i)
      if (StartsWith(faces_[i].name, name)) at = static_cast<int>(i);
    if (at >= 0) {
      quiet_ = true;
      dlg::SelectRow(GetDlgItem(hwnd, lst1), at);
      quiet_ = false;
      answer_.face = faces_[static_cast<size_t>(at)].name;
      answer_.charSet = faces_[static_cast<size_t>(at)].charSet;
    }
    FillSizes();
    Resample();
  }

  void FillSizes() {
    const Face* face = FaceNamed(answer_.face);
    std::vector<int> sizes =
        face && face->raster ? face->points : std::vector<int>(std::begin(kTrueTypeSizes), std::end(kTrueTypeSizes));
    if ((cf_->Flags & CF_LIMITSIZE) && cf_->nSizeMax >= cf_->nSizeMin)
      sizes.erase(
          std::remove_if(sizes.begin(), sizes.end(), [&](int s) { return s < cf_->nSizeMin || s > cf_->nSizeMax; }),
          sizes.end());
    sizes_ = sizes;
    HWND list = GetDlgItem(hwnd, lst3);
    quiet_ = true;
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    for (size_t i = 0; i < sizes_.size(); ++i) dlg::AddRow(list, {std::to_string(sizes_[i])}, static_cast<LPARAM>(i));
    for (size_t i = 0; i < sizes_.size(); ++i)
      if (sizes_[i] == answer_.pointSize) dlg::SelectRow(list, static_cast<int>(i));
    quiet_ = false;
  }

  void ShowSize(int points, bool toEdit) {
    answer_.pointSize = points;
    quiet_ = true;
    if (toEdit) SetDlgItemInt(hwnd, edt3, static_cast<UINT>(points), FALSE);
    HWND list = GetDlgItem(hwnd, lst3);
    for (size_t i = 0; i < sizes_.size(); ++i)
      if (sizes_[i] == points) dlg::SelectRow(list, static_cast<int>(i));
    quiet_ = false;
    Resample();
  }

  void Resample() {
    const int style = (answer_.weight >= FW_BOLD ? 2 : 0) + (answer_.italic ? 1 : 0);
    quiet_ = true;
    SetDlgItemTextA(hwnd, edt2, kStyles[style]);
    quiet_ = false;
    if (HWND sample = GetDlgItem(hwnd, stc5)) InvalidateRect(sample, nullptr, FALSE);
  }

  INT_PTR Command(int id, int code) {
    switch (id) {
      case edt1:
        if (code == EN_CHANGE && !quiet_) {
          const std::string typed = dlg::ItemText(hwnd, edt1);
          answer_.face = typed;
          ShowFace(typed, false);
          answer_.face = typed;
        }
        return TRUE;
      case edt3:
        if (code == EN_CHANGE && !quiet_) {
          BOOL ok = FALSE;
          const UINT points = GetDlgItemInt(hwnd, edt3, &ok, FALSE);
          if (ok && points > 0) ShowSize(static_cast<int>(points), false);
        }
        return TRUE;
      case chx1:
      case chx2:
        answer_.strikeOut = IsDlgButtonChecked(hwnd, chx1) == BST_CHECKED;
        answer_.underline = IsDlgButtonChecked(hwnd, chx2) == BST_CHECKED;
        Resample();
        return TRUE;
      case cmb4:
        if (code == CBN_SELCHANGE) {
          if (auto at = dlg::Chosen(hwnd, cmb4, std::size(kColors))) answer_.color = kColors[*at].color;
          Resample();
        }
        return TRUE;
      default:
        return FALSE;
    }
  }

  INT_PTR Notify(const NMHDR* nm) {
    if (!nm || nm->code != LVN_ITEMCHANGED || quiet_) return FALSE;
    const auto* lv = reinterpret_cast<const NMLISTVIEW*>(nm);
    if (!(lv->uChanged & LVIF_STATE) || !(lv->uNewState & LVIS_SELECTED) || (lv->uOldState & LVIS_SELECTED))
      return FALSE;
    const int row = lv->iItem;
    if (nm->idFrom == static_cast<UINT_PTR>(lst1) && row >= 0 && static_cast<size_t>(row) < faces_.size()) {
      quiet_ = true;
      SetDlgItemTextA(hwnd, edt1, faces_[static_cast<size_t>(row)].name.c_str());
      quiet_ = false;
      ShowFace(faces_[static_cast<size_t>(row)].name, true);
    } else if (nm->idFrom == static_cast<UINT_PTR>(lst2) && row >= 0 && row < 4) {
      answer_.italic = (row & 1) != 0;
      answer_.weight = (row & 2) ? FW_BOLD : FW_NORMAL;
      Resample();
    } else if (nm->idFrom == static_cast<UINT_PTR>(lst3) && row >= 0 && static_cast<size_t>(row) < sizes_.size()) {
      ShowSize(sizes_[static_cast<size_t>(row)], true);
    }
    return TRUE;
  }

  LOGFONTA Chosen() const {
    LOGFONTA lf{};
    lf.lfHeight = -MulDiv(std::max(1, answer_.pointSize), 96, 72);
    lf.lfWeight = answer_.weight;
    lf.lfItalic = answer_.italic ? 1 : 0;
    lf.lfUnderline = answer_.underline ? 1 : 0;
    lf.lfStrikeOut = answer_.strikeOut ? 1 : 0;
    lf.lfCharSet = answer_.charSet;
    std::strncpy(lf.lfFaceName, answer_.face.c_str(), LF_FACESIZE - 1);
    return lf;
  }

  void Draw(const DRAWITEMSTRUCT& d) {
    HDC dc = d.hDC;
    RECT r = d.rcItem;
    FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
    const LOGFONTA lf = Chosen();
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, (cf_->Flags & CF_EFFECTS) ? answer_.color : GetSysColor(COLOR_WINDOWTEXT));
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    DrawTextA(dc, "AaBbYyZz", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(font);
  }

  void Ok() {
    BOOL ok = FALSE;
    const UINT points = GetDlgItemInt(hwnd, edt3, &ok, FALSE);
    if (!ok || points == 0 || points > 1638) {
      dlg::Ask(hwnd, "Size must be a number.", "Font", MB_OK | MB_ICONWARNING);
      SetFocus(GetDlgItem(hwnd, edt3));
      return;
    }
    if ((cf_->Flags & CF_LIMITSIZE) && cf_->nSizeMax >= cf_->nSizeMin &&
        (static_cast<int>(points) < cf_->nSizeMin || static_cast<int>(points) > cf_->nSizeMax)) {
      dlg::Ask(hwnd,
               "Size must be between " + std::to_string(cf_->nSizeMin) + " and " + std::to_string(cf_->nSizeMax) +
                   " points.",
               "Font", MB_OK | MB_ICONWARNING);
      SetFocus(GetDlgItem(hwnd, edt3));
      return;
    }
    const std::string face = dlg::ItemText(hwnd, edt1);
    if (face.empty() || ((cf_->Flags & CF_FORCEFONTEXIST) && !FaceNamed(face))) {
      dlg::Ask(hwnd, "There is no font with that name.\nChoose a font from the list of fonts.", "Font",
               MB_OK | MB_ICONWARNING);
      SetFocus(GetDlgItem(hwnd, edt1));
      return;
    }
    if (const Face* known = FaceNamed(face)) {
      answer_.face = known->name;
      answer_.charSet = known->charSet;
    } else {
      answer_.face = face;
    }
    answer_.pointSize = static_cast<int>(points);
    answer_.ok = true;
    EndDialog(hwnd, IDOK);
  }

  CHOOSEFONTA* cf_;
  std::vector<Face> faces_;
  std::vector<int> sizes_;
  FontAnswer answer_;
  bool quiet_ = false;
};

}  // namespace

}  // namespace zsh::fontdlg

namespace zsh::dlg {

FontAnswer RunFontWindow(CHOOSEFONTA* cf) {
  fontdlg::FontWindow window(cf);
  return window.Run();
}

}  // namespace zsh::dlg
