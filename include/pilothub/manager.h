// IManager, the debugger server's session object ("PilotHubLib.Manager"):
// its members in the order of the interface's table (after IUnknown and
// IDispatch), the component's class identities and the codes its members
// answer.  The list drives the interface, its dispatch table and the
// manager's implementation.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"
#include "pilothub/services.h"

namespace zo {
class DispatchTable;
}

// X(kind, name, parameters, arguments, dispatch types); kind is Method, PropGet or
// PropPut (a property's name is the member's without "get_"/"put_").
#define ZELT_MANAGER_MEMBERS(X)                                                                                      \
  X(Method, OnNotify, (LONG id, VARIANT value1, VARIANT value2), (id, value1, value2),                               \
    (VT_I4, VT_VARIANT, VT_VARIANT))                                                                                 \
  X(Method, GetCommandObject, (BSTR name, IDispatch * *object), (name, object), (VT_BSTR, VT_DISPATCH | VT_BYREF))   \
  X(Method, GetUsbUniqNameArray, (BSTR targetType, VARIANT * names), (targetType, names),                            \
    (VT_BSTR, VT_VARIANT | VT_BYREF))                                                                                \
  X(Method, GetProfileFileName, (BSTR * path), (path), (VT_BSTR | VT_BYREF))                                         \
  X(Method, SetProfileFileName, (BSTR path), (path), (VT_BSTR))                                                      \
  X(Method, AddProfile, (BSTR path, LONG activate), (path, activate), (VT_BSTR, VT_I4))                              \
  X(Method, ActivateProfile, (BSTR path), (path), (VT_BSTR))                                                         \
  X(Method, RemoveProfile, (BSTR path, LONG deleteFiles), (path, deleteFiles), (VT_BSTR, VT_I4))                     \
  X(Method, RenameProfile, (BSTR oldPath, BSTR newPath), (oldPath, newPath), (VT_BSTR, VT_BSTR))                     \
  X(Method, CopyProfile, (BSTR path), (path), (VT_BSTR))                                                             \
  X(Method, DiscardProfile, (BSTR path), (path), (VT_BSTR))                                                          \
  X(Method, GetProfileInt, (BSTR profile, BSTR section, BSTR key, LONG fallback, LONG * value),                      \
    (profile, section, key, fallback, value), (VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, VT_I4 | VT_BYREF))                  \
  X(Method, WriteProfileInt, (BSTR profile, BSTR section, BSTR key, LONG value), (profile, section, key, value),     \
    (VT_BSTR, VT_BSTR, VT_BSTR, VT_I4))                                                                              \
  X(Method, GetProfileString, (BSTR profile, BSTR section, BSTR key, BSTR fallback, BSTR * value),                   \
    (profile, section, key, fallback, value), (VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR | VT_BYREF))              \
  X(Method, WriteProfileString, (BSTR profile, BSTR section, BSTR key, BSTR value), (profile, section, key, value),  \
    (VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR))                                                                            \
  X(Method, DeleteProfileSection, (BSTR profile, BSTR section), (profile, section), (VT_BSTR, VT_BSTR))              \
  X(Method, GetTargetInfoItem8, (SHORT * value), (value), (VT_I2 | VT_BYREF))                                        \
  X(Method, IsSimulatorTarget, (LONG value), (value), (VT_I4))                                                       \
  X(Method, GetMaxAddress, (LONG * address), (address), (VT_I4 | VT_BYREF))                                          \
  X(Method, GetTargetInfoWord0, (SHORT * value), (value), (VT_I2 | VT_BYREF))                                        \
  X(Method, GetTargetInfoWord2, (SHORT * value), (value), (VT_I2 | VT_BYREF))                                        \
  X(Method, GetTargetInfoItem1, (SHORT * value), (value), (VT_I2 | VT_BYREF))                                        \
  X(Method, GetConfigString, (BSTR section, BSTR key, BSTR fallback, BSTR * value), (section, key, fallback, value), \
    (VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR | VT_BYREF))                                                                 \
  X(Method, Reserved23, (LONG v1, LONG v2, LONG v3), (v1, v2, v3), (VT_I4, VT_I4, VT_I4))                            \
  X(Method, GetConfigInt, (BSTR section, BSTR key, LONG fallback, LONG * value), (section, key, fallback, value),    \
    (VT_BSTR, VT_BSTR, VT_I4, VT_I4 | VT_BYREF))                                                                     \
  X(Method, Reserved25, (LONG v1, LONG v2, LONG v3), (v1, v2, v3), (VT_I4, VT_I4, VT_I4))                            \
  X(Method, Connect, (BSTR targetType, SHORT connectType, BSTR text, LONG baud, LONG option, LONG timeout),          \
    (targetType, connectType, text, baud, option, timeout), (VT_BSTR, VT_I2, VT_BSTR, VT_I4, VT_I4, VT_I4))          \
  X(Method, Disconnect, (), (), ())                                                                                  \
  X(Method, InitializeTarget, (), (), ())                                                                            \
  X(Method, Reserved29, (LONG value), (value), (VT_I4))                                                              \
  X(Method, FormatAddress, (LONG address, BSTR * text), (address, text), (VT_I4, VT_BSTR | VT_BYREF))                \
  X(Method, FormatHex, (LONG value, BSTR * text), (value, text), (VT_I4, VT_BSTR | VT_BYREF))                        \
  X(Method, ShowErrorMessage, (LONG code, BSTR parameter), (code, parameter), (VT_I4, VT_BSTR))                      \
  X(Method, IsNotConnected, (), (), ())                                                                              \
  X(Method, IsStopped, (), (), ())                                                                                   \
  X(Method, GetStopCount, (LONG * count), (count), (VT_I4 | VT_BYREF))                                               \
  X(Method, ConnectActiveProfile, (), (), ())                                                                        \
  X(Method, CloseSession, (), (), ())                                                                                \
  X(Method, IsNotConnectedEx, (), (), ())                                                                            \
  X(Method, IsProfileUntitled, (), (), ())                                                                           \
  X(Method, RestoreWindowLayout, (), (), ())                                                                         \
  X(Method, ResetSession, (), (), ())                                                                                \
  X(Method, SetProfileModified, (SHORT modified), (modified), (VT_I2))                                               \
  X(Method, ActivateDebugOutput, (), (), ())                                                                         \
  X(Method, ClearDebugOutput, (), (), ())                                                                            \
  X(PropGet, get_Timeout, (LONG * seconds), (seconds), (VT_I4 | VT_BYREF))                                           \
  X(PropPut, put_Timeout, (LONG seconds), (seconds), (VT_I4))                                                        \
  X(PropGet, get_DeleteConfirm, (LONG * value), (value), (VT_I4 | VT_BYREF))                                         \
  X(PropPut, put_DeleteConfirm, (LONG value), (value), (VT_I4))                                                      \
  X(Method, SaveDebugOutput, (BSTR path), (path), (VT_BSTR))                                                         \
  X(Method, LoadWorkspaceProfiles, (), (), ())                                                                       \
  X(Method, ReleaseSession, (), (), ())                                                                              \
  X(Method, ClearLog, (), (), ())                                                                                    \
  X(Method, GetErrorMessage, (LONG code, BSTR * text), (code, text), (VT_I4, VT_BSTR | VT_BYREF))                    \
  X(Method, EnableConnection, (SHORT kind, LONG * enabled), (kind, enabled), (VT_I2, VT_I4 | VT_BYREF))              \
  X(Method, GetConfigKeyNames, (BSTR section, VARIANT * names), (section, names), (VT_BSTR, VT_VARIANT | VT_BYREF))  \
  X(PropGet, get_LoadPending, (VARIANT_BOOL * value), (value), (VT_BOOL | VT_BYREF))                                 \
  X(PropPut, put_LoadPending, (VARIANT_BOOL value), (value), (VT_BOOL))                                              \
  X(PropGet, get_LoadRefreshing, (VARIANT_BOOL * value), (value), (VT_BOOL | VT_BYREF))                              \
  X(Method, GetFirmwareFolder, (BSTR * folder), (folder), (VT_BSTR | VT_BYREF))                                      \
  X(PropGet, get_Loading, (VARIANT_BOOL * value), (value), (VT_BOOL | VT_BYREF))                                     \
  X(Method, LoadResourceString, (LONG id, BSTR * text), (id, text), (VT_I4, VT_BSTR | VT_BYREF))                     \
  X(PropGet, get_ScriptRunning, (VARIANT_BOOL * value), (value), (VT_BOOL | VT_BYREF))                               \
  X(PropPut, put_ScriptRunning, (VARIANT_BOOL value), (value), (VT_BOOL))                                            \
  X(PropGet, get_LoadedProgramFlag, (SHORT * value), (value), (VT_I2 | VT_BYREF))                                    \
  X(Method, GetErrorText, (LONG code, BSTR * text), (code, text), (VT_I4, VT_BSTR | VT_BYREF))                       \
  X(Method, LoadProcessorConfig, (BSTR name), (name), (VT_BSTR))                                                     \
  X(Method, MaskAddress, (LONG * address), (address), (VT_I4 | VT_BYREF))                                            \
  X(Method, ShowFirmwareError, (BSTR text, LONG flags), (text, flags), (VT_BSTR, VT_I4))                             \
  X(Method, WriteConnectLog, (BSTR text), (text), (VT_BSTR))                                                         \
  X(Method, WriteSecurityCode, (BSTR code), (code), (VT_BSTR))                                                       \
  X(Method, CheckSecurityCode, (), (), ())

namespace pilothub {

inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{E239067D-AF0D-11D3-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{E239067F-AF0D-11D3-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{D6EF23A3-63D4-11D4-8DA1-00A0C960D5B5}");
inline constexpr IID IID_IPilotHubVersion = zc::MakeGuid("{D6EF23A2-63D4-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Manager = zc::MakeGuid("{206E0F61-EA0B-11D3-8DA1-00A0C960D5B5}");

#define ZELT_MANAGER_DECLARE(kind, name, params, args, vts) virtual HRESULT name params = 0;
struct IManager : public IDispatch {
  ZELT_MANAGER_MEMBERS(ZELT_MANAGER_DECLARE)

 protected:
  ~IManager() = default;
};
#undef ZELT_MANAGER_DECLARE

const zo::DispatchTable& DispatchTableOf(IManager*);

// Codes of the manager's members.
inline constexpr HRESULT kSaveSettingsFailed = static_cast<HRESULT>(0x80042000);
inline constexpr HRESULT kMemoryLoadRefused = static_cast<HRESULT>(0x8004F100);

// Events the manager raises.
inline constexpr long kNotifySessionClosed = 0x2009;
inline constexpr long kNotifySessionReset = 0x200E;
inline constexpr long kNotifyProfileKind = 0x1015;

}  // namespace pilothub

ZC_DECLARE_INTERFACE(pilothub::IManager, IDispatch, pilothub::IID_IManager);
