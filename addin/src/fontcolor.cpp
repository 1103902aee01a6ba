#include "addin/fontcolor.h"

#include <cstring>

#include "addin/addin.h"
#include "oleaut/bstr.h"
#include "win/error.h"
#include "win/registry.h"
#include "win/syscolor.h"

namespace zaddin {

namespace {

constexpr const char* kZeltKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\";

int ScreenPixelsPerInch() {
  HDC dc = GetDC(HWND());
  int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc) ReleaseDC(HWND(), dc);
  return dpi > 0 ? dpi : 96;
}

LONG HeightOfPoints(LONG points) { return -MulDiv(points, ScreenPixelsPerInch(), 72); }
LONG PointsOfHeight(LONG height) { return -MulDiv(height, 72, ScreenPixelsPerInch()); }

bool ReadString(HKEY key, const char* name, std::string& out) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return false;
  std::string text(size, '\0');
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &size) != ERROR_SUCCESS)
    return false;
  text.resize(strnlen(text.c_str(), text.size()));
  out = text;
  return true;
}

bool ReadDword(HKEY key, const char* name, DWORD& out) {
  DWORD type = 0, value = 0, size = sizeof value;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    return false;
  out = value;
  return true;
}

void SplitColor(COLORREF color, LONG* r, LONG* g, LONG* b) {
  if (!r || !g || !b) return;
  if (color == kAutoColor) {
    *r = *g = *b = -1;
    return;
  }
  *r = color & 0xFF;
  *g = (color >> 8) & 0xFF;
  *b = (color >> 16) & 0xFF;
}

void SetFace(LOGFONTA& font, const std::string& face) {
  // At most 31 characters are kept; a longer name is cut.
  std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
  std::strncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
}

}  // namespace

CFontColor::CFontColor(FontColorConfig config) : config_(std::move(config)) { Load(); }

std::string CFontColor::KeyPath(const char* sub) const {
  return std::string(kZeltKey) + config_.windowKey + "\\" + sub;
}

bool CFontColor::ReadFont(const char* name) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath(name).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  std::string face;
  if (ReadString(key, "FontName", face)) SetFace(font_, face);
  DWORD value = 0;
  if (ReadDword(key, "FontSize", value)) font_.lfHeight = HeightOfPoints(static_cast<LONG>(value));
  if (ReadDword(key, "FontMin", value)) minSize_ = static_cast<LONG>(value);
  if (ReadDword(key, "FontMax", value)) maxSize_ = static_cast<LONG>(value);
  RegCloseKey(key);
  return true;
}

std::string CFontColor::DefaultFace() const {
  std::string face = !config_.defaultFace.empty() ? config_.defaultFace
                     : config_.defaultFaceId      ? LoadAddinString(config_.defaultFaceId)
                                                  : std::string();
  return face.empty() ? std::string("FixedSys") : face;
}

void CFontColor::Load() {
  font_ = LOGFONTA{};
  minSize_ = maxSize_ = 0;
  ReadFont("Font");
  if (font_.lfFaceName[0] == 0 || font_.lfHeight == 0) ReadFont("FontDefault");
  if (font_.lfFaceName[0] == 0 || font_.lfHeight == 0) {
    SetFace(font_, DefaultFace().c_str());
    font_.lfHeight = HeightOfPoints(config_.defaultPoints > 0 ? config_.defaultPoints : 14);
  }
  if (maxSize_ == 0) maxSize_ = 24;
  if (minSize_ == 0) minSize_ = 8;

  if (!config_.items) return;
  static const char* const kColorKeys[] = {"ForeColor", "BackColor", "ForeColorDefault", "BackColorDefault"};
  for (int k = 0; k < 4; ++k) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath(kColorKeys[k]).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    for (ColorItem& item : *config_.items) {
      DWORD value = 0;
      if (!ReadDword(key, item.valueName, value)) continue;
      COLORREF* target[] = {&item.foreColor, &item.backColor, &item.defaultForeColor, &item.defaultBackColor};
      *target[k] = value;
    }
    RegCloseKey(key);
  }
}

ColorItem* CFontColor::Row(LONG nIndex) const {
  if (!config_.items || nIndex < 0 || static_cast<size_t>(nIndex) >= config_.items->size()) return nullptr;
  return &(*config_.items)[static_cast<size_t>(nIndex)];
}

HRESULT CFontColor::GetSizeMinMax(LONG* pMin, LONG* pMax) {
  if (pMin) *pMin = minSize_;
  if (pMax) *pMax = maxSize_;
  return S_OK;
}

HRESULT CFontColor::GetItemCount(LONG* pCount) {
  if (pCount && config_.itemCount)
    *pCount = config_.itemCount();
  else if (pCount)
    *pCount = config_.items ? static_cast<LONG>(config_.items->size()) : 0;
  return S_OK;
}

HRESULT CFontColor::GetItemName(LONG nIndex, BSTR* pName) {
  if (!pName) return S_OK;
  const ColorItem* row = Row(nIndex);
  *pName = zo::BstrFromAnsi(row ? LoadAddinString(row->nameId) : std::string());
  return S_OK;
}

HRESULT CFontColor::GetFontAndSize(VARIANT_BOOL* pFixedPitchOnly, BSTR* pFaceName, LONG* pPointSize) {
  if (pFixedPitchOnly) *pFixedPitchOnly = config_.fixedPitch ? VARIANT_TRUE : VARIANT_FALSE;
  if (pFaceName) *pFaceName = zo::BstrFromAnsi(font_.lfFaceName);
  if (pPointSize) *pPointSize = PointsOfHeight(font_.lfHeight);
  return S_OK;
}

HRESULT CFontColor::SetFontAndSize(BSTR faceName, LONG pointSize) {
  SetFace(font_, zo::AnsiFromBstr(faceName));
  font_.lfHeight = HeightOfPoints(pointSize);
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, KeyPath("Font").c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return S_OK;
  RegSetValueExA(key, "FontName", 0, REG_SZ, reinterpret_cast<const BYTE*>(font_.lfFaceName),
                 static_cast<DWORD>(std::strlen(font_.lfFaceName) + 1));
  DWORD values[] = {static_cast<DWORD>(pointSize), static_cast<DWORD>(minSize_), static_cast<DWORD>(maxSize_)};
  const char* names[] = {"FontSize", "FontMin", "FontMax"};
  for (int i = 0; i < 3; ++i)
    RegSetValueExA(key, names[i], 0, REG_DWORD, reinterpret_cast<const BYTE*>(&values[i]), sizeof(DWORD));
  RegCloseKey(key);
  return S_OK;
}

HRESULT CFontColor::AnswerColor(COLORREF ColorItem::*color, COLORREF plain, LONG nIndex, LONG* pRed, LONG* pGreen,
                                LONG* pBlue) const {
  if (config_.plainColours) {
    if (nIndex != 0) return S_FALSE;
    SplitColor(plain, pRed, pGreen, pBlue);
    return S_OK;
  }
  if (const ColorItem* row = Row(nIndex)) SplitColor(row->*color, pRed, pGreen, pBlue);
  return S_OK;
}

HRESULT CFontColor::GetForeColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  return AnswerColor(&ColorItem::foreColor, 0x000000, nIndex, pRed, pGreen, pBlue);
}

HRESULT CFontColor::GetBackColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  return AnswerColor(&ColorItem::backColor, 0xFFFFFF, nIndex, pRed, pGreen, pBlue);
}

void CFontColor::SetColor(LONG red, LONG green, LONG blue, LONG nIndex, bool fore) {
  ColorItem* row = Row(nIndex);
  if (!row) return;
  COLORREF color = red == -1 && green == -1 && blue == -1 ? kAutoColor : RGB(red & 0xFF, green & 0xFF, blue & 0xFF);
  (fore ? row->foreColor : row->backColor) = color;
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, KeyPath(fore ? "ForeColor" : "BackColor").c_str(), 0, nullptr, 0, KEY_WRITE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  DWORD value = color;
  RegSetValueExA(key, row->valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

HRESULT CFontColor::SetForeColor(LONG red, LONG green, LONG blue, LONG nIndex) {
  if (config_.plainColours) return E_UNEXPECTED;
  SetColor(red, green, blue, nIndex, true);
  return S_OK;
}

HRESULT CFontColor::SetBackColor(LONG red, LONG green, LONG blue, LONG nIndex) {
  if (config_.plainColours) return E_UNEXPECTED;
  SetColor(red, green, blue, nIndex, false);
  return S_OK;
}

HRESULT CFontColor::Apply() {
  if (config_.applyAnswer) return config_.applyAnswer();
  if (config_.apply) config_.apply();
  return S_OK;
}

HRESULT CFontColor::AnswerAutoColor(int ColorItem::*index, int fallback, COLORREF plain, LONG nIndex, LONG* pRed,
                                    LONG* pGreen, LONG* pBlue) const {
  if (config_.plainColours) {
    SplitColor(plain, pRed, pGreen, pBlue);
    return S_OK;
  }
  const ColorItem* row = Row(nIndex);
  SplitColor(GetSysColor(row ? row->*index : fallback) & 0xFFFFFF, pRed, pGreen, pBlue);
  return S_OK;
}

// A row outside the table (the page asks with -1 for a window without
// rows) answers the framework's default, the window text (background)
// colour.
HRESULT CFontColor::GetAutoForeColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  return AnswerAutoColor(&ColorItem::autoForeIndex, COLOR_WINDOWTEXT, 0x000000, nIndex, pRed, pGreen, pBlue);
}

HRESULT CFontColor::GetAutoBackColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  return AnswerAutoColor(&ColorItem::autoBackIndex, COLOR_WINDOW, 0xFFFFFF, nIndex, pRed, pGreen, pBlue);
}

HRESULT CFontColor::GetDefaultFontAndSize(VARIANT_BOOL* pFixedPitchOnly, BSTR* pFaceName, LONG* pPointSize) {
  // A window with one font answers it as its default too.
  if (config_.plainColours) return GetFontAndSize(pFixedPitchOnly, pFaceName, pPointSize);
  std::string face;
  DWORD size = 0;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath("FontDefault").c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    ReadString(key, "FontName", face);
    ReadDword(key, "FontSize", size);
    RegCloseKey(key);
  }
  if (face.empty()) face = DefaultFace();
  if (size == 0) size = 14;
  if (pFixedPitchOnly) *pFixedPitchOnly = VARIANT_FALSE;
  if (pFaceName) *pFaceName = zo::BstrFromAnsi(face);
  if (pPointSize) *pPointSize = static_cast<LONG>(size);
  return S_OK;
}

HRESULT CFontColor::GetDefaultForeColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  if (config_.plainColours) return S_OK;
  if (const ColorItem* row = Row(nIndex)) SplitColor(row->defaultForeColor, pRed, pGreen, pBlue);
  return S_OK;
}

HRESULT CFontColor::GetDefaultBackColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  if (config_.plainColours) return S_OK;
  if (const ColorItem* row = Row(nIndex)) SplitColor(row->defaultBackColor, pRed, pGreen, pBlue);
  return S_OK;
}

HRESULT CFontColor::GetWindowName(BSTR* pName) {
  if (pName)
    *pName = zo::BstrFromAnsi(config_.windowName.empty() ? LoadAddinString(config_.windowNameId) : config_.windowName);
  return S_OK;
}

}  // namespace zaddin
