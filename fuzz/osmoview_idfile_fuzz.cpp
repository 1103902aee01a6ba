// The OS ID header file reader over any text: the marker line, sections,
// entries, the file-name block and the end line, then lookups of what was
// read.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include <unistd.h>
#include <cstdlib>

#include "osnames.h"
#include "win/pathmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string native = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/osmoview_idfile_fuzz." + std::to_string(::getpid()) + ".h";
  }();
  {
    std::ofstream out(native, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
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
  return 0;
}
