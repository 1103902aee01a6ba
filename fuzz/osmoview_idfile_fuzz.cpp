// The OS ID header file reader over any text: the marker line, sections,
// entries, the file-name block and the end line, then lookups of what was
// read.  The input is written into the fuzzing process's private folder and
// removed after each run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzzworld.h"
#include "osnames.h"
#include "win/pathmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string native = fuzz::world().dir + "/osmoview_idfile.h";
  {
    std::ofstream out(native, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    COSIDFile file;
    const std::string path = zw::ToWindows(native);
    if (file.Load(path.c_str())) {
      std::string name;
      for (const COSIDItems& section : file.sections)
        for (const COSIDItem& item : section.entries) file.Lookup(section.name.c_str(), item.number, name);
      file.Lookup("tsk", 1, name);
    }
    // A second load adds to what the first read.
    file.Load(path.c_str());
  }
  std::remove(native.c_str());
  return 0;
}
