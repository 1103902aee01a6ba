// The Kavel/C and Quor object readers' load on arbitrary bytes: bit 4 of the first byte chooses the
// family, its low bits the load mode and the expected byte order; the rest is the module file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "kavelcfamily.h"
#include "quorfamily.h"

namespace {

template <class Reader>
class Fuzzed : public Reader {
 public:
  Fuzzed() : Reader(0) {}
  int ShowByteOrderBox(const char*, const char*) override { return 1; }
};

const std::string& ModulePath() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("objread-families-fuzz-" + std::to_string(getpid()) + ".abs"))
          .string();
  return path;
}

template <class Reader>
void LoadWith(const std::string& path, std::uint8_t choice) {
  Fuzzed<Reader> reader;
  LoadParameters params;
  params.path = path.c_str();
  params.mode = choice & 3;
  params.bigEndian = (choice >> 2) & 1;
  params.memorySaving = (choice >> 3) & 1;
  reader.SetLoadParameters(params);
  if (!reader.Load(params)) return;
  CStringArray names;
  reader.GetModuleNames(names);
  reader.GetPublicSymbolNames(names);
  reader.FindFunctionByAddress(0x1000);
  CSymStoreAreaPtrArray areas;
  reader.GetMemoryAreas(areas);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string& path = ModulePath();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  if (data[0] & 0x10)
    LoadWith<objread::OmfIEEE695TQuor>(path, data[0]);
  else
    LoadWith<objread::OmfIEEE695TKavelC>(path, data[0]);
  std::remove(path.c_str());
  return 0;
}
