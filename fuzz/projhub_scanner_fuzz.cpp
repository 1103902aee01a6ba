// The include scanner on arbitrary bytes: the same input as a C source, a
// header it may include (also itself), an assembler source and a linker
// command file.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzzworld.h"
#include "projhub/includescanner.h"

namespace {

bool WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen((fuzz::world().dir + "/" + name).c_str(), "wb");
  if (!f) return false;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const char* name : {"a.c", "x.h", "m.asm", "m.inc", "l.lcf", "m.mac"})
    if (!WriteInput(name, data, size)) return 0;
  const std::string dir = fuzz::world().windowsDir;
  projhub::CIncludeScanner& scanner = projhub::IncludeScanner();
  scanner.SetIncludeBaseFolder(dir);
  for (const char* family : {"Vorn", "QuorA", "Kavel/C"}) {
    scanner.SetScanFamily(family);
    for (const char* file : {"a.c", "m.asm", "m.mac"}) {
      projhub::StringArray paths, kinds;
      scanner.ScanFileDependencies(dir + file, paths, kinds, {dir, "."}, 0, 1, file, "p");
    }
  }
  projhub::StringArray libraries;
  scanner.ScanLcfLibraries(dir + "l.lcf", {dir, "C:\\none"}, libraries);
  return 0;
}
