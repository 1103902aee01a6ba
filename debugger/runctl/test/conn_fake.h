// A debugger manager, target, memory command and file view for the
// connection pages' tests: profiles and the processor definition in maps,
// and a record of what the pages asked for.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "com/base.h"
#include "conn/connhost.h"
#include "win/text.h"

namespace conntest {

inline std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

struct FakeArea {
  ULONG handle = 0;
  std::string name, start, size, attribute, options = "0";
  bool enabled = true;
};

class FakeConnHost : public runctl::conn::ConnHost {
 public:
  std::string activeProfile = "C:\\Work\\Active.zdp";
  // profile (lower case) -> "Section/Key" -> value
  std::map<std::string, std::map<std::string, std::string>> profiles;
  std::vector<std::string> writes;
  bool throwOnWrite = false;
  bool modified = false;
  LONG timeout = 20;
  int liveCalls = 0;
  bool debugMode = false;
  bool mapLocked = false;
  SHORT item1 = 0, word0 = 0;
  std::map<int, std::pair<HRESULT, SHORT>> kavel;
  LONG externalMemory = 0;
  HRESULT externalMemoryResult = S_OK;
  // section -> keys in order with values
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> config;
  std::set<LONG> enabledIds;
  std::vector<std::pair<LONG, std::string>> errors;
  std::vector<std::string> helpTopics;
  std::string cpu = "Quor1";
  std::vector<FakeArea> areas;
  ULONG nextHandle = 0x100;
  ULONG maxAddress = 0xFFFFF;
  HRESULT modifyResult = S_OK, deleteResult = S_OK, clearResult = S_OK, addResult = S_OK;
  int clearCalls = 0, initializeCalls = 0, rangeChecks = 0;
  std::vector<FakeArea> defaultAreas;
  bool calder = false;
  std::string firmwareFolder = "C:\\fw", usbType;
  std::vector<std::string> definitionFiles, targetTypes, usbNames;
  HRESULT usbResult = S_OK;
  LONG endianType = 0;
  bool stopped = true;
  int modifyCalls = 0;
  std::vector<std::string> attributes = {"eram", "erom", "ifromc", "ifromd", "Reserved"};
  std::vector<std::pair<LONG, ULONG>> notifies;
  bool loadPending = false;
  HRESULT lcfResult = E_FAIL, symbolResult = S_FALSE;
  std::string lcfPath;
  LONG codeTop = 0;

  std::string& Key(const std::string& profile, const std::string& section, const std::string& key) {
    return profiles[Lower(profile.empty() ? activeProfile : profile)][section + "/" + key];
  }
  bool Has(const std::string& profile, const std::string& section, const std::string& key) {
    auto& p = profiles[Lower(profile.empty() ? activeProfile : profile)];
    return p.count(section + "/" + key) != 0;
  }
  void Set(const std::string& profile, const std::string& section, const std::string& key, const std::string& v) {
    Key(profile, section, key) = v;
  }
  void Config(const std::string& section, const std::string& key, const std::string& value) {
    config[section].emplace_back(key, value);
  }

  LONG GetProfileInt(const std::string& profile, const std::string& section, const std::string& key,
                     LONG fallback) override {
    if (!Has(profile, section, key)) return fallback;
    return static_cast<LONG>(std::strtol(Key(profile, section, key).c_str(), nullptr, 0));
  }
  std::string GetProfileString(const std::string& profile, const std::string& section, const std::string& key,
                               const std::string& fallback) override {
    return Has(profile, section, key) ? Key(profile, section, key) : fallback;
  }
  HRESULT WriteProfileInt(const std::string& profile, const std::string& section, const std::string& key,
                          LONG value) override {
    return WriteProfileString(profile, section, key, std::to_string(value));
  }
  HRESULT WriteProfileString(const std::string& profile, const std::string& section, const std::string& key,
                             const std::string& value) override {
    if (throwOnWrite) throw std::bad_alloc();
    writes.push_back(section + "/" + key);
    Key(profile, section, key) = value;
    return S_OK;
  }
  std::string ProfileFileName() override { return activeProfile; }
  void SetProfileModified(bool on) override { modified = on; }
  LONG Timeout() override {
    ++liveCalls;
    return timeout;
  }
  void SetTimeout(LONG seconds) override {
    ++liveCalls;
    timeout = seconds;
  }
  void ShowErrorMessage(LONG code, const std::string& parameter) override { errors.emplace_back(code, parameter); }
  std::string FormatAddress(ULONG address) override {
    char text[16];
    std::snprintf(text, sizeof text, "0x%05lX", static_cast<unsigned long>(address));
    return text;
  }
  ULONG MaxAddress() override { return maxAddress; }
  bool LoadPending() override { return loadPending; }
  void SetLoadPending(bool on) override { loadPending = on; }
  LONG ConfigInt(const std::string& section, const std::string& key, LONG fallback) override {
    for (auto& [k, v] : config[section])
      if (Lower(k) == Lower(key)) return static_cast<LONG>(std::strtol(v.c_str(), nullptr, 0));
    return fallback;
  }
  std::string ConfigString(const std::string& section, const std::string& key, const std::string& fallback) override {
    for (auto& [k, v] : config[section])
      if (Lower(k) == Lower(key)) return v;
    return fallback;
  }
  std::vector<std::string> ConfigKeyNames(const std::string& section) override {
    std::vector<std::string> keys;
    for (auto& kv : config[section]) keys.push_back(kv.first);
    return keys;
  }
  bool EnableConnection(LONG id) override { return enabledIds.count(id) != 0; }
  bool DebugMode() override { return debugMode; }
  bool MapLocked() override { return mapLocked; }
  SHORT TargetInfoItem1() override { return item1; }
  SHORT TargetInfoWord0() override { return word0; }
  HRESULT KavelTargetSetting(int n, SHORT& value) override {
    ++liveCalls;
    auto it = kavel.find(n);
    if (it == kavel.end()) return E_FAIL;
    value = it->second.second;
    return it->second.first;
  }
  HRESULT CallTargetFunction(const std::string&, LONG& value) override {
    value = externalMemory;
    return externalMemoryResult;
  }
  // The connected target's flash areas (start, end pairs); none when empty.
  std::vector<ULONG> flashAreas;
  HRESULT FlashAreaList(std::vector<ULONG>& numbers) override {
    numbers = flashAreas;
    return flashAreas.empty() ? E_FAIL : S_OK;
  }
  FakeArea* Area(ULONG handle) {
    for (FakeArea& a : areas)
      if (a.handle == handle) return &a;
    return nullptr;
  }
  ULONG AddArea(const std::string& name, const std::string& start, const std::string& size, const std::string& attr,
                bool enabled = true) {
    areas.push_back(FakeArea{nextHandle, name, start, size, attr, "0", enabled});
    return nextHandle++;
  }
  std::vector<ULONG> MapAreas() override {
    std::vector<ULONG> handles;
    for (const FakeArea& a : areas) handles.push_back(a.handle);
    return handles;
  }
  std::string MapAreaText(ULONG area, runctl::conn::AreaText which) override {
    FakeArea* a = Area(area);
    if (!a) return {};
    switch (which) {
      case runctl::conn::AreaText::Number:
        return "(" + std::to_string(a - areas.data() + 1) + ")";
      case runctl::conn::AreaText::Name:
        return a->name;
      case runctl::conn::AreaText::Start:
        return a->start;
      case runctl::conn::AreaText::Size:
        return a->size;
      case runctl::conn::AreaText::Attribute:
        return a->attribute;
      case runctl::conn::AreaText::Options:
        return a->options;
    }
    return {};
  }
  bool MapAreaEnabled(ULONG area) override {
    FakeArea* a = Area(area);
    return a && a->enabled;
  }
  std::vector<std::string> AttributeNames() override { return attributes; }
  LONG IsAddressInRange(ULONG start, ULONG size) override {
    const unsigned long long end = static_cast<unsigned long long>(start) + size - (size ? 1 : 0);
    return end > maxAddress ? 1 : 0;
  }
  HRESULT AddMapArea(const std::string& name, const std::string& start, const std::string& size,
                     const std::string& attribute, const std::string& options) override {
    if (FAILED(addResult)) return addResult;
    areas.push_back(FakeArea{nextHandle++, name, start, size, attribute, options, true});
    return S_OK;
  }
  HRESULT ModifyMapArea(ULONG area, const std::string& name, const std::string& start, const std::string& size,
                        const std::string& attribute, const std::string& options) override {
    ++modifyCalls;
    if (FAILED(modifyResult)) return modifyResult;
    FakeArea* a = Area(area);
    if (!a) return E_INVALIDARG;
    *a = FakeArea{area, name, start, size, attribute, options, a->enabled};
    return S_OK;
  }
  HRESULT DeleteMapAreas(const std::vector<ULONG>& handles) override {
    if (FAILED(deleteResult)) return deleteResult;
    for (ULONG area : handles) {
      auto it = std::find_if(areas.begin(), areas.end(), [&](const FakeArea& a) { return a.handle == area; });
      if (it == areas.end()) return E_INVALIDARG;
      areas.erase(it);
    }
    return S_OK;
  }
  HRESULT ClearMemoryMap() override {
    ++clearCalls;
    if (FAILED(clearResult)) return clearResult;
    areas.clear();
    return S_OK;
  }
  static unsigned long long First(const FakeArea& a) { return std::strtoull(a.start.c_str(), nullptr, 0); }
  static unsigned long long Last(const FakeArea& a) { return First(a) + std::strtoull(a.size.c_str(), nullptr, 0) - 1; }
  // The area holding the whole range.
  HRESULT FindMappingInfo(ULONG start, ULONG size, ULONG& area) override {
    const unsigned long long last = static_cast<unsigned long long>(start) + size - 1;
    for (const FakeArea& a : areas)
      if (First(a) <= start && last <= Last(a)) {
        area = a.handle;
        return S_OK;
      }
    return E_FAIL;
  }
  HRESULT CheckAddressRange(ULONG& start, ULONG& size) override {
    ++rangeChecks;
    if (size == 0) return E_INVALIDARG;
    unsigned long long from = start;
    const unsigned long long last = static_cast<unsigned long long>(start) + size - 1;
    for (bool moved = true; moved && from <= last;) {
      moved = false;
      for (const FakeArea& a : areas)
        if (!zw::EqualNoCase(a.attribute, "Reserved") && First(a) <= from && from <= Last(a)) {
          from = Last(a) + 1;
          moved = true;
        }
    }
    if (from > last) return S_FALSE;
    unsigned long long to = last;
    for (const FakeArea& a : areas)
      if (!zw::EqualNoCase(a.attribute, "Reserved") && First(a) > from && First(a) <= to) to = First(a) - 1;
    start = static_cast<ULONG>(from);
    size = static_cast<ULONG>(to - from + 1);
    return S_OK;
  }
  HRESULT InitializeMemoryMap() override {
    ++initializeCalls;
    for (const FakeArea& a : defaultAreas) AddArea(a.name, a.start, a.size, a.attribute);
    return S_OK;
  }
  bool IsCalderDevice() override { return calder; }
  void DeleteProfileSection(const std::string& profile, const std::string& section) override {
    auto& p = profiles[Lower(profile.empty() ? activeProfile : profile)];
    for (auto it = p.begin(); it != p.end();) it = it->first.rfind(section + "/", 0) == 0 ? p.erase(it) : std::next(it);
  }
  bool TargetStopped() override { return stopped; }
  std::string FirmwareFolder() override { return firmwareFolder; }
  HRESULT UsbUniqNames(const std::string& type, std::vector<std::string>& names) override {
    usbType = type;
    names = usbNames;
    return usbResult;
  }
  HRESULT ConfigFileList(const std::string& folder, std::vector<std::string>& files) override {
    files.clear();
    for (const std::string& f : definitionFiles) files.push_back(folder + "\\" + f);
    return S_OK;
  }
  HRESULT TargetTypeList(std::vector<std::string>& types) override {
    types = targetTypes;
    return S_OK;
  }
  LONG ProjectEndianType() override { return endianType; }
  void FireNotify(LONG id, ULONG value1, ULONG) override { notifies.emplace_back(id, value1); }
  std::string ProjectCpu() override { return cpu; }
  HRESULT LinkCommandFile(std::string& path) override {
    if (lcfResult == S_OK) path = lcfPath;
    return lcfResult;
  }
  HRESULT LinkCommandSymbol(const std::string&, const std::string& symbol, LONG& value) override {
    if (symbol != "__code_top") return S_FALSE;
    value = codeTop;
    return symbolResult;
  }
  void ShowHelp(const std::string& topic) override { helpTopics.push_back(topic); }
};

}  // namespace conntest
