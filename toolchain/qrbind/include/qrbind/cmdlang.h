// The linker command language: command files are read once, completely,
// when the driver meets them; what they build is in LinkRun::layout.
#pragma once

#include <cstdint>
#include <string>

namespace qrbind {

class LinkRun;

enum class KindState { Off, Armed, Expected };

// The scanner state that lives for the run and carries over from one
// command file to the next (after a complete file: word mode on, kind
// state off, no SECTIONS block).
struct CommandScanState {
  bool wordMode = true;
  KindState kind = KindState::Off;
  bool inSections = false;
  int braces = 0;  // of the SECTIONS block
  // Only the memory areas are wanted: no input or message file is opened.
  bool areasOnly = false;
  // MEMORY entries token by token only, never read at once; how many were
  // read at once.
  bool tokensOnly = false;
  std::uint32_t entriesAtOnce = 0;
};

// Parses one command file.  path is opened; name is what messages show.
// Fatal messages at position are counted and parsing goes on to the end of
// the file; the driver ends the run afterwards.
void parseCommandFile(LinkRun& run, const std::string& path, const std::string& name);

}  // namespace qrbind
