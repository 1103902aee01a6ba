// Program files by their Windows names.  A program that Windows code names
// "name.exe" is the file "name" on this platform (module.h presents it the
// other way round), so a test for "<home>\bin\tool.exe" finds either.
#pragma once

#include <string>

namespace zw {

// True when `path` names an existing file, or ends with ".exe" (any case)
// and the same path without it names one.  Folders do not count.
bool ProgramFileExists(const std::string& path);

}  // namespace zw
