// The linker command language: command files are read once, completely,
// when the driver meets them; what they build is in LinkRun::layout.
#pragma once

#include <string>

namespace qrbind {

class LinkRun;

// Parses one command file.  path is opened; name is what messages show.
// Fatal messages at position are counted and parsing goes on to the end of
// the file; the driver ends the run afterwards.
void parseCommandFile(LinkRun& run, const std::string& path, const std::string& name);

}  // namespace qrbind
