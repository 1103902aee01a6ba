// FaultHelp's service ("FaultHelp.Service", FaultHelp::IService): message
// boxes with help and the help of message codes.  Slots 7 to 12 follow
// IUnknown and IDispatch in the order below.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace faulthelp {

struct IService : public IDispatch {
  virtual HRESULT ShowMessageBox(BSTR caption, BSTR text, LONG hwndOwner, LONG style, LONG helpId,
                                 LONG* result) = 0;                                       // 7
  virtual HRESULT ShowMessageHelp(LONG code) = 0;                                         // 8
  virtual HRESULT HtmlHelp(LONG hwnd, LONG position, LONG hInstance, LONG stringId) = 0;  // 9
  virtual HRESULT ShowHelpTopic(BSTR topic) = 0;                                          // 10
  virtual HRESULT ShowHelpFile(BSTR path) = 0;                                            // 11
  virtual HRESULT ShowHelpContents(BSTR file) = 0;                                        // 12

 protected:
  ~IService() = default;
};

inline constexpr IID IID_IService = zc::MakeGuid("{9DA8ADB3-79A3-11D4-B7FC-000001002264}");

}  // namespace faulthelp

ZC_DECLARE_INTERFACE(faulthelp::IService, IDispatch, faulthelp::IID_IService);
