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

// X(kind, name, parameters, dispatch types); kind is Method, PropGet or
// PropPut (a property's name is the member's without "get_"/"put_").
#define ZELT_MANAGER_MEMBERS(X)                                                                                     \
  X(Method, OnNotify, (LONG id, VARIANT value1, VARIANT value2), (VT_I4, VT_VARIANT, VT_VARIANT))                  \
  X(Method, GetCommandObject, (BSTR name, IDispatch** object), (VT_BSTR, VT_DISPATCH | VT_BYREF))                  \
  X(Method, GetUsbUniqNameArray, (BSTR targetType, VARIANT* names), (VT_BSTR, VT_VARIANT | VT_BYREF))              \
  X(Method, GetProfileFileName, (BSTR * path), (VT_BSTR | VT_BYREF))                                               \
  X(Method, SetProfileFileName, (BSTR path), (VT_BSTR))                                                            \
  X(Method, AddProfile, (BSTR path, LONG activate), (VT_BSTR, VT_I4))                                              \
  X(Method, ActivateProfile, (BSTR path), (VT_BSTR))                                                               \
  X(Method, RemoveProfile, (BSTR path, LONG deleteFiles), (VT_BSTR, VT_I4))                                        \
  X(Method, RenameProfile, (BSTR oldPath, BSTR newPath), (VT_BSTR, VT_BSTR))                                       \
  X(Method, CopyProfile, (BSTR path), (VT_BSTR))                                                                   \
  X(Method, DiscardProfile, (BSTR path), (VT_BSTR))                                                                \
  X(Method, GetProfileInt, (BSTR profile, BSTR section, BSTR key, LONG fallback, LONG* value),                     \
    (VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, VT_I4 | VT_BYREF))                                                          \
  X(Method, WriteProfileInt, (BSTR profile, BSTR section, BSTR key, LONG value), (VT_BSTR, VT_BSTR, VT_BSTR, VT_I4)) \
  X(Method, GetProfileString, (BSTR profile, BSTR section, BSTR key, BSTR fallback, BSTR* value),                   \
    (VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR | VT_BYREF))                                                      \
  X(Method, WriteProfileString, (BSTR profile, BSTR section, BSTR key, BSTR value),                                \
    (VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR))                                                                          \
  X(Method, DeleteProfileSection, (BSTR profile, BSTR section), (VT_BSTR, VT_BSTR))                                \
  X(Method, GetTargetInfoItem8, (SHORT * value), (VT_I2 | VT_BYREF))                                               \
  X(Method, IsSimulatorTarget, (LONG value), (VT_I4))                                                              \
  X(Method, GetMaxAddress, (LONG * address), (VT_I4 | VT_BYREF))                                                   \
  X(Method, GetTargetInfoWord0, (SHORT * value), (VT_I2 | VT_BYREF))                                               \
  X(Method, GetTargetInfoWord2, (SHORT * value), (VT_I2 | VT_BYREF))                                               \
  X(Method, GetTargetInfoItem1, (SHORT * value), (VT_I2 | VT_BYREF))                                               \
  X(Method, GetConfigString, (BSTR section, BSTR key, BSTR fallback, BSTR* value),                                 \
    (VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR | VT_BYREF))                                                               \
  X(Method, Reserved23, (LONG v1, LONG v2, LONG v3), (VT_I4, VT_I4, VT_I4))                                        \
  X(Method, GetConfigInt, (BSTR section, BSTR key, LONG fallback, LONG* value),                                    \
    (VT_BSTR, VT_BSTR, VT_I4, VT_I4 | VT_BYREF))                                                                   \
  X(Method, Reserved25, (LONG v1, LONG v2, LONG v3), (VT_I4, VT_I4, VT_I4))                                        \
  X(Method, Connect, (BSTR targetType, SHORT connectType, BSTR text, LONG baud, LONG option, LONG timeout),       \
    (VT_BSTR, VT_I2, VT_BSTR, VT_I4, VT_I4, VT_I4))                                                                \
  X(Method, Disconnect, (), ())                                                                                    \
  X(Method, InitializeTarget, (), ())                                                                              \
  X(Method, Reserved29, (LONG value), (VT_I4))                                                                     \
  X(Method, FormatAddress, (LONG address, BSTR* text), (VT_I4, VT_BSTR | VT_BYREF))                                \
  X(Method, FormatHex, (LONG value, BSTR* text), (VT_I4, VT_BSTR | VT_BYREF))                                      \
  X(Method, ShowErrorMessage, (LONG code, BSTR parameter), (VT_I4, VT_BSTR))                                       \
  X(Method, IsNotConnected, (), ())                                                                                \
  X(Method, IsStopped, (), ())                                                                                     \
  X(Method, GetStopCount, (LONG * count), (VT_I4 | VT_BYREF))                                                      \
  X(Method, ConnectActiveProfile, (), ())                                                                          \
  X(Method, CloseSession, (), ())                                                                                  \
  X(Method, IsNotConnectedEx, (), ())                                                                              \
  X(Method, IsProfileUntitled, (), ())                                                                             \
  X(Method, RestoreWindowLayout, (), ())                                                                           \
  X(Method, ResetSession, (), ())                                                                                  \
  X(Method, SetProfileModified, (SHORT modified), (VT_I2))                                                         \
  X(Method, ActivateDebugOutput, (), ())                                                                           \
  X(Method, ClearDebugOutput, (), ())                                                                              \
  X(PropGet, get_Timeout, (LONG * seconds), (VT_I4 | VT_BYREF))                                                    \
  X(PropPut, put_Timeout, (LONG seconds), (VT_I4))                                                                 \
  X(PropGet, get_DeleteConfirm, (LONG * value), (VT_I4 | VT_BYREF))                                                \
  X(PropPut, put_DeleteConfirm, (LONG value), (VT_I4))                                                             \
  X(Method, SaveDebugOutput, (BSTR path), (VT_BSTR))                                                               \
  X(Method, LoadWorkspaceProfiles, (), ())                                                                         \
  X(Method, ReleaseSession, (), ())                                                                                \
  X(Method, ClearLog, (), ())                                                                                      \
  X(Method, GetErrorMessage, (LONG code, BSTR* text), (VT_I4, VT_BSTR | VT_BYREF))                                 \
  X(Method, EnableConnection, (SHORT kind, LONG* enabled), (VT_I2, VT_I4 | VT_BYREF))                             \
  X(Method, GetConfigKeyNames, (BSTR section, VARIANT* names), (VT_BSTR, VT_VARIANT | VT_BYREF))                  \
  X(PropGet, get_LoadPending, (VARIANT_BOOL * value), (VT_BOOL | VT_BYREF))                                        \
  X(PropPut, put_LoadPending, (VARIANT_BOOL value), (VT_BOOL))                                                     \
  X(PropGet, get_LoadRefreshing, (VARIANT_BOOL * value), (VT_BOOL | VT_BYREF))                                     \
  X(Method, GetFirmwareFolder, (BSTR * folder), (VT_BSTR | VT_BYREF))                                              \
  X(PropGet, get_Loading, (VARIANT_BOOL * value), (VT_BOOL | VT_BYREF))                                            \
  X(Method, LoadResourceString, (LONG id, BSTR* text), (VT_I4, VT_BSTR | VT_BYREF))                                \
  X(PropGet, get_ScriptRunning, (VARIANT_BOOL * value), (VT_BOOL | VT_BYREF))                                      \
  X(PropPut, put_ScriptRunning, (VARIANT_BOOL value), (VT_BOOL))                                                   \
  X(PropGet, get_LoadedProgramFlag, (SHORT * value), (VT_I2 | VT_BYREF))                                           \
  X(Method, GetErrorText, (LONG code, BSTR* text), (VT_I4, VT_BSTR | VT_BYREF))                                    \
  X(Method, LoadProcessorConfig, (BSTR name), (VT_BSTR))                                                           \
  X(Method, MaskAddress, (LONG * address), (VT_I4 | VT_BYREF))                                                     \
  X(Method, ShowFirmwareError, (BSTR text, LONG flags), (VT_BSTR, VT_I4))                                          \
  X(Method, WriteConnectLog, (BSTR text), (VT_BSTR))                                                               \
  X(Method, WriteSecurityCode, (BSTR code), (VT_BSTR))                                                             \
  X(Method, CheckSecurityCode, (), ())

namespace pilothub {

inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{E239067D-AF0D-11D3-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{E239067F-AF0D-11D3-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{D6EF23A3-63D4-11D4-8DA1-00A0C960D5B5}");
inline constexpr IID IID_IPilotHubVersion = zc::MakeGuid("{D6EF23A2-63D4-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Manager = zc::MakeGuid("{206E0F61-EA0B-11D3-8DA1-00A0C960D5B5}");

#define ZELT_MANAGER_DECLARE(kind, name, params, vts) virtual HRESULT name params = 0;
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
