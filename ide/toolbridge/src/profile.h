// The settings file "ToolBridge.ini" beside the tool descriptions, and the
// target identity that chooses the target sections of its status texts.
#pragma once

#include <string>
#include <vector>

namespace toolbridge {

class InstanceInfo;
class FileView;
class PilotHubManager;
class PilotHubTarget;

// The folder "<folder of the host program>..\Config\Addins\ToolBridge\".
std::string SettingsFolder();
// Tests put the host program's folder (ending in a separator) elsewhere;
// "" restores the real one.
void SetHostProgramFolderForTests(const std::string& folder);

class ExtToolProfile {
 public:
  void setRelation(InstanceInfo& info);
  // Reads the target identity from the file view and the debugger server.
  void refresh();
  void setIdentity(std::string cpu, int word, int value, std::string a, std::string b, std::string c);
  std::string getLogFile() const;
  std::string getFuncBreakStatus(const std::string& fallback = "") const;
  std::string getDataBreakStatus(const std::string& fallback = "ReadWrite") const;
  // The target sections, most specific first.
  std::vector<std::string> sections() const;
  std::string fileName() const;

 private:
  std::string lookUp(const char* key, const std::string& fallback) const;
  FileView* files_ = nullptr;
  PilotHubManager* manager_ = nullptr;
  PilotHubTarget* target_ = nullptr;
  std::string cpu_;
  int word_ = 0, value_ = 0;
  std::string a_, b_, c_;
};

}  // namespace toolbridge
