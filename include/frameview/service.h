// FrameView's window service ("FrameView.Service", IService) and its
// script object ("FrameView.CallStack", "CallStack" in Cue scripts,
// ICallStack), members in interface order after IUnknown and IDispatch.
#pragma once

#include "com/base.h"
#include "dbgwin/servicemembers.h"
#include "oleaut/dispatch.h"
#include "oleaut/memberlist.h"

namespace zo {
class DispatchTable;
}

// X(kind, name, parameters, dispatch types)
#define ZELT_FRAMEVIEW_SERVICE_MEMBERS(X)                               \
  ZELT_DBGWIN_WINDOW_MEMBERS(X)                                         \
  X(PropGet, get_ToolBar, (VARIANT_BOOL * shown), (VT_BOOL | VT_BYREF)) \
  X(PropPut, put_ToolBar, (VARIANT_BOOL shown), (VT_BOOL))              \
  ZELT_DBGWIN_STATE_MEMBERS(X)

#define ZELT_FRAMEVIEW_CALLSTACK_MEMBERS(X)                                                \
  X(Method, Open, (), ())                                                                  \
  X(Method, Close, (), ())                                                                 \
  X(Method, Move, (LONG x, LONG y, LONG width, LONG height), (VT_I4, VT_I4, VT_I4, VT_I4)) \
  X(Method, SaveText, (BSTR file), (VT_BSTR))                                              \
  X(Method, Log, (), ())                                                                   \
  X(Method, Up, (VARIANT count), (VT_VARIANT))                                             \
  X(Method, Down, (VARIANT count), (VT_VARIANT))                                           \
  X(Method, Bottom, (), ())                                                                \
  X(Method, Current, (), ())                                                               \
  ZELT_DBGWIN_SCRIPT_BAR_MEMBERS(X)                                                        \
  X(PropPut, put_ValueForm, (SHORT form), (VT_I2))                                         \
  X(PropGet, get_ValueForm, (SHORT * form), (VT_I2 | VT_BYREF))

namespace frameview {

inline constexpr GUID LIBID_FrameView = zc::MakeGuid("{DE2BF2A0-EAA2-11D3-90C4-00A0C9490850}");
inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{DE2BF2A2-EAA2-11D3-90C4-00A0C9490850}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{DE2BF2A4-EAA2-11D3-90C4-00A0C9490850}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{DE2BF2A6-EAA2-11D3-90C4-00A0C9490850}");
inline constexpr IID IID_IService = zc::MakeGuid("{DE2BF2A5-EAA2-11D3-90C4-00A0C9490850}");
inline constexpr CLSID CLSID_FontColor = zc::MakeGuid("{10315721-0BA7-11D4-90C4-00A0C9490850}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{D6EF2385-63D4-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_CallStackAuto = zc::MakeGuid("{E7260B1A-839E-11D4-AE67-00A0C960FD47}");
inline constexpr IID IID_ICallStack = zc::MakeGuid("{E7260B19-839E-11D4-AE67-00A0C960FD47}");

struct IService : public IDispatch {
  ZELT_FRAMEVIEW_SERVICE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IService() = default;
};

struct ICallStack : public IDispatch {
  ZELT_FRAMEVIEW_CALLSTACK_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~ICallStack() = default;
};

const zo::DispatchTable& DispatchTableOf(IService*);
const zo::DispatchTable& DispatchTableOf(ICallStack*);

}  // namespace frameview

ZC_DECLARE_INTERFACE(frameview::IService, IDispatch, frameview::IID_IService);
ZC_DECLARE_INTERFACE(frameview::ICallStack, IDispatch, frameview::IID_ICallStack);
