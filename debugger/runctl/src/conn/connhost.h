// What the connection settings pages, their dialogs and the memory-map
// editors ask of the debugger server, the execution server and the IDE,
// one call each.  A profile argument of "" addresses the active profile.
#pragma once

#include <string>
#include <vector>

#include "com/base.h"
#include "win/base.h"

namespace runctl::conn {

// The texts the memory command answers for one map entry.
enum class AreaText { Number, Name, Start, Size, Attribute, Options };

class ConnHost {
 public:
  virtual ~ConnHost() = default;

  // ---- debugger manager: profiles
  virtual LONG GetProfileInt(const std::string& profile, const std::string& section, const std::string& key,
                             LONG fallback) = 0;
  virtual std::string GetProfileString(const std::string& profile, const std::string& section, const std::string& key,
                                       const std::string& fallback) = 0;
  virtual HRESULT WriteProfileInt(const std::string& profile, const std::string& section, const std::string& key,
                                  LONG value) = 0;
  virtual HRESULT WriteProfileString(const std::string& profile, const std::string& section, const std::string& key,
                                     const std::string& value) = 0;
  // The active profile's file name.
  virtual std::string ProfileFileName() = 0;
  virtual void SetProfileModified(bool modified) = 0;
  virtual void DeleteProfileSection(const std::string& profile, const std::string& section) = 0;
  // The connected target's time-out, else the stored one.
  virtual LONG Timeout() = 0;
  virtual void SetTimeout(LONG seconds) = 0;
  virtual void ShowErrorMessage(LONG code, const std::string& parameter) = 0;
  virtual std::string FormatAddress(ULONG address) = 0;
  virtual ULONG MaxAddress() = 0;
  virtual bool LoadPending() = 0;
  virtual void SetLoadPending(bool on) = 0;

  // ---- debugger manager: processor definition
  virtual LONG ConfigInt(const std::string& section, const std::string& key, LONG fallback) = 0;
  virtual std::string ConfigString(const std::string& section, const std::string& key, const std::string& fallback) = 0;
  virtual std::vector<std::string> ConfigKeyNames(const std::string& section) = 0;
  virtual std::string FirmwareFolder() = 0;
  // IManager::GetUsbUniqNameArray for the target type.
  virtual HRESULT UsbUniqNames(const std::string& targetType, std::vector<std::string>& names) = 0;
  // IManager::EnableConnection answered a non-zero value for the id.
  virtual bool EnableConnection(LONG id) = 0;

  // ---- execution server
  // RunCtl::IService::get_DebugMode.
  virtual bool DebugMode() = 0;
  // The map-lock flag (event 0x2400 states 6 and 7).
  virtual bool MapLocked() = 0;

  // ---- target command objects
  // IExecutionCommand::IsStopped answered non-zero.
  virtual bool TargetStopped() = 0;
  virtual SHORT TargetInfoItem1() = 0;
  virtual SHORT TargetInfoWord0() = 0;
  // ITargetKavelCommand::GetTargetSetting<n> (29, 30).
  virtual HRESULT KavelTargetSetting(int n, SHORT& value) = 0;
  // ITargetCommand::GetConfigFileList and GetTargetTypeList.
  virtual HRESULT ConfigFileList(const std::string& folder, std::vector<std::string>& files) = 0;
  virtual HRESULT TargetTypeList(std::vector<std::string>& types) = 0;
  // A named function of the target command ("HaveExternalMemory").
  virtual HRESULT CallTargetFunction(const std::string& name, LONG& value) = 0;
  // ITargetKavelCommand::GetMemoryStyleList: pairs of start and end
  // addresses of the flash areas a password's addresses must lie in; a host
  // without the Kavel target command has none.
  virtual HRESULT FlashAreaList(std::vector<ULONG>& numbers) {
    numbers.clear();
    return E_NOTIMPL;
  }

  // ---- memory command: the live map
  virtual std::vector<ULONG> MapAreas() = 0;
  virtual std::string MapAreaText(ULONG area, AreaText which) = 0;
  virtual bool MapAreaEnabled(ULONG area) = 0;
  virtual std::vector<std::string> AttributeNames() = 0;
  // 1 when the range passes the processor's maximum address.
  virtual LONG IsAddressInRange(ULONG start, ULONG size) = 0;
  virtual HRESULT AddMapArea(const std::string& name, const std::string& start, const std::string& size,
                             const std::string& attribute, const std::string& options) = 0;
  virtual HRESULT ModifyMapArea(ULONG area, const std::string& name, const std::string& start, const std::string& size,
                                const std::string& attribute, const std::string& options) = 0;
  // The areas go as one list.
  virtual HRESULT DeleteMapAreas(const std::vector<ULONG>& areas) = 0;
  virtual HRESULT ClearMemoryMap() = 0;
  virtual HRESULT FindMappingInfo(ULONG start, ULONG size, ULONG& area) = 0;
  // Narrows the range to its first part no area but "Reserved" covers:
  // S_OK; S_FALSE when there is none; a failure for size 0.
  virtual HRESULT CheckAddressRange(ULONG& start, ULONG& size) = 0;
  // The target definition's default areas.
  virtual HRESULT InitializeMemoryMap() = 0;
  // ITargetCommand::IsCalderDevice answered non-zero.
  virtual bool IsCalderDevice() = 0;
  virtual void FireNotify(LONG id, ULONG value1, ULONG value2) = 0;

  // ---- file view and host
  // The active project's CPU name ("" without one).
  virtual std::string ProjectCpu() = 0;
  // TreeDesk's GetEndianType of the active project: 1 little, 2 big, 0 none.
  virtual LONG ProjectEndianType() = 0;
  // GetLinkCommandFile and GetLinkCommandSymbol of the active project.
  virtual HRESULT LinkCommandFile(std::string& path) = 0;
  virtual HRESULT LinkCommandSymbol(const std::string& path, const std::string& symbol, LONG& value) = 0;
  // Opens the topic in the help file of the active project's CPU family.
  virtual void ShowHelp(const std::string& topic) = 0;
};

}  // namespace runctl::conn
