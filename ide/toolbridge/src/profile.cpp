#include "profile.h"

#include <cstdio>

#include "instance.h"
#include "win/crtpath.h"
#include "win/module.h"
#include "win/profile.h"
#include "win/text.h"

namespace toolbridge {

namespace {
std::string& FolderOverride() {
  static std::string folder;
  return folder;
}

std::string HostProgramFolder() {
  if (!FolderOverride().empty()) return FolderOverride();
  HMODULE host = GetModuleHandleA("Zelt.EXE");
  char path[MAX_PATH] = {};
  GetModuleFileNameA(host, path, MAX_PATH);
  char drive[_MAX_DRIVE] = {}, dir[_MAX_DIR] = {};
  _splitpath(path, drive, dir, nullptr, nullptr);
  return std::string(drive) + dir;
}

std::string ReadValue(const std::string& file, const char* section, const char* key, const std::string& fallback) {
  char value[260] = {};
  GetPrivateProfileStringA(section, key, fallback.c_str(), value, sizeof value, file.c_str());
  return value;
}
}  // namespace

void SetHostProgramFolderForTests(const std::string& folder) { FolderOverride() = folder; }

std::string SettingsFolder() { return HostProgramFolder() + "..\\Config\\Addins\\ToolBridge\\"; }

std::string ExtToolProfile::fileName() const { return SettingsFolder() + "ToolBridge.ini"; }

void ExtToolProfile::setRelation(InstanceInfo& info) {
  files_ = &info.fileView();
  manager_ = &info.pilotHubManager();
  target_ = &info.pilotHubTarget();
}

void ExtToolProfile::refresh() {
  cpu_ = files_ ? files_->getCPUName() : std::string();
  word_ = manager_ ? manager_->getTargetInfoWord() : 5;
  value_ = target_ ? target_->readIdentification() : 0;
  a_ = target_ ? target_->readIdentityText(1) : std::string();
  b_ = target_ ? target_->readIdentityText(2) : std::string();
  c_ = target_ ? target_->readIdentityText(3) : std::string();
}

void ExtToolProfile::setIdentity(std::string cpu, int word, int value, std::string a, std::string b, std::string c) {
  cpu_ = std::move(cpu);
  word_ = word;
  value_ = value;
  a_ = std::move(a);
  b_ = std::move(b);
  c_ = std::move(c);
}

std::string ExtToolProfile::getLogFile() const { return ReadValue(fileName(), "SYSTEM", "LogFile", ""); }

std::vector<std::string> ExtToolProfile::sections() const {
  char base[300];
  std::snprintf(base, sizeof base, "%s-0x%02X-0x%03X", cpu_.c_str(), static_cast<unsigned>(word_) & 0xFFFF,
                static_cast<unsigned>(value_) & 0xFFFF);
  std::string withA = base;
  if (!a_.empty()) withA += "-" + a_;
  std::string withB = withA;
  if (!b_.empty()) withB += "-" + b_;
  char short_[300];
  std::snprintf(short_, sizeof short_, "%s-0x%02X", cpu_.c_str(), static_cast<unsigned>(word_) & 0xFFFF);
  return {withB + "-" + c_, withB, withA, base, short_, "AllCPUSupportInfo"};
}

std::string ExtToolProfile::lookUp(const char* key, const std::string& fallback) const {
  const std::string file = fileName();
  for (const std::string& section : sections()) {
    std::vector<char> keys(8192, '\0');
    const DWORD n = GetPrivateProfileStringA(section.c_str(), nullptr, "", keys.data(), 8191, file.c_str());
    for (DWORD at = 0; at < n && keys[at];) {
      const char* name = &keys[at];
      if (zw::EqualNoCase(name, key)) return ReadValue(file, section.c_str(), key, fallback);
      at += static_cast<DWORD>(std::string(name).size()) + 1;
    }
  }
  return fallback;
}

std::string ExtToolProfile::getFuncBreakStatus(const std::string& fallback) const {
  return lookUp("FuncBreakStatus", fallback);
}

std::string ExtToolProfile::getDataBreakStatus(const std::string& fallback) const {
  return lookUp("DataBreakStatus", fallback);
}

}  // namespace toolbridge
