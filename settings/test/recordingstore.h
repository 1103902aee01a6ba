// A settings store over in-memory sections that records every write; a
// project named in failingProjects refuses its writes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "settingsstore.h"

namespace settingstest {

class RecordingStore : public settings::ISettingsStore {
 public:
  // section -> ordered (key, value)
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> sections;
  std::map<std::string, std::string> projectKeys;  // "section|key"
  std::string configurations = "Debug;Release;";
  std::string activeConfiguration = "Debug";
  std::map<uint32_t, std::string> fileKeys;
  std::vector<std::string> writes;  // "section|key=value"
  std::vector<std::string> failingProjects;
  std::map<std::string, std::string> vodPaths;  // project -> its .vod path

  CString ProjectData(long command, const CString& project) override {
    if (command == 1) return activeConfiguration.c_str();
    if (command == 6) return configurations.c_str();
    if (command == 50) {
      if (auto it = vodPaths.find(project.str()); it != vodPaths.end()) return it->second.c_str();
      return CString("C:\\work\\") + project + "\\" + project + ".vod";
    }
    return CString();
  }
  CString GetProjectKey(const CString&, const CString& section, const CString& key) override {
    for (const auto& [k, v] : sections[section.str()])
      if (CString(k.c_str()).CompareNoCase(key) == 0) return v.c_str();
    auto it = projectKeys.find(section.str() + "|" + key.str());
    return it == projectKeys.end() ? CString() : CString(it->second.c_str());
  }
  bool SetProjectKey(const CString& project, const CString& section, const CString& key,
                     const CString& value) override {
    writes.push_back(section.str() + "|" + key.str() + "=" + value.str());
    return std::find(failingProjects.begin(), failingProjects.end(), project.str()) == failingProjects.end();
  }
  bool FileData(long command, const CString&, HTREEITEM item, CString& result) override {
    if (command != 10) return false;
    result = fileKeys[static_cast<uint32_t>(item)].c_str();
    return true;
  }
  bool GetProjectString(const CString&, const CString& section, std::vector<CString>& keys,
                        std::vector<CString>& values) override {
    keys.clear();
    values.clear();
    for (const auto& [k, v] : sections[section.str()]) {
      keys.emplace_back(k.c_str());
      values.emplace_back(v.c_str());
    }
    return true;
  }
  bool PutProjectString(const CString&, const CString& section, const std::vector<CString>& keys,
                        const std::vector<CString>& values) override {
    for (size_t i = 0; i < keys.size(); ++i)
      writes.push_back(section.str() + "|" + keys[i].str() + "=" + values[i].str());
    return true;
  }
  bool Wrote(const std::string& entry) const { return std::find(writes.begin(), writes.end(), entry) != writes.end(); }
};

}  // namespace settingstest
