// DumpView's window service ("DumpView.Service"): IService and its
// extension IService2 (the marked range), members in interface order.
// Other windows and add-ins bind these by slot; the list drives the
// interfaces and their dispatch table.  VB = VARIANT_BOOL.
#pragma once

#include "com/base.h"
#include "dbgwin/servicemembers.h"
#include "oleaut/dispatch.h"
#include "oleaut/memberlist.h"
#include "pilothub/results.h"

namespace zo {
// Builds the window service and its extension from two member lists, so that the vtables and any
// table expanded from the same lists agree on order and types. Nearly every call names its window
// by a SHORT index, and state is read and written through property pairs on that index. The
// extension derives from the first interface and appends its own members, so an IService2 pointer
// also serves callers that know only IService. Each of the two has its own IID and its own table
// overload.
class DispatchTable;
}

// X(kind, name, parameters, dispatch types); kind is Method, PropGet or
// PropPut (a property's name is the member's without "get_"/"put_").
#define ZELT_DUMPVIEW_SERVICE_MEMBERS(X)                                                        \
  X(Method, OpenWindow, (LONG address, SHORT index), (VT_I4, VT_I2))                            \
  X(Method, CloseWindow, (SHORT index), (VT_I2))                                                \
  X(Method, ShowWindow, (SHORT index, SHORT nCmdShow), (VT_I2, VT_I2))                          \
  X(Method, MoveWindow, (SHORT index, SHORT x, SHORT y, SHORT width, SHORT height),             \
    (VT_I2, VT_I2, VT_I2, VT_I2, VT_I2))                                                        \
  X(Method, RedrawWindow, (SHORT index), (VT_I2))                                               \
  X(Method, SaveData, (SHORT index, BSTR path), (VT_I2, VT_BSTR))                               \
  ZELT_DBGWIN_INDEXED_BAR_MEMBERS(X)                                                            \
  X(PropGet, get_NumberFormat, (SHORT index, SHORT * format), (VT_I2, VT_I2 | VT_BYREF))        \
  X(PropPut, put_NumberFormat, (SHORT index, SHORT format), (VT_I2, VT_I2))                     \
  X(PropGet, get_UnitWidth, (SHORT index, SHORT * unit), (VT_I2, VT_I2 | VT_BYREF))             \
  X(PropPut, put_UnitWidth, (SHORT index, SHORT unit), (VT_I2, VT_I2))                          \
  X(PropGet, get_AsciiColumn, (SHORT index, VARIANT_BOOL * shown), (VT_I2, VT_BOOL | VT_BYREF)) \
  X(PropPut, put_AsciiColumn, (SHORT index, VARIANT_BOOL shown), (VT_I2, VT_BOOL))              \
  X(PropGet, get_Address, (SHORT index, LONG * address), (VT_I2, VT_I4 | VT_BYREF))             \
  X(PropPut, put_Address, (SHORT index, LONG address), (VT_I2, VT_I4))                          \
  X(PropPut, put_AutoUpdate, (SHORT index, VARIANT_BOOL on), (VT_I2, VT_BOOL))                  \
  X(PropGet, get_AutoUpdate, (SHORT index, VARIANT_BOOL * on), (VT_I2, VT_BOOL | VT_BYREF))     \
  X(PropPut, put_RefreshCycle, (SHORT index, FLOAT seconds), (VT_I2, VT_R4))                    \
  X(PropGet, get_RefreshCycle, (SHORT index, FLOAT * seconds), (VT_I2, VT_R4 | VT_BYREF))       \
  X(PropGet, get_WindowCount, (SHORT * count), (VT_I2 | VT_BYREF))                              \
  X(PropGet, get_WindowOpen, (SHORT index, VARIANT_BOOL * open), (VT_I2, VT_BOOL | VT_BYREF))   \
  X(PropPut, put_TriggerMode, (SHORT index, VARIANT_BOOL on), (VT_I2, VT_BOOL))                 \
  X(PropGet, get_TriggerMode, (SHORT index, VARIANT_BOOL * on), (VT_I2, VT_BOOL | VT_BYREF))    \
  X(PropGet, get_KeepMarks, (SHORT index, VARIANT_BOOL * on), (VT_I2, VT_BOOL | VT_BYREF))      \
  X(PropPut, put_KeepMarks, (SHORT index, VARIANT_BOOL on), (VT_I2, VT_BOOL))                   \
  X(PropGet, get_FixedWidth, (SHORT index, VARIANT_BOOL * on), (VT_I2, VT_BOOL | VT_BYREF))     \
  X(PropPut, put_FixedWidth, (SHORT index, VARIANT_BOOL on), (VT_I2, VT_BOOL))                  \
  X(PropGet, get_FixedBytesPerLine, (SHORT index, SHORT * count), (VT_I2, VT_I2 | VT_BYREF))    \
  X(PropPut, put_FixedBytesPerLine, (SHORT index, SHORT count), (VT_I2, VT_I2))                 \
  X(PropGet, get_ManualRefresh, (SHORT index, VARIANT_BOOL * on), (VT_I2, VT_BOOL | VT_BYREF))  \
  X(PropPut, put_ManualRefresh, (SHORT index, VARIANT_BOOL on), (VT_I2, VT_BOOL))               \
  X(Method, SaveScript, (BSTR path, SHORT index), (VT_BSTR, VT_I2))

// None of these three takes a window index, unlike most of the base list, so the marked range is
// not addressed per window. They are kept in a list of their own because appending them to the
// base list would change IService itself.
#define ZELT_DUMPVIEW_SERVICE2_MEMBERS(X)                         \
  X(Method, ClearMarkRange, (), ())                               \
  X(Method, SetMarkRange, (LONG start, LONG end), (VT_I4, VT_I4)) \
  X(Method, IsInMarkRange, (LONG address, VARIANT_BOOL * inside), (VT_I4, VT_BOOL | VT_BYREF))

namespace dumpview {

// Identifies the type library, not something that can be created; the CLSID constants below name
// the classes.
inline constexpr GUID LIBID_DumpView = zc::MakeGuid("{E89B5BC0-EACC-11D3-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{E89B5BC2-EACC-11D3-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{E89B5BC4-EACC-11D3-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{E89B5BC6-EACC-11D3-8DA1-00A0C960D5B5}");
inline constexpr IID IID_IService = zc::MakeGuid("{E89B5BC5-EACC-11D3-8DA1-00A0C960D5B5}");
// A separate IID lets a client ask for the extension with QueryInterface and fall back to IService
// when it is refused.
inline constexpr IID IID_IService2 = zc::MakeGuid("{410502CE-6F0E-4C30-9B30-933B2F07D9F5}");
inline constexpr CLSID CLSID_FontColor = zc::MakeGuid("{E373D5C3-0B22-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{622DECE2-63BE-11D4-8DA1-00A0C960D5B5}");

// The general failure of the service's members.
inline constexpr HRESULT kServiceFailed = pilothub::kNotCarriedOut;

// Slots 0 to 6 belong to IDispatch. Six window methods and the eight indexed bar members follow,
// which puts get_NumberFormat on zero-based slot 21 (7 + 6 + 8).
struct IService : public IDispatch {
  // Argument order varies between entries and must be kept: SaveData takes the index before the
  // path, SaveScript the path before the index, and OpenWindow the address before the index.
  ZELT_DUMPVIEW_SERVICE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IService() = default;
};

// The base list has 39 members, so ClearMarkRange sits on zero-based slot 46 (7 + 39),
// SetMarkRange on 47 and IsInMarkRange on 48. Even a member added at the very end of the base list
// would push these three along.
struct IService2 : public IService {
  ZELT_DUMPVIEW_SERVICE2_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IService2() = default;
};

const zo::DispatchTable& DispatchTableOf(IService*);
// Needed beside the overload above: an IService2 pointer converts to its base, so without this
// exact match the call would still compile and return the table for IService, which lacks the mark
// range members.
const zo::DispatchTable& DispatchTableOf(IService2*);

}  // namespace dumpview

ZC_DECLARE_INTERFACE(dumpview::IService, IDispatch, dumpview::IID_IService);
// The second argument is the direct base, here IService and not IDispatch, matching the struct's
// own declaration.
ZC_DECLARE_INTERFACE(dumpview::IService2, dumpview::IService, dumpview::IID_IService2);
