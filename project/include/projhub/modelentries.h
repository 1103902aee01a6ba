// Workspace-model entries behind the service's command-coded and
// workspace-loading members.  Each answers TRUE, or FALSE with the reason
// in the workspace model's last error.  Until the model carries them they
// fail with 0x40030005 (text 5050).
#pragma once

#include <string>

#include "win/base.h"

struct tagVARIANT;

namespace projhub {

// Makes the host workspace's current project the active one.
BOOL ModelOpenProject();
// Command-coded query and change of a project (codes already checked).
BOOL ModelGetProjectData(int code, const std::string& project, const tagVARIANT& argument, std::string& result);
BOOL ModelPutProjectData(int code, const std::string& project, const tagVARIANT& argument, const std::string& value);
// One value of the project's file.
BOOL ModelGetProjectKey(const std::string& project, const std::string& section, const std::string& key,
                        std::string& value);
BOOL ModelSetProjectKey(const std::string& project, const std::string& section, const std::string& key,
                        const std::string& value);
// The link-project list of a project.
BOOL ModelAddLinkProject(const std::string& project, const std::string& linkProject);
BOOL ModelRemoveLinkProject(const std::string& project, const std::string& linkProject);
// The path of a file-view item, or the ";"-joined paths of an item list.
BOOL ModelGetItemPath(const tagVARIANT& items, std::string& path);
// Re-reads a project's settings and file list.
BOOL ModelReloadProject(const std::string& project, const tagVARIANT& argument);
// Loads a workspace with all its projects; writes them back.
BOOL ModelOpenWorkspace(const std::string& path);
BOOL ModelSaveWorkspace(int ask);
// Renames a folder section: its header and every "Folder" list naming it.
BOOL RenameFolderSection(const std::string& file, const std::string& from, const std::string& to);
// Renames a file-view item and the file it stands for.
BOOL ModelSetItemText(const tagVARIANT& item, const std::string& text);
// A new project of the kind (0 from the family template, 1 library, 2
// empty) from the creation arguments; the last receives the result.
BOOL ModelCreateProject(int kind, tagVARIANT* arguments[6], int flag);
// Resolves an include file against the project's and the family's folders.
BOOL ModelFindIncludeFile(int mode, const std::string& file, const std::string& folder, std::string& path);
// The project command entry (code already checked).
BOOL ModelProjectCommand(int code, const tagVARIANT& a, const tagVARIANT& b, const tagVARIANT& c);

}  // namespace projhub
