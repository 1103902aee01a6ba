#include "zelt/fontpickers.h"

#include <cstdlib>
#include <cstring>

#include "gdi/gdi.h"
#include "mfc/msgmap.h"
#include "ui/controls.h"
#include "ui/imagelist.h"
#include "ui/messages.h"
#include "ui/window.h"
#include "win/syscolor.h"
#include "win/text.h"

namespace zelt {

namespace {

int SizeValue(const CString& text) { return static_cast<int>(std::strtol(text, nullptr, 10)); }

// Holds the screen's device context for one fill and releases it on every
// path.
class ScreenDC {
 public:
  ScreenDC() : wnd_(::GetDesktopWindow()), dc_(::GetDC(wnd_)) {}
  ~ScreenDC() {
    if (dc_) ::ReleaseDC(wnd_, dc_);
  }
  HDC get() const { return dc_; }

 private:
  HWND wnd_;
  HDC dc_;
};

}  // namespace

void CFontObj::AddSize(const CString& size) {
  for (const CString& s : m_sizes)
    if (s == size) return;
  int value = SizeValue(size);
  auto at = m_sizes.begin();
  while (at != m_sizes.end() && SizeValue(*at) <= value) ++at;
  m_sizes.insert(at, size);
}

// ------------------------------------------------------------ face combo

struct CFontCombo::EnumState {
  CFontCombo* combo;
  HDC dc;
};

namespace {

int CALLBACK AddFaceProc(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM param) {
  auto* state = reinterpret_cast<CFontCombo::EnumState*>(param);
  std::string face(font->lfFaceName, strnlen(font->lfFaceName, LF_FACESIZE));
  bool fixed = (font->lfPitchAndFamily & FIXED_PITCH) != 0;
  if (state->combo->m_faces.count(face) == 0 && (!state->combo->m_bFixedPitchOnly || fixed))
    state->combo->m_faces[face] = std::make_unique<CFontObj>((type & TRUETYPE_FONTTYPE) ? 1 : 0);
  return 1;
}

int CALLBACK AddSizeProc(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD, LPARAM param) {
  auto* state = reinterpret_cast<CFontCombo::EnumState*>(param);
  int points = ::MulDiv(metrics->tmHeight - metrics->tmInternalLeading, 72, ::GetDeviceCaps(state->dc, LOGPIXELSY));
  std::string face(font->lfFaceName, strnlen(font->lfFaceName, LF_FACESIZE));
  char text[16];
  std::snprintf(text, sizeof text, "%d", points);
  if (CFontObj* record = state->combo->FindFace(face.c_str())) record->AddSize(text);
  return 1;
}

}  // namespace

IMPLEMENT_DYNAMIC(CFontCombo, CComboBox)

BEGIN_MESSAGE_MAP(CFontCombo, CComboBox)
ON_WM_CREATE()
END_MESSAGE_MAP()

CFontCombo::CFontCombo() = default;

CFontCombo::~CFontCombo() = default;

void CFontCombo::LoadGlyphs() {
  if (!m_images.GetSafeHandle()) m_images.Create(kGlyphBitmap, 15, 1, RGB(255, 0, 255));
}

int CFontCombo::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CComboBox::OnCreate(lpCreateStruct) == -1) return -1;
  FillFontList();
  return 0;
}

CFontObj* CFontCombo::FindFace(const CString& face) const {
  auto it = m_faces.find(static_cast<const char*>(face));
  return it == m_faces.end() ? nullptr : it->second.get();
}

void CFontCombo::ClearFaces() { m_faces.clear(); }

void CFontCombo::FillFontList() {
  LoadGlyphs();
  ClearFaces();
  ScreenDC screen;
  EnumState state{this, screen.get()};
  LOGFONTA lf{};
  lf.lfCharSet = ANSI_CHARSET;
  int ansi = ::EnumFontFamiliesExA(screen.get(), &lf, AddFaceProc, reinterpret_cast<LPARAM>(&state), 0);
  lf.lfCharSet = SHIFTJIS_CHARSET;
  int japanese = ::EnumFontFamiliesExA(screen.get(), &lf, AddFaceProc, reinterpret_cast<LPARAM>(&state), 0);
  if (ansi != 0 && japanese != 0) {
    for (auto& [face, record] : m_faces) {
      if (record->m_bTrueType) continue;
      LOGFONTA byName{};
      std::strncpy(byName.lfFaceName, face.c_str(), LF_FACESIZE - 1);
      for (BYTE charSet : {BYTE(ANSI_CHARSET), BYTE(DEFAULT_CHARSET), BYTE(SHIFTJIS_CHARSET)}) {
        byName.lfCharSet = charSet;
        if (::EnumFontFamiliesExA(screen.get(), &byName, AddSizeProc, reinterpret_cast<LPARAM>(&state), 0) == 0) break;
      }
    }
  }
  if (!GetSafeHwnd()) return;
  for (const auto& entry : m_faces) {
    const char* face = entry.first.c_str();
    int count = GetCount();
    int at = 0;
    CString item;
    for (; at < count; ++at) {
      GetLBText(at, item);
      if (lstrcmpA(item, face) > 0) break;
    }
    InsertString(at < count ? at : -1, face);
  }
  SetCurSel(0);
}

void CFontCombo::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  HDC dc = lpDrawItemStruct->hDC;
  RECT rect = lpDrawItemStruct->rcItem;
  if (lpDrawItemStruct->itemState & ODS_FOCUS) ::DrawFocusRect(dc, &rect);
  int saved = ::SaveDC(dc);
  HBRUSH brush;
  if (lpDrawItemStruct->itemState & ODS_SELECTED) {
    brush = ::CreateSolidBrush(::GetSysColor(COLOR_HIGHLIGHT));
    ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    brush = ::CreateSolidBrush(::GetBkColor(dc));
  }
  ::SetBkMode(dc, TRANSPARENT);
  ::FillRect(dc, &rect, brush);
  ::DeleteObject(brush);
  int index = static_cast<int>(lpDrawItemStruct->itemID);
  if (index >= 0 && GetSafeHwnd() && index < GetCount()) {
    CString face;
    GetLBText(index, face);
    if (CFontObj* record = FindFace(face)) {
      LoadGlyphs();
      if (m_images.GetSafeHandle())
        ImageList_Draw(m_images, record->m_bTrueType ? 1 : 0, dc, rect.left, rect.top, ILD_TRANSPARENT);
    }
    ::TextOutA(dc, rect.left + 17, rect.top, face, face.GetLength());
  }
  ::RestoreDC(dc, saved);
}

// ----------------------------------------------------------- colour combo

IMPLEMENT_DYNAMIC(CColorComboEx, CComboBox)

CColorComboEx::CColorComboEx() {
  static const COLORREF kFixed[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                                      RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
                                      RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                                      RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
  m_colors[kAuto] = ::GetSysColor(COLOR_WINDOW);
  for (int i = 0; i < 16; ++i) m_colors[i + 1] = kFixed[i];
  m_colors[kMore] = ::GetSysColor(COLOR_WINDOW);
}

void CColorComboEx::PreSubclassWindow() {
  CComboBox::PreSubclassWindow();
  for (int i = 0; i < kEntries; ++i) AddString("");
  SetCurSel(kAuto);
}

int CColorComboEx::FindColor(COLORREF color) const {
  for (int i = 1; i < kEntries; ++i)
    if (m_colors[i] == color) return i;
  return -1;
}

void CColorComboEx::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  HDC dc = lpDrawItemStruct->hDC;
  RECT item = lpDrawItemStruct->rcItem;
  RECT inner = item;
  inner.left += 2;
  inner.top += 2;
  inner.right -= 2;
  inner.bottom -= 2;
  int index = static_cast<int>(lpDrawItemStruct->itemID);
  bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
  if (index == kAuto || index == kMore) {
    HBRUSH window = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
    ::FillRect(dc, &inner, window);
    ::DeleteObject(window);
    if (selected) ::DrawFocusRect(dc, &inner);
    COLORREF oldText = ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const char* label = index == kAuto ? "Auto" : "More...";
    ::DrawTextA(dc, label, -1, &inner, DT_CENTER | DT_SINGLELINE | DT_TOP);
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldText);
  } else if (index > 0 && index < kMore) {
    HBRUSH swatch = ::CreateSolidBrush(m_colors[index]);
    ::FillRect(dc, &inner, swatch);
    ::DeleteObject(swatch);
    if (selected) ::DrawFocusRect(dc, &inner);
  }
  HBRUSH black = ::CreateSolidBrush(RGB(0, 0, 0));
  ::FrameRect(dc, &item, black);
  ::DeleteObject(black);
}

// ---------------------------------------------------------- sample button

IMPLEMENT_DYNAMIC(CSampleTextButton, CButton)

CSampleTextButton::CSampleTextButton() : m_crBack(::GetSysColor(COLOR_BTNFACE)) {}

void CSampleTextButton::SetSample(COLORREF text, COLORREF back, const CString& face, int pointSize, int showText) {
  m_crText = text;
  m_crBack = back;
  m_strFace = face;
  m_nPointSize = pointSize;
  m_bShowText = showText;
  if (GetSafeHwnd()) {
    InvalidateRect(nullptr, TRUE);
    UpdateWindow();
  }
}

void CSampleTextButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  HDC dc = lpDrawItemStruct->hDC;
  LOGFONTA lf{};
  std::strncpy(lf.lfFaceName, m_strFace, LF_FACESIZE - 1);
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = PROOF_QUALITY;
  HDC screen = ::GetDC(HWND());
  lf.lfHeight = -::MulDiv(m_nPointSize, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
  ::ReleaseDC(HWND(), screen);
  HFONT font = ::CreateFontIndirectA(&lf);
  HGDIOBJ oldFont = ::SelectObject(dc, font);
  COLORREF oldText = ::SetTextColor(dc, m_crText);
  int oldMode = ::SetBkMode(dc, TRANSPARENT);
  RECT client = lpDrawItemStruct->rcItem;
  HBRUSH brush = ::CreateSolidBrush(m_bShowText ? m_crBack : m_crText);
  ::FillRect(dc, &client, brush);
  if (m_bShowText) ::DrawTextA(dc, m_strFace, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ::SelectObject(dc, oldFont);
  ::SetTextColor(dc, oldText);
  ::SetBkMode(dc, oldMode);
  ::DeleteObject(font);
  ::DeleteObject(brush);
}

}  // namespace zelt
