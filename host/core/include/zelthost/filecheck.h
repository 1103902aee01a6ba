// Whether a file the workspace names can be read as a settings file (a
// workspace, project, build or debugger profile, window layout): before the
// IDE opens it, so that a file that is no such file is told by name and
// never waited on, read without end, or written over.
#pragma once

#include <cstddef>
#include <string>

namespace zhost {

enum class FileProblem {
  None,
  Missing,     // nothing of that name
  Folder,      // a folder
  Special,     // a pipe, device or socket
  TooLarge,    // larger than any settings file (kSettingsFileLimit)
  Unreadable,  // refused to this user
  Empty,       // no byte at all
  NotText,     // control characters (NULs, random bytes)
  CutShort,    // its last line has no line end, as every written one has
  NoSettings,  // not one section
  OtherKind,   // its signature names another kind of file
};

// The most a settings file holds (the profile functions' own bound).
inline constexpr std::size_t kSettingsFileLimit = std::size_t{64} << 20;

// What is wrong with the file at `path` (Windows or native form) as a
// settings file whose signature ("[SIGNATURE]" TYPE=) is `type`, when it
// has one; nullptr: any kind.  Only stat and one bounded, non-blocking
// read of a regular file.
FileProblem CheckSettingsFile(const std::string& path, const char* type);
// Only what cannot be read at all: missing, a folder, a pipe or device, too
// large (the state files the IDE rewrites itself).
FileProblem CheckReadableFile(const std::string& path);

}  // namespace zhost
