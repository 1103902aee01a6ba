// ReachView's objects as other components reach them: the window service
// ("ReachView.Service", IService) and the script object
// ("ReachView.Coverage", ICoverage).  Members in interface order after
// IUnknown and IDispatch.
#pragma once

#include "com/base.h"
#include "dbgwin/servicemembers.h"
#include "oleaut/dispatch.h"
#include "oleaut/memberlist.h"

namespace zo {
// Builds the interfaces of the coverage window's service and of its script object from member
// lists, and gives the identities to create and query them by. The service's list is two lists
// joined: the bar members shared with other debugger windows come first, then the members that
// open the coverage view at a function, module, line or address. Each list supplies both the
// virtual members and the dispatch types, so slots and calls by name stay in step only while an
// entry is changed as a whole.
class DispatchTable;
}

// X(kind, name, parameters, dispatch types)
#define ZELT_REACHVIEW_SERVICE_MEMBERS(X) \
  ZELT_DBGWIN_BAR_MEMBERS(X)              \
  ZELT_REACHVIEW_SERVICE_OWN_MEMBERS(X)

// The members only this service has.
#define ZELT_REACHVIEW_SERVICE_OWN_MEMBERS(X)                                                                     \
  X(Method, CoverageOpenWithFunction, (BSTR module, BSTR function), (VT_BSTR, VT_BSTR))                           \
  X(Method, CoverageOpenWithModule, (BSTR name), (VT_BSTR))                                                       \
  X(Method, CoverageOpenWithLine, (BSTR file, LONG line), (VT_BSTR, VT_I4))                                       \
  X(Method, CoverageOpenWithAddress, (LONG address), (VT_I4))                                                     \
  X(Method, EnableOpenByPilotAgent, (IDispatch * item, VARIANT_BOOL * enable), (VT_DISPATCH, VT_BOOL | VT_BYREF)) \
  X(Method, OpenByPilotAgent, (IDispatch * item), (VT_DISPATCH))

// Open is slot 7 and get_Minimized 18, as in the emulator status object; Clear, put_Record and
// get_Record follow at 19 to 21. Save differs from that object's: after the file it takes three
// VARIANTs, so a call has to supply four arguments, and code written for one object's Save does
// not fit the other's.
#define ZELT_REACHVIEW_COVERAGE_MEMBERS(X)                                                 \
  X(Method, Open, (), ())                                                                  \
  X(Method, Close, (), ())                                                                 \
  X(Method, Move, (LONG x, LONG y, LONG width, LONG height), (VT_I4, VT_I4, VT_I4, VT_I4)) \
  X(Method, Save, (BSTR file, VARIANT kind, VARIANT first, VARIANT second),                \
    (VT_BSTR, VT_VARIANT, VT_VARIANT, VT_VARIANT))                                         \
  X(PropPut, put_Docking, (VARIANT_BOOL docked), (VT_BOOL))                                \
  X(PropGet, get_Docking, (VARIANT_BOOL * docked), (VT_BOOL | VT_BYREF))                   \
  X(PropPut, put_Visible, (VARIANT_BOOL visible), (VT_BOOL))                               \
  X(PropGet, get_Visible, (VARIANT_BOOL * visible), (VT_BOOL | VT_BYREF))                  \
  X(PropPut, put_Maximized, (VARIANT_BOOL on), (VT_BOOL))                                  \
  X(PropGet, get_Maximized, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF))                     \
  X(PropPut, put_Minimized, (VARIANT_BOOL on), (VT_BOOL))                                  \
  X(PropGet, get_Minimized, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF))                     \
  X(Method, Clear, (), ())                                                                 \
  X(PropPut, put_Record, (VARIANT_BOOL on), (VT_BOOL))                                     \
  X(PropGet, get_Record, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF))

namespace reachview {

inline constexpr GUID LIBID_ReachView = zc::MakeGuid("{DE692CA0-2801-11D4-923B-00A024895E36}");
inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{DE692CA2-2801-11D4-923B-00A024895E36}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{DE692CA4-2801-11D4-923B-00A024895E36}");
// Interface and class identities differ by a single digit here, A5 and A6. In COM both are plain
// GUIDs, so the compiler does not notice when they are swapped in a creation call.
inline constexpr IID IID_IService = zc::MakeGuid("{DE692CA5-2801-11D4-923B-00A024895E36}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{DE692CA6-2801-11D4-923B-00A024895E36}");
inline constexpr IID IID_IFontColorObject = zc::MakeGuid("{DE692CA7-2801-11D4-923B-00A024895E36}");
inline constexpr CLSID CLSID_FontColor = zc::MakeGuid("{DE692CA8-2801-11D4-923B-00A024895E36}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{D6EF2387-63D4-11D4-8DA1-00A0C960D5B5}");
inline constexpr IID IID_ICoverage = zc::MakeGuid("{C23F5651-8556-11D4-AE6B-00A0C960FD47}");
inline constexpr CLSID CLSID_Coverage = zc::MakeGuid("{C23F5652-8556-11D4-AE6B-00A0C960FD47}");

// The slots of the service's own members start where the shared bar list ends, so an entry added
// to that list moves CoverageOpenWithFunction and the five after it. Addresses are passed as a
// signed LONG: 0x80000000 goes in as -2147483648.
struct IService : public IDispatch {
  ZELT_REACHVIEW_SERVICE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IService() = default;
};

struct ICoverage : public IDispatch {
  ZELT_REACHVIEW_COVERAGE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~ICoverage() = default;
};

// Overloads chosen by the interface pointer's type; an object that derives from both interfaces
// has to cast to one of them first.
const zo::DispatchTable& DispatchTableOf(IService*);
const zo::DispatchTable& DispatchTableOf(ICoverage*);

}  // namespace reachview

// Names the interface, its direct base and its IID together; the base given here has to stay the
// one the struct derives from.
ZC_DECLARE_INTERFACE(reachview::IService, IDispatch, reachview::IID_IService);
ZC_DECLARE_INTERFACE(reachview::ICoverage, IDispatch, reachview::IID_ICoverage);
