// Disk temporaries of the toolchain programs: a file of a new name, made
// exclusively and open for update.
#pragma once

#include <cstdio>
#include <string>

namespace tc {

// A new file in folder (the current folder when empty) whose name is
// prefix and six characters, open for update ("w+b"), with its name and
// native (host) name.  Null when no file can be made (name and native kept)
// or the one made cannot be opened (it is removed, native left empty).
std::FILE* open_unique_file(const std::string& folder, const std::string& prefix, std::string& name,
                            std::string& native);

}  // namespace tc
