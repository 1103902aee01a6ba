#include "debuggerfakes/settingtables.h"

#include "win/text.h"

namespace dbgfake {

namespace {

std::string ProfileKey(const std::string& section, const std::string& key) {
  std::string k = section + "/" + key;
  for (char& c : k)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return k;
}

}  // namespace

void SettingTables::SetConfig(const std::string& section, const std::string& key, const std::string& value) {
  for (auto& [s, k, v] : config_)
    if (zw::EqualNoCase(s, section) && zw::EqualNoCase(k, key)) {
      v = value;
      return;
    }
  config_.emplace_back(section, key, value);
}

const std::string* SettingTables::FindConfig(const std::string& section, const std::string& key) const {
  for (const auto& [s, k, v] : config_)
    if (zw::EqualNoCase(s, section) && zw::EqualNoCase(k, key)) return &v;
  return nullptr;
}

std::vector<std::string> SettingTables::ConfigKeys(const std::string& section) const {
  std::vector<std::string> keys;
  for (const auto& [s, k, v] : config_)
    if (zw::EqualNoCase(s, section)) keys.push_back(k);
  return keys;
}

void SettingTables::SetProfile(const std::string& section, const std::string& key, const std::string& value) {
  profile_[ProfileKey(section, key)] = value;
}

const std::string* SettingTables::FindProfile(const std::string& section, const std::string& key) const {
  auto it = profile_.find(ProfileKey(section, key));
  return it == profile_.end() ? nullptr : &it->second;
}

std::string SettingTables::Profile(const std::string& section, const std::string& key) const {
  const std::string* text = FindProfile(section, key);
  return text ? *text : "<none>";
}

bool SettingTables::HasProfileSection(const std::string& section) const {
  const std::string prefix = ProfileKey(section, "");
  for (const auto& [k, v] : profile_)
    if (k.compare(0, prefix.size(), prefix) == 0) return true;
  return false;
}

void SettingTables::DeleteProfileSection(const std::string& section) {
  const std::string prefix = ProfileKey(section, "");
  for (auto it = profile_.begin(); it != profile_.end();)
    it = it->first.compare(0, prefix.size(), prefix) == 0 ? profile_.erase(it) : std::next(it);
}

}  // namespace dbgfake
