#include "zipcprofile.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "zipccodes.h"
#include "logger.h"
#include "win/module.h"
#include "win/profile.h"
#include "win/text.h"

namespace chartbridge {

namespace {

std::string& ProgramOverride() {
  static std::string path;
  return path;
}

std::string ReadMain(const std::string& file, const char* key) {
  char value[260] = {};
  GetPrivateProfileStringA(kZipcMainSection, key, "", value, sizeof value, file.c_str());
  return value;
}

bool ListsKey(const std::string& keys, const char* key) {
  for (std::size_t at = 0; at < keys.size();) {
    const std::size_t end = keys.find('\0', at);
    const std::string name = keys.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (name.empty()) break;
    if (zw::EqualNoCase(name, key)) return true;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return false;
}

}  // namespace

void SetZipcProgramPathForTests(const std::string& path) { ProgramOverride() = path; }

std::string ZipcSettingsPath() {
  std::string program = ProgramOverride();
  if (program.empty()) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(HMODULE(), path, MAX_PATH);
    program = path;
  }
  const std::size_t slash = program.find_last_of('\\');
  if (slash != std::string::npos) program.resize(slash);
  return program + "\\..\\" + "Config\\Addins\\ZIPC\\ZemCfg.zec";
}

CZipcProfile::CZipcProfile() : m_strFile(ZipcSettingsPath()) {
  m_strDeviceClass = ReadMain(m_strFile, "DevCls");
  m_strLogFile = ReadMain(m_strFile, "ChartBridgeLoggerPathName");
  m_strCaption = ZipcText(8007);
  m_strMessage = ZipcText(8008);
}

std::string CZipcProfile::GetSectionName(int level) const {
  WriteLog("CZipcProfile::GetSectionName(%d) start\n", level);
  WriteLog("m_strTargetModel = (%s)\n", m_strTargetModel.c_str());
  WriteLog("m_strTargetPod   = (%s)\n", m_strTargetPod.c_str());
  const char* f = m_strCPUName.c_str();
  const unsigned t = static_cast<unsigned>(m_nTargetType), p = static_cast<unsigned>(m_nTargetProcessor);
  const std::string& m = m_strTargetModel;
  const std::string& d = m_strTargetPod;
  const char* r = m_strTargetProcessor.c_str();
  char name[1024] = {};
  // The model and the pod, as far as the level names them.
  std::vector<std::string> parts;
  if (level <= 2 && !m.empty()) parts.push_back(m);
  if (level <= 1 && !d.empty()) parts.push_back(d);
  if (level == 0) parts.push_back(r);
  switch (level) {
    case 0:
    case 1:
    case 2:
    case 3: {
      std::snprintf(name, sizeof name, "%s-0x%02X-0x%03X", f, t, p);
      std::string out = name;
      for (const std::string& part : parts) out += "-" + part;
      std::snprintf(name, sizeof name, "%s", out.c_str());
      break;
    }
    case 4:
      std::snprintf(name, sizeof name, "%s-0x%02X", f, t);
      break;
    case 5:
      std::snprintf(name, sizeof name, "AllCPUSupportInfo");
      break;
    default:
      break;
  }
  WriteLog("CZipcProfile::GetSectionName(%s) end\n", name);
  return name;
}

std::string ZipcSectionKeys(const std::string& file, const std::string& section) {
  // A list that fills the buffer may be cut: read again with a larger one.
  for (DWORD size = 1024;; size *= 2) {
    std::vector<char> buffer(size);
    const DWORD n = GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(), size, file.c_str());
    if (n + 2 < size || size >= (1u << 24)) return std::string(buffer.data(), n);
  }
}

std::string CZipcProfile::GetValueString(const char* key, const std::string& dflt) const {
  for (int level = 0; level <= 5; ++level) {
    const std::string section = GetSectionName(level);
    const std::string keys = ZipcSectionKeys(m_strFile, section);
    if (keys.empty() || !ListsKey(keys, key)) continue;
    char value[1024] = {};
    GetPrivateProfileStringA(section.c_str(), key, "", value, sizeof value, m_strFile.c_str());
    return value;
  }
  return dflt;
}

std::uint16_t CZipcProfile::GetValueShort(const char* key, std::uint16_t dflt) const {
  const std::string none = "\x01";
  const std::string text = GetValueString(key, none);
  if (text == none) return dflt;
  return static_cast<std::uint16_t>(std::strtol(text.c_str(), nullptr, 0));
}

bool CZipcProfile::IsPDTrace(const std::string& d) const {
  return zw::EqualNoCase(GetValueString("PDTrace", d), "true");
}

int CZipcProfile::GetTraceSetMode(const std::string& d) const {
  return std::atoi(GetValueString("TraceSetMode", d).c_str());
}

toolbridge::ExtToolLogger& ZipcLogger() {
  static toolbridge::ExtToolLogger logger;
  return logger;
}

void OpenLog(const std::string& path) { ZipcLogger().setFileName(path); }

void DumpLog(const void* data, std::size_t length) { ZipcLogger().dump(data, length); }

}  // namespace chartbridge
