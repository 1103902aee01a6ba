/*
 * Looks up texts in an ini file through the Windows profile API, filters trigger names by them and
 * translates words between script and target in both directions. Nothing is kept between calls, so
 * each lookup asks the API again.
 */
#include "eventini.h"

#include <vector>

#include "oleaut/bstr.h"
#include "win/profile.h"
#include "win/text.h"

namespace triggerview {

std::string EventIniText(const std::string& ini, const char* section, const std::string& key) {
  std::vector<char> buffer(4096, '\0');
  GetPrivateProfileStringA(section, key.c_str(), "", buffer.data(), static_cast<DWORD>(buffer.size()), ini.c_str());
  return buffer.data();
}

std::string TriggerNameOf(pilothub::IEventCommand* events, SHORT trigger) {
  if (!events) return std::string();
  BSTR name = nullptr;
  std::string text;
  if (SUCCEEDED(events->GetTriggerName(trigger, &name)) && name) text = zo::AnsiFromBstr(name);
  SysFreeString(name);
  return text;
}

bool IsTriggerShown(pilothub::IEventCommand* events, const std::string& ini, int mode, SHORT trigger) {
  const std::string names = EventIniText(ini, "Triggers", std::to_string(mode));
  if (names.empty()) return true;
  return names.find(TriggerNameOf(events, trigger)) != std::string::npos;
}

std::string TargetWord(const std::string& ini, const std::string& keyword) {
  char buffer[128] = {};
  GetPrivateProfileStringA("Automation", keyword.c_str(), keyword.c_str(), buffer, sizeof buffer, ini.c_str());
  return buffer;
}

std::string ScriptWord(const std::string& ini, const std::string& word) {
  std::vector<char> keys(4096, '\0');
  // A null key name makes the API return the section's key names, each ended by a zero, with one
  // more zero after the last.
  const DWORD length =
      GetPrivateProfileStringA("Automation", nullptr, "", keys.data(), static_cast<DWORD>(keys.size()), ini.c_str());
  // With the keys ab and c, length is 5 and at goes 0, 3, 5, which ends the loop.
  for (std::size_t at = 0; at < length && keys[at];) {
    const std::string key = &keys[at];
    at += key.size() + 1;
    if (zw::EqualNoCase(EventIniText(ini, "Automation", key), word)) return key;
  }
  return word;
}

}  // namespace triggerview
