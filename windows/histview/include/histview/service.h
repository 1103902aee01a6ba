// HistView's objects as other components reach them: the trace window's
// service ("HistView.Service", IService) and the script objects
// ("HistView.Trace" with its address-map and PD-pattern objects).
// Members in interface order after IUnknown and IDispatch.
#pragma once

#include "com/base.h"
#include "dbgwin/servicemembers.h"
#include "oleaut/dispatch.h"
#include "oleaut/memberlist.h"

namespace zo {
// A forward declaration is enough, since the functions below only return references to the table.
class DispatchTable;
}

// X(kind, name, parameters, dispatch types); the debug items are passed as
// their IDispatch.
#define ZELT_HISTVIEW_SERVICE_MEMBERS(X)                                                                           \
  ZELT_DBGWIN_WINDOW_MEMBERS(X)                                                                                    \
  ZELT_DBGWIN_VISIBLE_MEMBERS(X)                                                                                   \
  ZELT_DBGWIN_STATE_MEMBERS(X)                                                                                     \
  X(Method, OpenSrcdlgTraceMode, (), ())                                                                           \
  X(Method, OpenSrcdlgTraceTrigger, (), ())                                                                        \
  X(PropPut, put_TraceAccess, (VARIANT_BOOL access), (VT_BOOL))                                                    \
  X(PropGet, get_TraceAccess, (VARIANT_BOOL * access), (VT_BOOL | VT_BYREF))                                       \
  X(Method, EnableEntryByPilotAgent, (IDispatch * item, VARIANT_BOOL * result), (VT_DISPATCH, VT_BOOL | VT_BYREF)) \
  X(Method, EntryByPilotAgent, (IDispatch * item), (VT_DISPATCH))

namespace histview {

// Clients find the objects by these values, so an id must stay as it is once it has been
// registered or compiled into a caller.
inline constexpr GUID LIBID_HistView = zc::MakeGuid("{1F61C980-24E5-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{1F61C982-24E5-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{1F61C984-24E5-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{1F61C986-24E5-11D4-8DA1-00A0C960D5B5}");
inline constexpr IID IID_IService = zc::MakeGuid("{1F61C985-24E5-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_FontColor = zc::MakeGuid("{1F61C988-24E5-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{D6EF239B-63D4-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Trace = zc::MakeGuid("{E7260B2E-839E-11D4-AE67-00A0C960FD47}");
inline constexpr IID IID_ITrace = zc::MakeGuid("{E7260B2D-839E-11D4-AE67-00A0C960FD47}");
inline constexpr CLSID CLSID_AddressMaps = zc::MakeGuid("{E59CC4B2-5BEC-47F7-A6DA-0C2229D0C4E6}");
inline constexpr IID IID_IAddressMaps = zc::MakeGuid("{E59CC4B1-5BEC-47F7-A6DA-0C2229D0C4E6}");
inline constexpr CLSID CLSID_PdPatterns = zc::MakeGuid("{36C092DE-25F3-4111-999F-1A44D507E9FA}");
// Here the interface id is one above the class id (FB and FA). For the service, the trace and the
// address maps it is one below, so the ids cannot be derived from each other by one rule.
inline constexpr IID IID_IPdPatterns = zc::MakeGuid("{36C092DE-25F3-4111-999F-1A44D507E9FB}");

// The members come from the list above, in list order, which is also their order in the vtable.
// Moving or inserting an entry shifts the slots for callers that were compiled against the old
// order.
struct IService : public IDispatch {
  ZELT_HISTVIEW_SERVICE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  // Protected, so nobody can delete an object through the interface pointer; lifetime goes through
  // Release. It is not virtual either, as a virtual destructor would add a vtable slot that COM
  // callers do not expect.
  ~IService() = default;
};

// The script objects; their members come with the script side.
struct ITrace : public IDispatch {
 protected:
  // Without members of its own the interface has just the slots of IDispatch here, so callers go
  // through Invoke.
  ~ITrace() = default;
};
struct IAddressMaps : public IDispatch {
 protected:
  ~IAddressMaps() = default;
};
struct IPdPatterns : public IDispatch {
 protected:
  ~IPdPatterns() = default;
};

// The type of the pointer alone picks the overload, which lets generic code ask for the table of
// any of these interfaces.
const zo::DispatchTable& DispatchTableOf(IService*);
const zo::DispatchTable& DispatchTableOf(ITrace*);
const zo::DispatchTable& DispatchTableOf(IAddressMaps*);
const zo::DispatchTable& DispatchTableOf(IPdPatterns*);

}  // namespace histview

// These stand outside the namespace, hence the qualified names. Each ties an interface to its base
// and its id, and the three have to be kept in step when an interface is added.
ZC_DECLARE_INTERFACE(histview::IService, IDispatch, histview::IID_IService);
ZC_DECLARE_INTERFACE(histview::ITrace, IDispatch, histview::IID_ITrace);
ZC_DECLARE_INTERFACE(histview::IAddressMaps, IDispatch, histview::IID_IAddressMaps);
ZC_DECLARE_INTERFACE(histview::IPdPatterns, IDispatch, histview::IID_IPdPatterns);
