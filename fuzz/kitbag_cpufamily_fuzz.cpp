// A CPU family's template and its family-folder description on arbitrary
// text (the two cut at the first NUL): the registry copy is refreshed from
// the templates, read back through the registry and the family list, and
// the description's look-ups answered.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzzworld.h"
#include "kitbag/cpufamily.h"
#include "kitbag/kbgtypes.h"
#include "kitbag/program.h"
#include "win/registry.h"

namespace {

void writeInput(const std::string& native, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(native).parent_path());
  if (std::FILE* f = std::fopen(native.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  fuzz::World& w = fuzz::world();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = bytes.find('\0');
  const std::string templates = w.dir + "/Zelt/Config/Builder/Template/";
  writeInput(templates + "Vorn.ini", bytes.substr(0, cut));
  writeInput(templates + "Vorn/Vorn.INI", cut == std::string::npos ? std::string() : bytes.substr(cut + 1));
  KbgSetProgramPath((w.windowsDir + "Zelt\\bin\\zelt.exe").c_str());
  // Each input starts from an empty registry copy.
  RegDeleteTreeA(HKEY_CURRENT_USER, KBG_BUILDER_KEY);

  GetCPUInfoInRegister();
  CStringArray names, displayNames;
  GetCPUNameInRegister(names);
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    CCpuFamilyInReg family(static_cast<int>(i), names[i]);
    family.Load();
    family.Trim();
  }
  names.RemoveAll();
  GetCpuList(names, displayNames);
  CString text;
  GetCpuInfoString("Vorn", "SYSTEM", "Name", "", text);
  DWORD value = 0;
  GetCpuInfoDWORD("Vorn", "SYSTEM", "Memory", 0, &value);
  KbgGetLibraryNameByOption("Vorn", "-Xa");
  KbgGetConvertOptionByOption("Vorn", "-Xa");
  return 0;
}
