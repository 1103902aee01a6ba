// The processor definition and the active profile of a stand-in debugger
// manager: "section", "key" -> text, both compared without case; the
// definition keeps its keys in the order they were first set.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace dbgfake {

class SettingTables {
 public:
  void SetConfig(const std::string& section, const std::string& key, const std::string& value);
  // The text of a definition key; null when absent.
  const std::string* FindConfig(const std::string& section, const std::string& key) const;
  // The keys of a definition section, in order.
  std::vector<std::string> ConfigKeys(const std::string& section) const;

  void SetProfile(const std::string& section, const std::string& key, const std::string& value);
  const std::string* FindProfile(const std::string& section, const std::string& key) const;
  // The text of a profile key; "<none>" when absent.
  std::string Profile(const std::string& section, const std::string& key) const;
  bool HasProfileSection(const std::string& section) const;
  void DeleteProfileSection(const std::string& section);

 private:
  std::vector<std::tuple<std::string, std::string, std::string>> config_;  // section, key, text
  std::map<std::string, std::string> profile_;                             // "section/key" lower case
};

}  // namespace dbgfake
