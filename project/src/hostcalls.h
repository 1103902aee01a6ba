// Calls of the host's workspace object, as the model makes them: each
// answers TRUE when the host answered TRUE; FALSE without the object.
#pragma once

#include <string>
#include <vector>

#include "win/base.h"

namespace zelt {
struct IWorkspace;
}  // namespace zelt

namespace projhub {

// Every caller names the workspace file in full, "F\\name.zws" (the host
// would complete a bare path the same way).
BOOL HostCreateWorkspaceFile(zelt::IWorkspace* host, const std::string& path);
BOOL HostOpenWorkspace(zelt::IWorkspace* host, const std::string& path);
BOOL HostAddProject(zelt::IWorkspace* host, const std::string& workspace, const std::string& project);
BOOL HostRemoveProject(zelt::IWorkspace* host, const std::string& workspace, const std::string& project);
BOOL HostOpenProject(zelt::IWorkspace* host, const std::string& project);
BOOL HostAddProfile(zelt::IWorkspace* host, const std::string& project, const std::string& profile);
BOOL HostSaveWorkspace(zelt::IWorkspace* host, const std::string& path);
BOOL HostWriteWorkspaceString(zelt::IWorkspace* host, const std::string& section, const std::string& key,
                              const std::string& value);
BOOL HostRenameProject(zelt::IWorkspace* host, const std::string& oldProject, const std::string& newProject);
// The host's WorkspaceName; empty without the object.
std::string HostWorkspaceName(zelt::IWorkspace* host);
// The host's CurrentProjectName; empty without the object.
std::string HostCurrentProjectName(zelt::IWorkspace* host);
// The host's project names in array order.
std::vector<std::string> HostProjectNames(zelt::IWorkspace* host);
// A value of the workspace file (empty `file`) or of the named file.
std::string HostGetWorkspaceString(zelt::IWorkspace* host, const std::string& section, const std::string& key,
                                   LONG size, const std::string& file);
// A value of a project's sibling file through the host; write one.
std::string HostGetProjectString(zelt::IWorkspace* host, const std::string& section, const std::string& key, LONG size,
                                 const std::string& file);
BOOL HostWriteProjectString(zelt::IWorkspace* host, const std::string& section, const std::string& key,
                            const std::string& value, const std::string& file);
BOOL HostWriteWorkspaceStringTo(zelt::IWorkspace* host, const std::string& section, const std::string& key,
                                const std::string& value, const std::string& file);

}  // namespace projhub
