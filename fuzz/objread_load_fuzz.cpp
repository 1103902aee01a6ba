// The Vorn object reader's load on arbitrary bytes: the first byte chooses
// the load mode and the expected byte order, the rest is the module file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "vornfamily.h"

namespace {
class FuzzedReader : public objread::OmfIEEE695TVorn {
 public:
  FuzzedReader() : OmfIEEE695TVorn(0) {}
  int ShowByteOrderBox(const char*, const char*) override { return 1; }
};

const std::string& ModulePath() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("objread-load-fuzz-" + std::to_string(getpid()) + ".abs")).string();
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string& path = ModulePath();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  {
    FuzzedReader reader;
    LoadParameters params;
    params.path = path.c_str();
    params.mode = data[0] & 3;
    params.bigEndian = (data[0] >> 2) & 1;
    params.memorySaving = (data[0] >> 3) & 1;
    reader.SetLoadParameters(params);
    if (reader.Load(params)) {
      CStringArray names;
      reader.GetModuleNames(names);
      reader.GetPublicSymbolNames(names);
      reader.FindFunctionByAddress(0x1000);
      CSymStoreAreaPtrArray areas;
      reader.GetMemoryAreas(areas);
    }
  }
  std::remove(path.c_str());
  return 0;
}
