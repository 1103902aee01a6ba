// The RTOS add-in's path operations on 8-bit Windows-form paths: drive and
// folder parts, the current drive and folder, a path relative to a file
// and the resolution of a relative path.  "\" and "/" both separate.
#pragma once

#include <string>

namespace osmo {

std::string GetDrivePrefix(const std::string& path);
// "c:\" for drive C.
std::string GetCurrentDriveRoot();
bool SetCurrentFolder(const std::string& folder);
std::string GetFolderPart(const std::string& path, bool keepDrive);
std::string MakePathRelativeTo(const std::string& baseFile, const std::string& target);
// The current folder of a drive ("C:"), of the current drive for "".
std::string GetDriveCurrentFolder(const std::string& drive);
std::string ResolveFullPath(const std::string& path);
// The fallback of ResolveFullPath when the system gives no full path.
std::string ResolveFullPathByText(const std::string& path);

}  // namespace osmo
