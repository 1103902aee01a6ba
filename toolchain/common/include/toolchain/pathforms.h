// File-name helpers of the linker and the fixed-address lister: whether a
// file exists, a name under a folder, the long and short form of a path,
// and the running program's own path.
#pragma once

#include <string>

namespace tc {

// 0 when an entry of that name exists, -1 otherwise.
int file_exists(const std::string& name);
// folder, "\", name, cut to at most 259 characters.
std::string prefix_folder(const std::string& folder, const std::string& name);

struct PathForms {
  std::string longForm;
  std::string shortForm;
};
// The path with the long (and the short, 8.3) names the file system
// reports; both are the path as given when it does not exist.
PathForms long_short_path(const std::string& path);
// The running program's own file in both forms; the invoked name when the
// program's file cannot be found.
PathForms own_program_path(const std::string& invokedName);

}  // namespace tc
