// The connection pages' host in the running add-in: the debugger server's
// manager and command objects that the add-in bound, the file view and the
// host application.
#pragma once

#include <functional>

#include "addin/interfaces.h"
#include "conn/connhost.h"
#include "conn/liveobjects.h"

namespace runctl::conn {

class PartnersConnHost : public ConnHost {
 public:
  // The partners the add-in bound (each may be null; counted here);
  // debugMode and mapLocked answer the execution server's flags.
  using Partners = LiveObjects;
  PartnersConnHost(zaddin::IApplication* app, const Partners& partners, std::function<bool()> debugMode,
                   std::function<bool()> mapLocked);
  ~PartnersConnHost() override;
  PartnersConnHost(const PartnersConnHost&) = delete;
  PartnersConnHost& operator=(const PartnersConnHost&) = delete;

  LONG GetProfileInt(const std::string& profile, const std::string& section, const std::string& key,
                     LONG fallback) override;
  std::string GetProfileString(const std::string& profile, const std::string& section, const std::string& key,
                               const std::string& fallback) override;
  HRESULT WriteProfileInt(const std::string& profile, const std::string& section, const std::string& key,
                          LONG value) override;
  HRESULT WriteProfileString(const std::string& profile, const std::string& section, const std::string& key,
                             const std::string& value) override;
  std::string ProfileFileName() override;
  void SetProfileModified(bool modified) override;
  void DeleteProfileSection(const std::string& profile, const std::string& section) override;
  LONG Timeout() override;
  void SetTimeout(LONG seconds) override;
  void ShowErrorMessage(LONG code, const std::string& parameter) override;
  std::string FormatAddress(ULONG address) override;
  ULONG MaxAddress() override;
  bool LoadPending() override;
  void SetLoadPending(bool on) override;
  LONG ConfigInt(const std::string& section, const std::string& key, LONG fallback) override;
  std::string ConfigString(const std::string& section, const std::string& key, const std::string& fallback) override;
  std::vector<std::string> ConfigKeyNames(const std::string& section) override;
  std::string FirmwareFolder() override;
  HRESULT UsbUniqNames(const std::string& targetType, std::vector<std::string>& names) override;
  bool EnableConnection(LONG id) override;
  bool DebugMode() override { return debugMode_ && debugMode_(); }
  bool MapLocked() override { return mapLocked_ && mapLocked_(); }
  bool TargetStopped() override;
  SHORT TargetInfoItem1() override;
  SHORT TargetInfoWord0() override;
  HRESULT KavelTargetSetting(int n, SHORT& value) override;
  HRESULT ConfigFileList(const std::string& folder, std::vector<std::string>& files) override;
  HRESULT TargetTypeList(std::vector<std::string>& types) override;
  HRESULT CallTargetFunction(const std::string& name, LONG& value) override;
  HRESULT FlashAreaList(std::vector<ULONG>& numbers) override;
  std::vector<ULONG> MapAreas() override;
  std::string MapAreaText(ULONG area, AreaText which) override;
  bool MapAreaEnabled(ULONG area) override;
  std::vector<std::string> AttributeNames() override;
  LONG IsAddressInRange(ULONG start, ULONG size) override;
  HRESULT AddMapArea(const std::string& name, const std::string& start, const std::string& size,
                     const std::string& attribute, const std::string& options) override;
  HRESULT ModifyMapArea(ULONG area, const std::string& name, const std::string& start, const std::string& size,
                        const std::string& attribute, const std::string& options) override;
  HRESULT DeleteMapAreas(const std::vector<ULONG>& areas) override;
  HRESULT ClearMemoryMap() override;
  HRESULT FindMappingInfo(ULONG start, ULONG size, ULONG& area) override;
  HRESULT CheckAddressRange(ULONG& start, ULONG& size) override;
  HRESULT InitializeMemoryMap() override;
  bool IsCalderDevice() override;
  void FireNotify(LONG id, ULONG value1, ULONG value2) override;
  std::string ProjectCpu() override;
  LONG ProjectEndianType() override;
  HRESULT LinkCommandFile(std::string& path) override;
  HRESULT LinkCommandSymbol(const std::string& path, const std::string& symbol, LONG& value) override;
  void ShowHelp(const std::string& topic) override;

 private:
  zaddin::IApplication* app_;
  std::function<bool()> debugMode_, mapLocked_;
  IDispatch* manager_ = nullptr;
  IDispatch* execution_ = nullptr;
  IDispatch* target_ = nullptr;
  IDispatch* memory_ = nullptr;
  IDispatch* kavel_ = nullptr;
  IDispatch* files_ = nullptr;
};

}  // namespace runctl::conn
