// The project service calls of the settings model, as plain texts and
// arrays.  ProjHubStore adapts ProjHub's service; tests record.
#pragma once

#include <mfc/cstring.h>
#include <ui/commctrl.h>

#include <vector>

namespace settings {

class ISettingsStore {
 public:
  virtual ~ISettingsStore() = default;
  // get_ProjectData: 6 configurations ("a;b;"), 50 the project's .vod path.
  virtual CString ProjectData(long command, const CString& project) = 0;
  virtual CString GetProjectKey(const CString& project, const CString& section, const CString& key) = 0;
  virtual bool SetProjectKey(const CString& project, const CString& section, const CString& key,
                             const CString& value) = 0;
  // get_FileData for a tree item: 10 the file key, 103 a command file's image.
  virtual bool FileData(long command, const CString& configuration, HTREEITEM item, CString& result) = 0;
  virtual bool GetProjectString(const CString& project, const CString& section, std::vector<CString>& keys,
                                std::vector<CString>& values) = 0;
  virtual bool PutProjectString(const CString& project, const CString& section, const std::vector<CString>& keys,
                                const std::vector<CString>& values) = 0;
};

}  // namespace settings
