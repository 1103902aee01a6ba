// IssSettings: the simulator's options ("IssSettings.IssSettings") and its
// logger ("IssSettings.SimulatorLogger") as the host and scripts reach them.
// Members follow IUnknown and IDispatch in the order listed.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"
#include "oleaut/dispkit.h"

// X(kind, member, parameters, dispatch types)
#define ZELT_ISSSETTINGS_MEMBERS(X)                                      \
  X(PropGet, get_Message, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF))     \
  X(PropPut, put_Message, (VARIANT_BOOL on), (VT_BOOL))                  \
  X(PropGet, get_Warn, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF))        \
  X(PropPut, put_Warn, (VARIANT_BOOL on), (VT_BOOL))                     \
  X(PropGet, get_Error, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF))       \
  X(PropPut, put_Error, (VARIANT_BOOL on), (VT_BOOL))                    \
  X(PropGet, get_InitialValue, (BYTE * value), (VT_UI1 | VT_BYREF))      \
  X(PropPut, put_InitialValue, (LONG value), (VT_I4))                    \
  X(PropGet, get_TraceBufferSize, (LONG * value), (VT_I4 | VT_BYREF))    \
  X(PropPut, put_TraceBufferSize, (LONG value), (VT_I4))                 \
  X(PropGet, get_Logger, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF))      \
  X(PropPut, put_Logger, (VARIANT_BOOL on), (VT_BOOL))                   \
  X(PropGet, get_LowPriority, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF)) \
  X(PropPut, put_LowPriority, (VARIANT_BOOL on), (VT_BOOL))

#define ZELT_SIMLOGGER_MEMBERS(X)                                       \
  X(Method, AddVariable, (BSTR text), (VT_BSTR))                        \
  X(Method, RemoveVariable, (BSTR text), (VT_BSTR))                     \
  X(Method, ProgramLoaded, (BSTR path), (VT_BSTR))                      \
  X(PropGet, get_MaxExecTrk, (LONG * value), (VT_I4 | VT_BYREF))        \
  X(PropPut, put_MaxExecTrk, (LONG value), (VT_I4))                     \
  X(PropGet, get_MaxDataTrk, (LONG * value), (VT_I4 | VT_BYREF))        \
  X(PropPut, put_MaxDataTrk, (LONG value), (VT_I4))                     \
  X(PropGet, get_MaxMsgTrk, (LONG * value), (VT_I4 | VT_BYREF))         \
  X(PropPut, put_MaxMsgTrk, (LONG value), (VT_I4))                      \
  X(PropGet, get_LogFileName, (BSTR * text), (VT_BSTR | VT_BYREF))      \
  X(PropPut, put_LogFileName, (BSTR text), (VT_BSTR))                   \
  X(PropGet, get_Tool, (BSTR * text), (VT_BSTR | VT_BYREF))             \
  X(PropPut, put_Tool, (BSTR text), (VT_BSTR))                          \
  X(Method, GetVariableList, (VARIANT * list), (VT_VARIANT | VT_BYREF)) \
  X(Method, SetVariableList, (VARIANT list), (VT_VARIANT))              \
  X(Method, LoadVariableList, (), ())                                   \
  X(Method, SaveVariableList, (), ())                                   \
  X(Method, PrintVariableList, (), ())                                  \
  X(PropGet, get_LogSize, (LONG * value), (VT_I4 | VT_BYREF))           \
  X(PropPut, put_LogSize, (LONG value), (VT_I4))                        \
  X(Method, StartViewer, (), ())                                        \
  X(Method, LoggingOn, (), ())                                          \
  X(Method, LoggingOff, (), ())

namespace issoptions {

inline constexpr GUID LIBID_IssSettings = zc::MakeGuid("{19B4CC95-6BCA-4a11-AC59-623E3F0C6573}");
inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{39516CB5-E447-4cc7-9ECA-BDB6607C0009}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{D3F4BBC3-FC83-4e94-B8F1-9B54F6464FA4}");
inline constexpr CLSID CLSID_IssSettings = zc::MakeGuid("{5B1D86FB-055C-410f-AFEC-60ED10424D0B}");
inline constexpr IID IID_IIssSettings = zc::MakeGuid("{99CB5087-57D4-48D7-983A-A596FF9406E0}");
inline constexpr CLSID CLSID_SimulatorLogger = zc::MakeGuid("{CC34C529-795E-4956-B8A2-F14C6CB51C84}");
inline constexpr IID IID_ISimulatorLogger = zc::MakeGuid("{67933B53-9A7F-44FF-BB04-B2015E4BC790}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{6514C352-59B8-4bbe-ABE9-17F680D80511}");

#define ZELT_ISSOPTIONS_DECLARE(kind, name, params, vts) virtual HRESULT name params = 0;
struct IIssSettings : public IDispatch {
  ZELT_ISSSETTINGS_MEMBERS(ZELT_ISSOPTIONS_DECLARE)

 protected:
  ~IIssSettings() = default;
};
struct ISimulatorLogger : public IDispatch {
  ZELT_SIMLOGGER_MEMBERS(ZELT_ISSOPTIONS_DECLARE)

 protected:
  ~ISimulatorLogger() = default;
};
#undef ZELT_ISSOPTIONS_DECLARE

const zo::DispatchTable& DispatchTableOf(IIssSettings*);
const zo::DispatchTable& DispatchTableOf(ISimulatorLogger*);

}  // namespace issoptions

ZC_DECLARE_INTERFACE(issoptions::IIssSettings, IDispatch, issoptions::IID_IIssSettings);
ZC_DECLARE_INTERFACE(issoptions::ISimulatorLogger, IDispatch, issoptions::IID_ISimulatorLogger);
