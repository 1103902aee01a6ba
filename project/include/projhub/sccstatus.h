// Source-control status of projects and their files through the
// version-control provider, with the bindings of the project's ".zcc".
#pragma once

#include <string>
#include <vector>

#include "win/base.h"

namespace versionvault {
struct IProvider;
}  // namespace versionvault

namespace projhub {

class COneProjectData;

// The status of a provider status word: in a list query, and for one new
// source file.
int ListSccStatus(LONG word);
int NewFileSccStatus(LONG word);
// The binding of a section: FALSE when the settings file does not exist;
// the name cut at its first "," and quoted unless empty.
BOOL ReadSccBinding(const char* section, const char* settingsFile, std::string& name, std::string& auxPath);

// The three lists a provider call takes, made for one call.
struct SccLists {
  std::vector<std::string> names, auxPaths, files;
};
// Sets the project's and its files' statuses from the provider's list
// query; nothing is asked without the ".zcc".
BOOL UpdateProjectSccStatus(versionvault::IProvider* provider, COneProjectData& project);
void UpdateAllSccStatus(versionvault::IProvider* provider);
// For each pair, the file of the project (or the project itself).
void CollectSccLists(const std::vector<std::string>& projects, const std::vector<std::string>& files, SccLists& lists);

// The status of a new source file: its binding in the settings file's
// section (the file's relative path) bound at the provider, the file
// asked, the provider project closed.  0 without a name or provider.
int QueryNewFileSccStatus(versionvault::IProvider* provider, const char* section, const char* settingsFile,
                          const char* userName, std::string& name, std::string& auxPath);

enum class SccAction { kCheckOut, kCheckIn, kUndoCheckOut, kAdd };
// The action on the listed files, then every status asked again.
BOOL RunSccAction(versionvault::IProvider* provider, SccAction action, const std::vector<std::string>& projects,
                  const std::vector<std::string>& files);

}  // namespace projhub
