// The settings object (the add-in's settings file, per-target lookups
// through a sequence of section names) and the trace log.
#pragma once

#include <cstdint>
#include <string>

#include "logger.h"

namespace chartbridge {

inline constexpr const char* kZipcMainSection = "ZIPC Emulator Config Infomation File";

// The host program's full path ("" keeps the running program's).
void SetZipcProgramPathForTests(const std::string& path);
// <program folder>\..\Config\Addins\ZIPC\ZemCfg.zec
std::string ZipcSettingsPath();

class CZipcProfile {
 public:
  CZipcProfile();
  virtual ~CZipcProfile() = default;

  // Levels 0 to 5 from the most specific name to "AllCPUSupportInfo".
  std::string GetSectionName(int level) const;
  std::string GetValueString(const char* key, const std::string& dflt) const;
  std::uint16_t GetValueShort(const char* key, std::uint16_t dflt) const;

  std::uint16_t GetNotif(std::uint16_t d) const { return GetValueShort("NOTIF", d); }
  std::uint16_t GetTxApp(std::uint16_t d) const { return GetValueShort("TXAPP", d); }
  std::uint16_t GetTxBrk(std::uint16_t d) const { return GetValueShort("TXBRK", d); }
  std::uint16_t GetTxExt(std::uint16_t d) const { return GetValueShort("TXEXT", d); }
  std::uint16_t GetTxMem(std::uint16_t d) const { return GetValueShort("TXMEM", d); }
  std::uint16_t GetTxRun(std::uint16_t d) const { return GetValueShort("TXRUN", d); }
  std::uint16_t GetTxSym(std::uint16_t d) const { return GetValueShort("TXSYM", d); }
  std::uint16_t GetTxTrc(std::uint16_t d) const { return GetValueShort("TXTRC", d); }
  std::uint16_t GetGenFnc(std::uint16_t d) const { return GetValueShort("GENFNC", d); }
  std::string GetFuncBreakStatus(const std::string& d) const { return GetValueString("FuncBreakStatus", d); }
  std::string GetTraceTrigger(const std::string& d) const { return GetValueString("TraceTrigger", d); }
  bool IsPDTrace(const std::string& d = "") const;
  int GetTraceSetMode(const std::string& d = "") const;

  const std::string& GetSettingsPath() const { return m_strFile; }
  const std::string& GetDeviceClass() const { return m_strDeviceClass; }
  const std::string& GetDisconnectCaption() const { return m_strCaption; }
  const std::string& GetDisconnectMessage() const { return m_strMessage; }
  const std::string& GetStringMember2() const { return m_strLogFile; }

  // The target identity; codes are kept widened with sign.
  std::string m_strCPUName;
  std::int32_t m_nTargetType = 0;
  std::int32_t m_nTargetProcessor = 0;
  std::string m_strTargetModel;
  std::string m_strTargetPod;
  std::string m_strTargetProcessor;

 private:
  std::string m_strFile;
  std::string m_strDeviceClass;
  std::string m_strCaption;
  std::string m_strMessage;
  std::string m_strLogFile;
};

// The key names of a section of a profile file, read whole.
std::string ZipcSectionKeys(const std::string& file, const std::string& section);

// The one log of the add-in (set at connection); without a path nothing
// is written.  Lines are formatted with the printf rules and carry their
// own line ends.
toolbridge::ExtToolLogger& ZipcLogger();
void OpenLog(const std::string& path);
#define WriteLog(...) ::chartbridge::ZipcLogger().write(__VA_ARGS__)
void DumpLog(const void* data, std::size_t length);

}  // namespace chartbridge
