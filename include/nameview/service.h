// NameView's window service ("NameView.Service", IService) and its script
// object ("NameView.Symbol", "Symbol" in Cue scripts, ISymbol), members in
// interface order after IUnknown and IDispatch.
#pragma once

#include "com/base.h"
#include "dbgwin/servicemembers.h"
#include "oleaut/dispatch.h"
#include "oleaut/memberlist.h"

namespace zo {
class DispatchTable;
}

// X(kind, name, parameters, dispatch types)
#define ZELT_NAMEVIEW_SERVICE_MEMBERS(X) \
  ZELT_DBGWIN_WINDOW_MEMBERS(X)          \
  ZELT_DBGWIN_VISIBLE_MEMBERS(X)         \
  ZELT_DBGWIN_STATE_MEMBERS(X)

#define ZELT_NAMEVIEW_SYMBOL_MEMBERS(X)                                                    \
  X(Method, Open, (), ())                                                                  \
  X(Method, Close, (), ())                                                                 \
  X(Method, Move, (LONG x, LONG y, LONG width, LONG height), (VT_I4, VT_I4, VT_I4, VT_I4)) \
  ZELT_DBGWIN_SCRIPT_DOCKING_MEMBERS(X)                                                    \
  ZELT_DBGWIN_SCRIPT_STATE_MEMBERS(X)                                                      \
  X(Method, Save, (BSTR file), (VT_BSTR))                                                  \
  X(Method, Select, (VARIANT kind), (VT_VARIANT))

namespace nameview {

inline constexpr GUID LIBID_NameView = zc::MakeGuid("{5D508280-EA35-11D3-90C4-00A0C9490850}");
inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{5D508282-EA35-11D3-90C4-00A0C9490850}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{5D508284-EA35-11D3-90C4-00A0C9490850}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{5D508286-EA35-11D3-90C4-00A0C9490850}");
inline constexpr IID IID_IService = zc::MakeGuid("{5D508285-EA35-11D3-90C4-00A0C9490850}");
inline constexpr CLSID CLSID_FontColor = zc::MakeGuid("{10315727-0BA7-11D4-90C4-00A0C9490850}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{D6EF2399-63D4-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_SymbolAuto = zc::MakeGuid("{E7260B2A-839E-11D4-AE67-00A0C960FD47}");
inline constexpr IID IID_ISymbol = zc::MakeGuid("{E7260B29-839E-11D4-AE67-00A0C960FD47}");

struct IService : public IDispatch {
  ZELT_NAMEVIEW_SERVICE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IService() = default;
};

struct ISymbol : public IDispatch {
  ZELT_NAMEVIEW_SYMBOL_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~ISymbol() = default;
};

const zo::DispatchTable& DispatchTableOf(IService*);
const zo::DispatchTable& DispatchTableOf(ISymbol*);

}  // namespace nameview

ZC_DECLARE_INTERFACE(nameview::IService, IDispatch, nameview::IID_IService);
ZC_DECLARE_INTERFACE(nameview::ISymbol, IDispatch, nameview::IID_ISymbol);
