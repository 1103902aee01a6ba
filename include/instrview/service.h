// InstrView's window service ("InstrView.Service", IService) and its
// script object ("InstrView.Assemble", "Assemble" in Cue scripts,
// IAssemble), members in interface order after IUnknown and IDispatch.
// Optional script arguments are VARIANTs (missing: VT_ERROR or VT_EMPTY).
#pragma once

#include "com/base.h"
#include "dbgwin/servicemembers.h"
#include "oleaut/dispatch.h"
#include "oleaut/dispkit.h"
#include "oleaut/memberlist.h"

namespace zo {
class DispatchTable;
}

// X(kind, name, parameters, dispatch types)
#define ZELT_INSTRVIEW_SERVICE_MEMBERS(X) \
  ZELT_DBGWIN_WINDOW_MEMBERS(X)           \
  ZELT_DBGWIN_VISIBLE_MEMBERS(X)          \
  ZELT_DBGWIN_STATE_MEMBERS(X)            \
  ZELT_INSTRVIEW_SERVICE_OWN_MEMBERS(X)

// The members only this service has.
#define ZELT_INSTRVIEW_SERVICE_OWN_MEMBERS(X)                               \
  X(PropGet, get_DisplayAddress, (LONG * address), (VT_I4 | VT_BYREF))      \
  X(PropPut, put_DisplayAddress, (LONG address), (VT_I4))                   \
  X(PropGet, get_ViewOption, (VARIANT_BOOL * option), (VT_BOOL | VT_BYREF)) \
  X(PropPut, put_ViewOption, (VARIANT_BOOL option), (VT_BOOL))

#define ZELT_INSTRVIEW_ASSEMBLE_MEMBERS(X)                                                 \
  X(Method, Open, (), ())                                                                  \
  X(Method, Close, (), ())                                                                 \
  X(Method, Move, (LONG x, LONG y, LONG width, LONG height), (VT_I4, VT_I4, VT_I4, VT_I4)) \
  X(Method, SaveText, (BSTR file), (VT_BSTR))                                              \
  X(PropGet, get_Docking, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF))                       \
  X(PropPut, put_Docking, (VARIANT_BOOL on), (VT_BOOL))                                    \
  X(PropGet, get_Visible, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF))                       \
  X(PropPut, put_Visible, (VARIANT_BOOL on), (VT_BOOL))                                    \
  X(PropGet, get_Zoomed, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF))                        \
  X(PropPut, put_Zoomed, (VARIANT_BOOL on), (VT_BOOL))                                     \
  X(PropGet, get_Iconic, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF))                        \
  X(PropPut, put_Iconic, (VARIANT_BOOL on), (VT_BOOL))                                     \
  X(Method, Write, (VARIANT address, BSTR text, VARIANT isa),                              \
    (VT_VARIANT | zo::kOptional, VT_BSTR, VT_VARIANT | zo::kOptional))                     \
  X(Method, SaveScript, (BSTR file), (VT_BSTR))                                            \
  X(Method, Dump, (VARIANT address, VARIANT count, VARIANT isa),                           \
    (VT_VARIANT | zo::kOptional, VT_VARIANT | zo::kOptional, VT_VARIANT | zo::kOptional))

namespace instrview {

inline constexpr GUID LIBID_InstrView = zc::MakeGuid("{6DDD29C0-110C-11D4-ADD1-00A0C960FD47}");
inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{6DDD29C2-110C-11D4-ADD1-00A0C960FD47}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{6DDD29C4-110C-11D4-ADD1-00A0C960FD47}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{70B93E14-110D-11D4-ADD1-00A0C960FD47}");
inline constexpr IID IID_IService = zc::MakeGuid("{70B93E13-110D-11D4-ADD1-00A0C960FD47}");
inline constexpr CLSID CLSID_FontColor = zc::MakeGuid("{70B93E16-110D-11D4-ADD1-00A0C960FD47}");
inline constexpr CLSID CLSID_AssembleAuto = zc::MakeGuid("{4B500106-82CA-11D4-AE65-00A0C960FD47}");
inline constexpr IID IID_IAssemble = zc::MakeGuid("{4B500105-82CA-11D4-AE65-00A0C960FD47}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{8FAF93D2-68D1-11D4-AE44-00A0C960FD47}");

struct IService : public IDispatch {
  ZELT_INSTRVIEW_SERVICE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IService() = default;
};

struct IAssemble : public IDispatch {
  ZELT_INSTRVIEW_ASSEMBLE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IAssemble() = default;
};

const zo::DispatchTable& DispatchTableOf(IService*);
const zo::DispatchTable& DispatchTableOf(IAssemble*);

}  // namespace instrview

ZC_DECLARE_INTERFACE(instrview::IService, IDispatch, instrview::IID_IService);
ZC_DECLARE_INTERFACE(instrview::IAssemble, IDispatch, instrview::IID_IAssemble);
