// RomBurn's interfaces for its clients: the service that runs the flash
// operations ("RomBurn.Service") and the two script objects "FlashMemory"
// and "ExternalFlashMemory".  Each is dual: IUnknown, IDispatch, then its
// members in the order of its list.
#pragma once

#include "com/objbase.h"
#include "oleaut/dispkit.h"
#include "oleaut/memberlist.h"

namespace romburn {

inline constexpr GUID LIBID_RomBurn = zc::MakeGuid("{34E55E21-1275-48ac-B7E4-A760BDB4B57E}");
inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{EA973529-4436-48d4-842D-A02B0EB6952A}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{B63F2FD3-D5FC-487a-ACF3-4CE19CF17732}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{EA3BA9B5-F2D1-4752-BBBB-B560CE0413BF}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{44085B7B-F72D-415c-8432-15A281E8ADD8}");
inline constexpr CLSID CLSID_FlashMemoryAuto = zc::MakeGuid("{72472D26-68BA-4D5A-B965-C0001C029235}");
inline constexpr CLSID CLSID_ExternalFlashMemoryAuto = zc::MakeGuid("{B54BA365-7F98-4881-8DB3-313BF6AB314B}");
inline constexpr IID IID_IService = zc::MakeGuid("{58297C2E-5E93-4513-8EC8-6E2CB1033985}");
inline constexpr IID IID_IVersion = zc::MakeGuid("{CEF1155E-3228-4F19-B63A-A3C9370619FE}");
inline constexpr IID IID_IFlashMemoryAuto = zc::MakeGuid("{4B0FD8B5-8072-481A-A774-52C77889B381}");
inline constexpr IID IID_IExternalFlashMemoryAuto = zc::MakeGuid("{B13095DC-64CC-4A3E-A7F1-6C1BBE0B35C7}");

// The command that opens the flash operation dialog.
inline constexpr LONG kFlashCommand = 39567;

#define ZELT_ROMBURN_SERVICE_MEMBERS(X)                                                               \
  X(Method, EraseBlocks, (VARIANT blocks, VARIANT area), (VT_VARIANT, VT_VARIANT))                    \
  X(Method, ProtectBlocks, (VARIANT blocks, VARIANT area), (VT_VARIANT, VT_VARIANT))                  \
  X(Method, SecurityLock, (VARIANT area), (VT_VARIANT))                                               \
  X(Method, UnprotectBlocks, (VARIANT blocks, VARIANT area), (VT_VARIANT, VT_VARIANT))                \
  X(Method, WriteFile, (BSTR file, VARIANT compare, VARIANT area), (VT_BSTR, VT_VARIANT, VT_VARIANT)) \
  X(Method, SecurityLockBlock, (VARIANT blocks, VARIANT area), (VT_VARIANT, VT_VARIANT))              \
  X(Method, SecurityBlockCommand, (VARIANT blocks, VARIANT area), (VT_VARIANT, VT_VARIANT))           \
  X(Method, ProtectSecondaryBlocks, (VARIANT blocks, VARIANT area), (VT_VARIANT, VT_VARIANT))         \
  X(Method, UnprotectSecondaryBlocks, (VARIANT blocks, VARIANT area), (VT_VARIANT, VT_VARIANT))

// Every argument of the script objects may be left out; the members check
// what they need.
#define ZELT_ROMBURN_OPT (VT_VARIANT | zo::kOptional)
#define ZELT_ROMBURN_FLASH_MEMBERS(X)                                                                   \
  X(Method, Erase, (VARIANT blocks, VARIANT area), (ZELT_ROMBURN_OPT, ZELT_ROMBURN_OPT))                \
  X(Method, Protect, (VARIANT blocks, VARIANT area), (ZELT_ROMBURN_OPT, ZELT_ROMBURN_OPT))              \
  X(Method, SecurityLock, (VARIANT area), (ZELT_ROMBURN_OPT))                                           \
  X(Method, ListBlocks, (VARIANT area), (ZELT_ROMBURN_OPT))                                             \
  X(Method, Unprotect, (VARIANT blocks, VARIANT area), (ZELT_ROMBURN_OPT, ZELT_ROMBURN_OPT))            \
  X(Method, Write, (VARIANT file, VARIANT compare, VARIANT area),                                       \
    (ZELT_ROMBURN_OPT, ZELT_ROMBURN_OPT, ZELT_ROMBURN_OPT))                                             \
  X(Method, SecurityLockBlock, (VARIANT blocks, VARIANT area), (ZELT_ROMBURN_OPT, ZELT_ROMBURN_OPT))    \
  X(Method, SecurityBlockCommand, (VARIANT blocks, VARIANT area), (ZELT_ROMBURN_OPT, ZELT_ROMBURN_OPT)) \
  X(Method, ProtectSecondary, (VARIANT blocks, VARIANT area), (ZELT_ROMBURN_OPT, ZELT_ROMBURN_OPT))     \
  X(Method, UnprotectSecondary, (VARIANT blocks, VARIANT area), (ZELT_ROMBURN_OPT, ZELT_ROMBURN_OPT))

#define ZELT_ROMBURN_EXTFLASH_MEMBERS(X)                                                                          \
  X(Method, Erase, (VARIANT blocks, VARIANT address, VARIANT device, VARIANT width, VARIANT area),                \
    (ZELT_ROMBURN_OPT, ZELT_ROMBURN_OPT, ZELT_ROMBURN_OPT, ZELT_ROMBURN_OPT, ZELT_ROMBURN_OPT))                   \
  X(Method, Write, (VARIANT file, VARIANT compare, VARIANT address, VARIANT device, VARIANT width, VARIANT area), \
    (ZELT_ROMBURN_OPT, ZELT_ROMBURN_OPT, ZELT_ROMBURN_OPT, ZELT_ROMBURN_OPT, ZELT_ROMBURN_OPT, ZELT_ROMBURN_OPT))

struct IService : IDispatch {
  ZELT_ROMBURN_SERVICE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IService() = default;
};

struct IFlashMemoryAuto : IDispatch {
  ZELT_ROMBURN_FLASH_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IFlashMemoryAuto() = default;
};

struct IExternalFlashMemoryAuto : IDispatch {
  ZELT_ROMBURN_EXTFLASH_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IExternalFlashMemoryAuto() = default;
};

const zo::DispatchTable& DispatchTableOf(IService*);
const zo::DispatchTable& DispatchTableOf(IFlashMemoryAuto*);
const zo::DispatchTable& DispatchTableOf(IExternalFlashMemoryAuto*);

}  // namespace romburn

ZC_DECLARE_INTERFACE(romburn::IService, IDispatch, romburn::IID_IService);
ZC_DECLARE_INTERFACE(romburn::IFlashMemoryAuto, IDispatch, romburn::IID_IFlashMemoryAuto);
ZC_DECLARE_INTERFACE(romburn::IExternalFlashMemoryAuto, IDispatch, romburn::IID_IExternalFlashMemoryAuto);
