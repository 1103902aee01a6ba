// Paths stored in workspace and project files: relative to the file that
// stores them unless they lie on another drive.
#pragma once

#include <string>

#include "win/base.h"

namespace zhost {

// The target expressed against the folder of the base file: "." and the
// path below that folder, or ".." per folder up to the common one and the
// path below it.  Without drive letters on both sides, or on different
// drives, the target itself (trailing backslashes removed).
std::string MakeRelativePath(const std::string& baseFile, const std::string& target);
// The folder part of MakeRelativePath: up to its last backslash.
std::string RelativeFolder(const std::string& baseFile, const std::string& target);
// The full path of a path stored in the base file.  The process's
// current folder is left alone.
std::string ResolvePath(const std::string& baseFile, const std::string& relative);
// The file's folder without its trailing backslash ("X:\" for a root).
std::string FolderOf(const std::string& path);
// Creates every folder of the path's folder part; failures are ignored.
void CreateFolders(const std::string& path);
// The index-th token of a separated list: FALSE for an empty list or a
// missing token.
BOOL ExtractToken(const std::string& list, int index, char separator, std::string& token);

}  // namespace zhost
