// The shared debug item "PilotAgent.DebuggerObject": the thing under the
// cursor of a debugger window (a source line, an address, a variable, a
// function, a label, a trace record, a watch expression or a register),
// handed between the windows and asked for the shared context commands.
#pragma once

#include "com/objbase.h"
#include "oleaut/dispkit.h"
#include "oleaut/memberlist.h"

namespace pilotagent {

inline constexpr CLSID CLSID_DebuggerObject = zc::MakeGuid("{5C9FE314-FEBD-11D3-ADB9-00A0C960FD47}");
inline constexpr IID IID_IDebuggerObject = zc::MakeGuid("{5C9FE313-FEBD-11D3-ADB9-00A0C960FD47}");
inline constexpr IID LIBID_PilotAgent = zc::MakeGuid("{5C9FE306-FEBD-11D3-ADB9-00A0C960FD47}");
inline constexpr CLSID CLSID_PilotAgentConnect = zc::MakeGuid("{5515BC14-FF85-11D3-ADBA-00A0C960FD47}");
inline constexpr CLSID CLSID_PilotAgentCommand = zc::MakeGuid("{5515BC16-FF85-11D3-ADBA-00A0C960FD47}");
inline constexpr CLSID CLSID_PilotAgentVersion = zc::MakeGuid("{D6EF23A1-63D4-11D4-8DA1-00A0C960D5B5}");
inline constexpr const char* kDebuggerObjectProgId = "PilotAgent.DebuggerObject";

// The kind of an item (get_Attribute).
enum DebugItemKind : LONG {
  KindAddress = -1,
  KindVariable = 0,
  KindFunction = 1,
  KindLine = 2,
  KindLabel = 3,
};

// The dispatch ids of the members (a property's get and put share one).
enum DebugItemDispId : DISPID {
  kDispTest = 1,
  kDispAttribute,
  kDispSetSourceWindowData,
  kDispSetLineMultiData,
  kDispSetAddressData,
  kDispSetAddressMultiData,
  kDispExecCommand,
  kDispQueryCommand,
  kDispQueryCommandAddin,
  kDispQuerySetting,
  kDispSourceLineAddress,
  kDispAddress,
  kDispGetBreakSet,
  kDispGetBreakEnable,
  kDispGetLineEvent,
  kDispGetLineEventEnable,
  kDispSourceFile,
  kDispSourceLineNumber,
  kDispWriteStream,
  kDispReadStream,
  kDispString,
  kDispEndAddress,
  kDispEndSourceLineNumber,
  kDispModuleName,
  kDispFunctionName,
  kDispVariableName,
  kDispMulti,
  kDispTraceData,
  kDispWatchData,
  kDispCookie,
  kDispMultiSelect,
  kDispDataOk,
  kDispSetLineData,
  kDispSetVariableData,
  kDispSetFunctionData,
  kDispSetLabelData,
  kDispSetData,
  kDispSetWatchAddinData,
  kDispSetTraceData,
  kDispTraceDataSet,
  kDispTraceDataValue,
  kDispUdeStatus,
  kDispWatchValueString,
  kDispSize,
  kDispIsaMode,
  kDispSetRegisterData,
  kDispRegisterData,
  kDispRegisterName,
  kDispRegisterValue,
  kDispRegisterBank,
  kDispOverloadFunction,
  kDispShowFunctionDialog,
  kDispGetFunctionIdByName,
  kDispGetFunctionParams,
  kDispCallFunction,
  kDispSlipLineNumber,
};
static_assert(kDispSlipLineNumber == 56);

// The 58 members in interface order (dispatch ids 1, 2, ...; a property's
// get and put share one id).
#define ZELT_DEBUGITEM_MEMBERS(X)                                                                              \
  X(Method, Test, (), ())                                                                                      \
  X(PropGet, get_Attribute, (SHORT * pVal), (VT_I2 | VT_BYREF))                                                \
  X(Method, SetSourceWindowData,                                                                               \
    (BSTR path, LONG line, BSTR word, SHORT classify, VARIANT_BOOL lineFlag, LONG cookie),                     \
    (VT_BSTR, VT_I4, VT_BSTR, VT_I2, VT_BOOL, VT_I4))                                                          \
  X(Method, SetLineMultiData,                                                                                  \
    (BSTR path, LONG firstLine, LONG lastLine, BSTR name, VARIANT_BOOL lineFlag, LONG cookie),                 \
    (VT_BSTR, VT_I4, VT_I4, VT_BSTR, VT_BOOL, VT_I4))                                                          \
  X(Method, SetAddressData, (LONG address, LONG cookie), (VT_I4, VT_I4))                                       \
  X(Method, SetAddressMultiData, (LONG startAddress, LONG endAddress, LONG cookie), (VT_I4, VT_I4, VT_I4))     \
  X(Method, ExecCommand, (LONG nID), (VT_I4))                                                                  \
  X(Method, QueryCommand, (LONG nID, LONG * cmduif), (VT_I4, VT_I4 | VT_BYREF))                                \
  X(Method, QueryCommandAddin, (LONG nID, LONG * addin), (VT_I4, VT_I4 | VT_BYREF))                            \
  X(Method, QuerySetting, (LONG nID, LONG * setting), (VT_I4, VT_I4 | VT_BYREF))                               \
  X(PropGet, get_SourceLineAddress, (LONG * pVal), (VT_I4 | VT_BYREF))                                         \
  X(PropGet, get_Address, (LONG * pVal), (VT_I4 | VT_BYREF))                                                   \
  X(Method, GetBreakSet, (VARIANT * var), (VT_VARIANT | VT_BYREF))                                             \
  X(Method, GetBreakEnable, (SHORT * sEnable), (VT_I2 | VT_BYREF))                                             \
  X(Method, GetLineEvent, (VARIANT * var, SHORT kind), (VT_VARIANT | VT_BYREF, VT_I2))                         \
  X(Method, GetLineEventEnable, (SHORT * sEnable), (VT_I2 | VT_BYREF))                                         \
  X(PropGet, get_SourceFile, (BSTR * pVal), (VT_BSTR | VT_BYREF))                                              \
  X(PropGet, get_SourceLineNumber, (LONG * pVal), (VT_I4 | VT_BYREF))                                          \
  X(Method, WriteStream, (IUnknown * stream), (VT_UNKNOWN))                                                    \
  X(Method, ReadStream, (IUnknown * stream, VARIANT_BOOL takeOver), (VT_UNKNOWN, VT_BOOL))                     \
  X(PropGet, get_String, (BSTR * pVal), (VT_BSTR | VT_BYREF))                                                  \
  X(PropGet, get_EndAddress, (LONG * pVal), (VT_I4 | VT_BYREF))                                                \
  X(PropGet, get_EndSourceLineNumber, (LONG * pVal), (VT_I4 | VT_BYREF))                                       \
  X(PropGet, get_ModuleName, (BSTR * pVal), (VT_BSTR | VT_BYREF))                                              \
  X(PropGet, get_FunctionName, (BSTR * pVal), (VT_BSTR | VT_BYREF))                                            \
  X(PropGet, get_VariableName, (BSTR * pVal), (VT_BSTR | VT_BYREF))                                            \
  X(PropGet, get_Multi, (VARIANT_BOOL * pVal), (VT_BOOL | VT_BYREF))                                           \
  X(PropGet, get_TraceData, (VARIANT_BOOL * pVal), (VT_BOOL | VT_BYREF))                                       \
  X(PropGet, get_WatchData, (VARIANT_BOOL * pVal), (VT_BOOL | VT_BYREF))                                       \
  X(PropGet, get_Cookie, (LONG * pVal), (VT_I4 | VT_BYREF))                                                    \
  X(PropGet, get_MultiSelect, (VARIANT_BOOL * pVal), (VT_BOOL | VT_BYREF))                                     \
  X(PropPut, put_MultiSelect, (VARIANT_BOOL value), (VT_BOOL))                                                 \
  X(PropGet, get_DataOk, (VARIANT_BOOL * pVal), (VT_BOOL | VT_BYREF))                                          \
  X(Method, SetLineData, (BSTR path, LONG line, LONG cookie), (VT_BSTR, VT_I4, VT_I4))                         \
  X(Method, SetVariableData, (BSTR module, BSTR function, BSTR variable, LONG cookie),                         \
    (VT_BSTR, VT_BSTR, VT_BSTR, VT_I4))                                                                        \
  X(Method, SetFunctionData, (BSTR module, BSTR function, LONG cookie), (VT_BSTR, VT_BSTR, VT_I4))             \
  X(Method, SetLabelData, (BSTR module, BSTR label, LONG cookie), (VT_BSTR, VT_BSTR, VT_I4))                   \
  X(Method, SetData, (BSTR text, SHORT number, LONG cookie), (VT_BSTR, VT_I2, VT_I4))                          \
  X(Method, SetWatchAddinData, (BSTR expression, BSTR text, LONG number, SHORT size, LONG cookie),             \
    (VT_BSTR, VT_BSTR, VT_I4, VT_I2, VT_I4))                                                                   \
  X(Method, SetTraceData, (LONG address, LONG value, LONG status, SHORT set, LONG cookie),                     \
    (VT_I4, VT_I4, VT_I4, VT_I2, VT_I4))                                                                       \
  X(PropGet, get_TraceDataSet, (SHORT * pVal), (VT_I2 | VT_BYREF))                                             \
  X(PropGet, get_TraceDataValue, (LONG * pVal), (VT_I4 | VT_BYREF))                                            \
  X(PropGet, get_UdeStatus, (LONG * pVal), (VT_I4 | VT_BYREF))                                                 \
  X(PropGet, get_WatchValueString, (BSTR * pVal), (VT_BSTR | VT_BYREF))                                        \
  X(PropGet, get_Size, (LONG * pVal), (VT_I4 | VT_BYREF))                                                      \
  X(PropGet, get_IsaMode, (SHORT * pVal), (VT_I2 | VT_BYREF))                                                  \
  X(PropPut, put_IsaMode, (SHORT value), (VT_I2))                                                              \
  X(Method, SetRegisterData, (BSTR name, SHORT bank, LONG value, LONG cookie), (VT_BSTR, VT_I2, VT_I4, VT_I4)) \
  X(PropGet, get_RegisterData, (VARIANT_BOOL * pVal), (VT_BOOL | VT_BYREF))                                    \
  X(PropGet, get_RegisterName, (BSTR * pVal), (VT_BSTR | VT_BYREF))                                            \
  X(PropGet, get_RegisterValue, (LONG * pVal), (VT_I4 | VT_BYREF))                                             \
  X(PropGet, get_RegisterBank, (SHORT * pVal), (VT_I2 | VT_BYREF))                                             \
  X(PropGet, get_OverloadFunction, (VARIANT_BOOL * pVal), (VT_BOOL | VT_BYREF))                                \
  X(Method, ShowFunctionDialog, (), ())                                                                        \
  X(Method, GetFunctionIdByName, (BSTR bstrFuncName, LONG * ID), (VT_BSTR, VT_I4 | VT_BYREF))                  \
  X(Method, GetFunctionParams, (LONG ID, VARIANT * vParam), (VT_I4, VT_VARIANT | VT_BYREF))                    \
  X(Method, CallFunction, (LONG ID, VARIANT vParamIn, VARIANT * vParamOut),                                    \
    (VT_I4, VT_VARIANT, VT_VARIANT | VT_BYREF))                                                                \
  X(PropGet, get_SlipLineNumber, (VARIANT_BOOL * pVal), (VT_BOOL | VT_BYREF))

struct IDebuggerObject : IDispatch {
  ZELT_DEBUGITEM_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IDebuggerObject() = default;
};

const zo::DispatchTable& DispatchTableOf(IDebuggerObject*);

}  // namespace pilotagent

ZC_DECLARE_INTERFACE(pilotagent::IDebuggerObject, IDispatch, pilotagent::IID_IDebuggerObject);

namespace pilotagent {
// A new item: an address item that holds no address yet.
HRESULT CreateDebugItem(REFIID riid, void** ppv);
}  // namespace pilotagent
