#include "textdesk/fontcolorauto.h"

#include "oleaut/bstr.h"
#include "textdesk/profile.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourceservice.h"
#include "textdesk/sourceview.h"
#include "textdesk/textdoc.h"
#include "win/syscolor.h"

namespace textdesk {

namespace {

constexpr COLORREF kAutomatic = static_cast<COLORREF>(-1);
constexpr UINT kWindowNameId = 17358;

bool ValidItem(LONG index) { return index >= 0 && index < TheProFile().m_nColorCount; }

HRESULT PutComponents(COLORREF colour, LONG* red, LONG* green, LONG* blue) {
  const bool automatic = colour == kAutomatic;
  if (red) *red = automatic ? -1 : GetRValue(colour);
  if (green) *green = automatic ? -1 : GetGValue(colour);
  if (blue) *blue = automatic ? -1 : GetBValue(colour);
  return S_OK;
}

HRESULT StoreColour(CDWordArray& colours, LONG red, LONG green, LONG blue, LONG index) {
  if (!ValidItem(index) || index >= colours.GetSize()) return E_INVALIDARG;
  colours[index] = red == -1 || green == -1 || blue == -1
                       ? kAutomatic
                       : RGB(static_cast<BYTE>(red), static_cast<BYTE>(green), static_cast<BYTE>(blue));
  return S_OK;
}

HRESULT ItemColour(const CDWordArray& colours, LONG index, LONG* red, LONG* green, LONG* blue) {
  if (!ValidItem(index) || index >= colours.GetSize()) return E_INVALIDARG;
  return PutComponents(colours[index], red, green, blue);
}

}  // namespace

HRESULT CTextFontColor::GetSizeMinMax(LONG* pMin, LONG* pMax) {
  long minimum = 0, maximum = 0;
  TheProFile().GetSizeMinMax(&minimum, &maximum);
  if (pMin) *pMin = minimum;
  if (pMax) *pMax = maximum;
  return S_OK;
}

HRESULT CTextFontColor::GetItemCount(LONG* pCount) {
  if (pCount) *pCount = TheProFile().m_nColorCount;
  return S_OK;
}

HRESULT CTextFontColor::GetItemName(LONG nIndex, BSTR* pName) {
  const DozeRuraProFile& profile = TheProFile();
  if (!ValidItem(nIndex)) return E_INVALIDARG;
  const char* name =
      nIndex < profile.m_aColorName.GetSize() ? static_cast<const char*>(profile.m_aColorName[nIndex]) : "";
  if (pName) *pName = zo::BstrFromAnsi(name);
  return S_OK;
}

HRESULT CTextFontColor::GetFontAndSize(VARIANT_BOOL* pFixedPitchOnly, BSTR* pFaceName, LONG* pPointSize) {
  DozeRuraProFile& profile = TheProFile();
  short fixedPitch = 0;
  profile.GetDefaultFontAndSize(&fixedPitch, nullptr, nullptr);
  if (pFixedPitchOnly) *pFixedPitchOnly = fixedPitch ? VARIANT_TRUE : VARIANT_FALSE;
  if (pFaceName) *pFaceName = zo::BstrFromAnsi(static_cast<const char*>(profile.m_strFontName));
  if (pPointSize) *pPointSize = profile.m_nFontSize;
  return S_OK;
}

HRESULT CTextFontColor::SetFontAndSize(BSTR faceName, LONG pointSize) {
  DozeRuraProFile& profile = TheProFile();
  profile.m_strFontName = zo::AnsiFromBstr(faceName).c_str();
  profile.m_nFontSize = static_cast<int>(pointSize);
  return S_OK;
}

HRESULT CTextFontColor::GetForeColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  return ItemColour(TheProFile().m_aForeColor, nIndex, pRed, pGreen, pBlue);
}

HRESULT CTextFontColor::GetBackColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  return ItemColour(TheProFile().m_aBackColor, nIndex, pRed, pGreen, pBlue);
}

HRESULT CTextFontColor::SetForeColor(LONG red, LONG green, LONG blue, LONG nIndex) {
  return StoreColour(TheProFile().m_aForeColor, red, green, blue, nIndex);
}

HRESULT CTextFontColor::SetBackColor(LONG red, LONG green, LONG blue, LONG nIndex) {
  return StoreColour(TheProFile().m_aBackColor, red, green, blue, nIndex);
}

HRESULT CTextFontColor::Apply() {
  TheProFile().WriteFontParameters();
  const TextDeskTemplates& templates = DocTemplates();
  for (CDocTemplate* templ : {templates.source, templates.mixed, templates.currentPc}) {
    if (!templ) continue;
    for (CSourceDocument* doc : SourceDocumentsOf(templ)) {
      POSITION pos = doc->GetFirstViewPosition();
      if (auto* view = pos ? dynamic_cast<CSourceView*>(doc->GetNextView(pos)) : nullptr) view->ApplyColours();
      doc->RefreshAllTags();
      doc->ApplyProfileFont();
    }
  }
  return S_OK;
}

HRESULT CTextFontColor::GetAutoForeColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  const DozeRuraProFile& profile = TheProFile();
  if (!ValidItem(nIndex) || nIndex >= profile.m_aAutoForeColor.GetSize()) return E_INVALIDARG;
  return PutComponents(GetSysColor(static_cast<int>(profile.m_aAutoForeColor[nIndex])), pRed, pGreen, pBlue);
}

HRESULT CTextFontColor::GetAutoBackColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  const DozeRuraProFile& profile = TheProFile();
  if (!ValidItem(nIndex) || nIndex >= profile.m_aAutoBackColor.GetSize()) return E_INVALIDARG;
  return PutComponents(GetSysColor(static_cast<int>(profile.m_aAutoBackColor[nIndex])), pRed, pGreen, pBlue);
}

HRESULT CTextFontColor::GetDefaultFontAndSize(VARIANT_BOOL* pFixedPitchOnly, BSTR* pFaceName, LONG* pPointSize) {
  short fixedPitch = 0;
  int size = 0;
  TheProFile().GetDefaultFontAndSize(&fixedPitch, pFaceName, &size);
  if (pFixedPitchOnly) *pFixedPitchOnly = fixedPitch ? VARIANT_TRUE : VARIANT_FALSE;
  if (pPointSize) *pPointSize = size;
  return S_OK;
}

HRESULT CTextFontColor::GetDefaultForeColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  if (!ValidItem(nIndex)) return E_INVALIDARG;
  return PutComponents(TheProFile().GetDefaultForeColor(static_cast<int>(nIndex)), pRed, pGreen, pBlue);
}

HRESULT CTextFontColor::GetDefaultBackColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) {
  if (!ValidItem(nIndex)) return E_INVALIDARG;
  return PutComponents(TheProFile().GetDefaultBackColor(static_cast<int>(nIndex)), pRed, pGreen, pBlue);
}

HRESULT CTextFontColor::GetWindowName(BSTR* pName) {
  if (pName) *pName = zo::BstrFromAnsi(static_cast<const char*>(TextDeskString(kWindowNameId)));
  return S_OK;
}

}  // namespace textdesk
