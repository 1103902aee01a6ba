// The MEMORY areas of one command file, read with the linker's own scanner
// and parser but without linking: no input or message file is opened, no
// option reaches a run, nothing is printed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qrbind {

struct CommandFileArea {
  std::string name;      // as written
  std::string baseName;  // a kind area's keyword before its ".", else the name
  bool kindArea = false;
  std::uint16_t kind = 0;        // MemoryArea::kind
  std::uint16_t attributes = 0;  // MemoryArea::attributes
  std::uint32_t origin = 0;
  std::uint32_t last = 0;  // inclusive
  // The numbers as written; empty once two entries merged or for a
  // negated origin.
  std::string originText, lengthText;
  bool refused = false;  // the linker gave a message for this entry
};

struct CommandFileMemory {
  bool read = false;                   // the file was opened and read to its end
  std::vector<CommandFileArea> areas;  // in the order the linker keeps them
  std::string messages;                // the linker's messages as it writes them
  std::uint32_t errors = 0;
};

// path is opened as the linker opens command files; name is what messages
// show (the path when empty).
CommandFileMemory ReadCommandFileMemory(const std::string& path, const std::string& name = {});

}  // namespace qrbind
