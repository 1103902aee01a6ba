// CpuStateView's window service ("CpuStateView.Service", IService) and its
// script object ("CpuStateView.Register", "Register" in Cue scripts,
// IRegister), members in interface order after IUnknown and IDispatch.
// [V] window numbers and optional arguments are VARIANTs (missing:
// VT_ERROR or VT_EMPTY).
#pragma once

#include "com/base.h"
#include "dbgwin/servicemembers.h"
#include "oleaut/dispatch.h"
#include "oleaut/memberlist.h"
#include "pilothub/results.h"

namespace zo {
class DispatchTable;
}

// X(kind, name, parameters, dispatch types)
#define ZELT_CPUSTATE_SERVICE_MEMBERS(X)                                                              \
  X(Method, OpenWindow, (SHORT index, SHORT bank), (VT_I2, VT_I2))                                    \
  X(Method, CloseWindow, (SHORT index), (VT_I2))                                                      \
  X(Method, MoveWindow, (SHORT index, SHORT x, SHORT y, SHORT width, SHORT height),                   \
    (VT_I2, VT_I2, VT_I2, VT_I2, VT_I2))                                                              \
  X(Method, ShowWindow, (SHORT index, SHORT nCmdShow), (VT_I2, VT_I2))                                \
  X(Method, RedrawWindow, (SHORT index), (VT_I2))                                                     \
  X(Method, SaveToFile, (SHORT index, SHORT tableForm, BSTR path), (VT_I2, VT_I2, VT_BSTR))           \
  X(Method, GetText, (SHORT index, SHORT bank, BSTR * text), (VT_I2, VT_I2, VT_BSTR | VT_BYREF))      \
  ZELT_DBGWIN_INDEXED_BAR_MEMBERS(X)                                                                  \
  X(PropPut, put_Format, (VARIANT index, SHORT format), (VT_VARIANT, VT_I2))                          \
  X(PropGet, get_Format, (VARIANT index, SHORT * format), (VT_VARIANT, VT_I2 | VT_BYREF))             \
  X(PropPut, put_ShowExtension, (VARIANT index, VARIANT_BOOL on), (VT_VARIANT, VT_BOOL))              \
  X(PropGet, get_ShowExtension, (VARIANT index, VARIANT_BOOL * on), (VT_VARIANT, VT_BOOL | VT_BYREF)) \
  X(PropPut, put_AutoRefresh, (VARIANT index, VARIANT_BOOL on), (VT_VARIANT, VT_BOOL))                \
  X(PropGet, get_AutoRefresh, (VARIANT index, VARIANT_BOOL * on), (VT_VARIANT, VT_BOOL | VT_BYREF))   \
  X(PropPut, put_RefreshCycle, (VARIANT index, FLOAT seconds), (VT_VARIANT, VT_R4))                   \
  X(PropGet, get_RefreshCycle, (VARIANT index, FLOAT * seconds), (VT_VARIANT, VT_R4 | VT_BYREF))      \
  X(PropPut, put_ShowRegisters, (VARIANT index, VARIANT_BOOL on), (VT_VARIANT, VT_BOOL))              \
  X(PropGet, get_ShowRegisters, (VARIANT index, VARIANT_BOOL * on), (VT_VARIANT, VT_BOOL | VT_BYREF)) \
  X(PropGet, get_FloatDisplay, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF))

#define ZELT_CPUSTATE_REGISTER_MEMBERS(X)                                                                       \
  X(Method, Open, (VARIANT bank, VARIANT index), (ZELT_DBGWIN_OPTIONAL, ZELT_DBGWIN_OPTIONAL))                  \
  X(Method, Close, (VARIANT index), (ZELT_DBGWIN_OPTIONAL))                                                     \
  X(Method, Move, (LONG x, LONG y, LONG width, LONG height, VARIANT index),                                     \
    (VT_I4, VT_I4, VT_I4, VT_I4, ZELT_DBGWIN_OPTIONAL))                                                         \
  X(Method, Refresh, (VARIANT index), (ZELT_DBGWIN_OPTIONAL))                                                   \
  X(Method, SaveText, (BSTR file, VARIANT index), (VT_BSTR, ZELT_DBGWIN_OPTIONAL))                              \
  X(Method, Dump, (VARIANT bank, VARIANT index), (ZELT_DBGWIN_OPTIONAL, ZELT_DBGWIN_OPTIONAL))                  \
  ZELT_DBGWIN_SCRIPT_INDEXED_BAR_MEMBERS(X)                                                                     \
  X(PropPut, put_Format, (VARIANT index, SHORT format), (ZELT_DBGWIN_OPTIONAL, VT_I2))                          \
  X(PropGet, get_Format, (VARIANT index, SHORT * format), (ZELT_DBGWIN_OPTIONAL, VT_I2 | VT_BYREF))             \
  X(PropPut, put_ShowExtension, (VARIANT index, VARIANT_BOOL on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL))              \
  X(PropGet, get_ShowExtension, (VARIANT index, VARIANT_BOOL * on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL | VT_BYREF)) \
  X(PropPut, put_AutoRefresh, (VARIANT index, VARIANT_BOOL on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL))                \
  X(PropGet, get_AutoRefresh, (VARIANT index, VARIANT_BOOL * on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL | VT_BYREF))   \
  X(PropPut, put_RefreshCycle, (VARIANT index, FLOAT seconds), (ZELT_DBGWIN_OPTIONAL, VT_R4))                   \
  X(PropGet, get_RefreshCycle, (VARIANT index, FLOAT * seconds), (ZELT_DBGWIN_OPTIONAL, VT_R4 | VT_BYREF))      \
  X(PropPut, put_Value, (BSTR name, VARIANT bank, VARIANT value), (VT_BSTR, ZELT_DBGWIN_OPTIONAL, VT_VARIANT))  \
  X(PropGet, get_Value, (BSTR name, VARIANT bank, VARIANT * value),                                             \
    (VT_BSTR, ZELT_DBGWIN_OPTIONAL, VT_VARIANT | VT_BYREF))                                                     \
  X(PropPut, put_ShowRegisters, (VARIANT index, VARIANT_BOOL on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL))              \
  X(PropGet, get_ShowRegisters, (VARIANT index, VARIANT_BOOL * on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL | VT_BYREF)) \
  X(Method, SaveScript, (BSTR file, VARIANT index), (VT_BSTR, ZELT_DBGWIN_OPTIONAL))                            \
  X(Method, SelectWindow, (VARIANT index), (ZELT_DBGWIN_OPTIONAL))

namespace cpustateview {

inline constexpr GUID LIBID_CpuStateView = zc::MakeGuid("{22F49720-EAA3-11D3-AEE0-00003973830D}");
inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{22F49722-EAA3-11D3-AEE0-00003973830D}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{22F49724-EAA3-11D3-AEE0-00003973830D}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{22F49726-EAA3-11D3-AEE0-00003973830D}");
inline constexpr IID IID_IService = zc::MakeGuid("{22F49725-EAA3-11D3-AEE0-00003973830D}");
inline constexpr CLSID CLSID_FontColor = zc::MakeGuid("{4AAE206D-0C8B-11D4-AEE0-00003973830D}");
inline constexpr CLSID CLSID_RegisterAuto = zc::MakeGuid("{E7260B28-839E-11D4-AE67-00A0C960FD47}");
inline constexpr IID IID_IRegister = zc::MakeGuid("{E7260B27-839E-11D4-AE67-00A0C960FD47}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{D6EF2395-63D4-11D4-8DA1-00A0C960D5B5}");

// The general failure of the service's members.
inline constexpr HRESULT kServiceFailed = pilothub::kNotCarriedOut;

struct IService : public IDispatch {
  ZELT_CPUSTATE_SERVICE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IService() = default;
};

struct IRegister : public IDispatch {
  ZELT_CPUSTATE_REGISTER_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IRegister() = default;
};

const zo::DispatchTable& DispatchTableOf(IService*);
const zo::DispatchTable& DispatchTableOf(IRegister*);

}  // namespace cpustateview

ZC_DECLARE_INTERFACE(cpustateview::IService, IDispatch, cpustateview::IID_IService);
ZC_DECLARE_INTERFACE(cpustateview::IRegister, IDispatch, cpustateview::IID_IRegister);
