// The editor windows' font-and-colour object: the host's font-and-colour
// page reads and changes the editor profile's font and colour items
// through it.
#pragma once

#include "addin/interfaces.h"
#include "com/server.h"

namespace textdesk {

class CTextFontColor : public zc::ComClass<CTextFontColor, zo::DispatchImpl<zaddin::IFontColor>> {
 public:
  HRESULT GetSizeMinMax(LONG* pMin, LONG* pMax) override;
  HRESULT GetItemCount(LONG* pCount) override;
  HRESULT GetItemName(LONG nIndex, BSTR* pName) override;
  HRESULT GetFontAndSize(VARIANT_BOOL* pFixedPitchOnly, BSTR* pFaceName, LONG* pPointSize) override;
  HRESULT SetFontAndSize(BSTR faceName, LONG pointSize) override;
  HRESULT GetForeColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) override;
  HRESULT GetBackColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) override;
  HRESULT SetForeColor(LONG red, LONG green, LONG blue, LONG nIndex) override;
  HRESULT SetBackColor(LONG red, LONG green, LONG blue, LONG nIndex) override;
  HRESULT Apply() override;
  HRESULT GetAutoForeColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) override;
  HRESULT GetAutoBackColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) override;
  HRESULT GetDefaultFontAndSize(VARIANT_BOOL* pFixedPitchOnly, BSTR* pFaceName, LONG* pPointSize) override;
  HRESULT GetDefaultForeColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) override;
  HRESULT GetDefaultBackColor(LONG* pRed, LONG* pGreen, LONG* pBlue, LONG nIndex) override;
  HRESULT GetWindowName(BSTR* pName) override;
};

}  // namespace textdesk
