// ProbeStateView's objects as other components reach them: the window
// service ("ProbeStateView.Service", IService) and the script object
// ("ProbeStateView.EmulatorStatus", IEmulatorStatus).  Members in
// interface order after IUnknown and IDispatch.
#pragma once

#include "com/base.h"
#include "dbgwin/servicemembers.h"
#include "oleaut/dispatch.h"
#include "oleaut/memberlist.h"

namespace zo {
// Turns two member lists into two dual interfaces and names the identities under which they are
// found. The same list serves twice: it declares the struct's virtual members through
// ZO_LIST_DECLARE, and it carries the dispatch types for calls by name. A client creates an object
// by its CLSID, asks for the interface by its IID, and then calls through the slots or through
// IDispatch. Both ways depend on the order and the types in the lists.
class DispatchTable;
}

// X(kind, name, parameters, dispatch types)
#define ZELT_PROBESTATEVIEW_SERVICE_MEMBERS(X) ZELT_DBGWIN_BAR_MEMBERS(X)

// The order here is the slot order. IDispatch ends at slot 6, so Open is 7, Save is 10 and
// get_Minimized is 18; an entry put in the middle moves all behind it. The last list gives one
// type per parameter, in parameter order, and a getter's VARIANT_BOOL* is VT_BOOL | VT_BYREF.
#define ZELT_PROBESTATEVIEW_AUTO_MEMBERS(X)                                                \
  X(Method, Open, (), ())                                                                  \
  X(Method, Close, (), ())                                                                 \
  X(Method, Move, (LONG x, LONG y, LONG width, LONG height), (VT_I4, VT_I4, VT_I4, VT_I4)) \
  X(Method, Save, (BSTR file), (VT_BSTR))                                                  \
  X(PropPut, put_Docking, (VARIANT_BOOL on), (VT_BOOL))                                    \
  X(PropGet, get_Docking, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF | zo::kRetval))         \
  X(PropPut, put_Visible, (VARIANT_BOOL on), (VT_BOOL))                                    \
  X(PropGet, get_Visible, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF | zo::kRetval))         \
  X(PropPut, put_Maximized, (VARIANT_BOOL on), (VT_BOOL))                                  \
  X(PropGet, get_Maximized, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF | zo::kRetval))       \
  X(PropPut, put_Minimized, (VARIANT_BOOL on), (VT_BOOL))                                  \
  X(PropGet, get_Minimized, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF | zo::kRetval))

namespace probestateview {

inline constexpr GUID LIBID_ProbeStateView = zc::MakeGuid("{7DD68100-2BE2-11D4-923B-00A024895E36}");
inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{7DD68102-2BE2-11D4-923B-00A024895E36}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{7DD68104-2BE2-11D4-923B-00A024895E36}");
inline constexpr IID IID_IService = zc::MakeGuid("{7DD68105-2BE2-11D4-923B-00A024895E36}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{7DD68106-2BE2-11D4-923B-00A024895E36}");
inline constexpr IID IID_IFontColor = zc::MakeGuid("{32BEDE71-CA6B-11D4-AED9-00A0C960FD47}");
inline constexpr CLSID CLSID_FontColor = zc::MakeGuid("{32BEDE72-CA6B-11D4-AED9-00A0C960FD47}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{D6EF2389-63D4-11D4-8DA1-00A0C960D5B5}");
// The next value up is the class, and the two just below belong to ReachView's coverage object, so
// a new identity cannot be had by counting on from here.
inline constexpr IID IID_IEmulatorStatus = zc::MakeGuid("{C23F5653-8556-11D4-AE6B-00A0C960FD47}");
inline constexpr CLSID CLSID_EmulatorStatus = zc::MakeGuid("{C23F5654-8556-11D4-AE6B-00A0C960FD47}");

struct IService : public IDispatch {
  ZELT_PROBESTATEVIEW_SERVICE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  // Protected and not virtual: a holder of the interface cannot delete through it and gives it up
  // with Release.
  ~IService() = default;
};

struct IEmulatorStatus : public IDispatch {
  ZELT_PROBESTATEVIEW_AUTO_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IEmulatorStatus() = default;
};

// The pointer's type picks the table, so a bare nullptr would be ambiguous between these two
// overloads.
const zo::DispatchTable& DispatchTableOf(IService*);
const zo::DispatchTable& DispatchTableOf(IEmulatorStatus*);

}  // namespace probestateview

ZC_DECLARE_INTERFACE(probestateview::IService, IDispatch, probestateview::IID_IService);
ZC_DECLARE_INTERFACE(probestateview::IEmulatorStatus, IDispatch, probestateview::IID_IEmulatorStatus);
