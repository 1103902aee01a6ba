// RomBurn's module-wide state, the wrappers through which every flash
// operation reaches the debugger server's memory command, and the helpers
// the service, the script objects and the dialog share.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "cuehost/service.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/datainfo.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/manager.h"
#include "pilothub/results.h"
#include "romburn/contract.h"
#include "win/pathmap.h"

namespace romburn {

// The component number of RomBurn's message identifiers.
inline constexpr ULONG kComponent = 0x119;
// The answer of an operation while the debugger suspended them.
inline constexpr HRESULT kSuspended = pilothub::kNotCarriedOut;

struct BurnState {
  zc::ComPtr<IService> service;
  zc::ComPtr<IFlashMemoryAuto> flash;
  zc::ComPtr<IExternalFlashMemoryAuto> external;
  zc::ComPtr<pilothub::IManager> manager;
  zc::ComPtr<pilothub::IMemoryCommand> memory;
  zc::ComPtr<cuehost::IService> script;
  bool ramNoticePending = false;
  bool dialogInitialising = false;
  bool operationsSuspended = false;
  bool scriptRunning = false;
  std::string lastFlashText;
  std::vector<zc::ComPtr<pilothub::IExternalFlashInfo>> definitions;
};
BurnState& Burn();
void ClearFlags();

// ---- the memory-command call rule: suspension, wait cursor, error display
HRESULT CallWriteFlash(BSTR file, const VARIANT& area, const VARIANT& device);
HRESULT CallVerifyFlash(BSTR file, const VARIANT& area, const VARIANT& device);
HRESULT CallEraseFlash(const VARIANT& area, const VARIANT& blocks, const VARIANT& device);
HRESULT CallProtectFlash(const VARIANT& area, const VARIANT& blocks, LONG protect, const VARIANT& option);
HRESULT CallLockFlash(const VARIANT& area, const VARIANT& blocks);
HRESULT CallFlashBlockCommand(const VARIANT& kind, const VARIANT& area, const VARIANT& blocks, LONG reserved);
HRESULT CallGetFlashBlockList(const VARIANT& area, LONG nameFlag, LONG& flags, VARIANT& blocks, VARIANT& secondary,
                              const VARIANT& device);
HRESULT CallGetExternalFlashInfoList(VARIANT& list);
// The call rule's display of a failure (also for the map queries).
void ShowFailure(HRESULT hr);

// An empty VARIANT (no device selection, no option).
VARIANT Empty();
// A whole text read as a C number (decimal, 0x hexadecimal, 0 octal).
bool WholeNumber(const std::string& text, LONG& value);

// CueHost's full path of a script's file name.
HRESULT ScriptFullPath(cuehost::IService* host, BSTR file, BSTR* full);

// ---- texts, boxes and the debugger's state
std::string Text(UINT id);
// A box of the add-in's text with the buttons and icon of type.
int Ask(const std::string& text, UINT type);
std::string TargetFamily();
std::string LoadedFile();
std::string Lower(std::string text);

// ---- the memory map
struct MapArea {
  ULONG id = 0;
  std::string kind, start, size;
  bool enabled = false;
};
// The map's areas in order; false when the identifier query fails.
bool ReadMap(std::vector<MapArea>& areas);
// The first enabled "ifrom"/"ifromd" area; false without one.
bool InternalFlashArea(ULONG& id);
ULONG ReadNumber(const std::string& text);

// ---- block records
struct BlockRow {
  LONG number = 0;
  std::string name, start, end, attribute;
};
// Calls each(object) for the elements of an array of objects (VT_DISPATCH or
// VT_UNKNOWN elements, or VT_VARIANT elements holding one) in order, with
// null for an element that holds none, while it answers true; false when it
// stopped.  The object is lent for the call only.
bool ForEachArrayObject(const VARIANT& array, const std::function<bool(IUnknown*)>& each);
// The records of a block-list VARIANT (an array of objects); false when an
// element is no block record.
bool ReadBlocks(const VARIANT& list, std::vector<BlockRow>& rows);
std::string AttributeText(LONG value);

// ---- the service's operations with a device selection (empty for on-chip
// areas)
HRESULT WriteFileTo(BSTR file, LONG compare, const VARIANT& area, const VARIANT& device);

// ---- program files
// The file-name part of a path (after the last "\" or "/").
// A hex or S-record name: the lowered file name contains one of the six
// texts.
bool IsHexFileName(const std::string& path);
bool IsAbsFileName(const std::string& path);

// ---- the notices
void ShowRamDownloadNotice();
void ShowKavelC1FlashNotice();
// The key of RomBurn's values below HKEY_CURRENT_USER.
inline constexpr const char* kRegistryKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\RomBurn";

// ---- external flash devices
void LoadDefinitions();
void FreeDefinitions();
std::string DeviceNameOf(pilothub::IExternalFlashInfo* device);
LONG DeviceKindsOf(pilothub::IExternalFlashInfo* device);
LONG DeviceSizeOf(pilothub::IExternalFlashInfo* device);
pilothub::IExternalFlashInfo* FindDefinition(const std::string& name);
// The device selection: [name (VT_BSTR), kind (VT_I4)].
CComVariant DeviceSelection(const std::string& name, LONG kind);

// One "ExternalFlashROM" entry of an area.
struct ExternalEntry {
  std::string device;
  ULONG kind = 0;
  LONG sync = 1;
  std::string file;
};
ExternalEntry ParseExternalEntry(const std::string& value);
// The value to store: the four fields, then what followed the fourth field
// of the old value (",0,1" for a new entry).
std::string ComposeExternalEntry(const ExternalEntry& entry, const std::string* old);
// A field that cannot be stored: it would hold the separator.
bool HasSeparator(const ExternalEntry& entry);
// Writes the area's entry (and "List" for a new one); false when refused.
bool SaveExternalEntry(const std::string& display, const ExternalEntry& entry);
bool ReadExternalEntry(const std::string& display, ExternalEntry& entry);

// ---- the debugger profile through the manager
std::string ProfileString(const std::string& section, const std::string& key, const std::string& fallback);
LONG ProfileInt(const std::string& section, const std::string& key, LONG fallback);
void WriteProfileString(const std::string& section, const std::string& key, const std::string& value);
void WriteProfileInt(const std::string& section, const std::string& key, LONG value);
void SetProfileModified();

// ---- the flash dialog
void RunFlashDialog();

}  // namespace romburn
