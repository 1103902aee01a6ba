// The shipped debugger definitions of the Vorn family checked against the
// run tree: register names against the simulator's tables, function
// modules against System/Lib, the line assembler, and the parts of the
// target definition against the simulator core's own list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "issengine/issengine.h"
#include "regtables.h"
#include "tetherif/CTargetProgramDefine.h"
#include "win/module.h"
#include "win/profile.h"

namespace {

namespace fs = std::filesystem;

const std::string kConfig = std::string(ZELT_SOURCE_DIR) + "/dist/Config/Debugger";
const std::string kSystemLib = ZELT_SYSTEM_LIB_DIR;

std::string ProfileText(const std::string& file, const char* section, const char* key) {
  char buffer[4096] = {};
  GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, file.c_str());
  return buffer;
}

std::vector<std::string> ProfileKeys(const std::string& file, const char* section) {
  std::vector<char> buffer(16384, 0);
  const DWORD n =
      GetPrivateProfileStringA(section, nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
  std::vector<std::string> keys;
  for (DWORD i = 0; i < n;) {
    const std::string key(&buffer[i]);
    if (key.empty()) break;
    if (key[0] != '#') keys.push_back(key);  // comment lines of the debugger's definition format
    i += static_cast<DWORD>(key.size()) + 1;
  }
  return keys;
}

std::vector<std::string> SplitAny(const std::string& text, const char* separators) {
  std::vector<std::string> items;
  std::string item;
  for (char c : text + separators[0]) {
    if (std::string(separators).find(c) != std::string::npos) {
      if (!item.empty()) items.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  return items;
}

// The parts the simulator core models, in its order.
std::vector<std::string> CoreParts() {
  char* list = nullptr;
  std::vector<std::string> parts;
  if (getCpuList(0, &list) != 0 || !list) return parts;
  for (const char* p = list; *p; p += std::strlen(p) + 1) parts.emplace_back(p);
  std::free(list);
  return parts;
}

int PartCpuType(const std::string& part) {
  HMODULE module = LoadLibraryA((kSystemLib + "/ChipModel" + part + ".so").c_str());
  if (!module) return -1;
  using TypeFn = int (*)();
  auto type = reinterpret_cast<TypeFn>(GetProcAddress(module, "getCpuType"));
  const int value = type ? type() : -1;
  FreeLibrary(module);
  return value;
}

class VornDefinitions : public ::testing::Test {
 protected:
  std::string family = kConfig + "/VORN/Vorn.ini";
  std::string hub = kConfig + "/pilothub.ini";
};

TEST_F(VornDefinitions, RegisterNamesExistInTheSimulatorTableOfEveryPart) {
  const std::vector<std::string> parts = CoreParts();
  ASSERT_EQ(parts.size(), 5u);
  // Named registers, flag parents, packs and shared names of the family.
  std::vector<std::string> names;
  for (const char* key : {"RegPC0", "RegSP0", "RegFP0", "RegSR0"}) {
    const std::vector<std::string> items = SplitAny(ProfileText(family, "Register", key), " ,\t");
    ASSERT_EQ(items.size(), 2u) << key;
    names.push_back(items[0]);
  }
  const int flags = static_cast<int>(GetPrivateProfileIntA("Register", "FlagRegNum", 0, family.c_str()));
  ASSERT_GT(flags, 0);
  for (int i = 0; i < flags; ++i) {
    const std::vector<std::string> items =
        SplitAny(ProfileText(family, "Register", ("FlagReg" + std::to_string(i)).c_str()), " ,\t");
    ASSERT_EQ(items.size(), 4u) << i;
    names.push_back(items[1]);
  }
  for (const char* key : {"Global", "RegPack0", "RegDisplayPack0"})
    for (const std::string& item : SplitAny(ProfileText(family, "Register", key), " ,\t"))
      if (item != "---") names.push_back(item);
  const int banks = static_cast<int>(GetPrivateProfileIntA("Register", "BankNum0", 0, family.c_str()));
  ASSERT_EQ(banks, 4);

  for (const std::string& part : parts) {
    SCOPED_TRACE(part);
    const int type = PartCpuType(part);
    ASSERT_GE(type, 0);
    std::set<std::string> table;
    for (const simfront::RegisterRow& row : simfront::RegisterTable(simfront::RegisterFamily::Vorn, type))
      table.insert(row.debuggerName);
    ASSERT_FALSE(table.empty());
    for (const std::string& name : names) EXPECT_TRUE(table.count(name)) << name;
    // The banked registers of every bank.
    for (const char* base : {"XWA", "XBC", "XDE", "XHL"})
      for (int b = 0; b < banks; ++b) EXPECT_TRUE(table.count(base + std::to_string(b))) << base << b;
  }
}

TEST_F(VornDefinitions, FunctionModulesAreModulesOfSystemLib) {
  const std::vector<std::string> keys = ProfileKeys(hub, "FunctionModule");
  ASSERT_FALSE(keys.empty());
  bool vorn = false, fallback = false;
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    vorn |= key == "Vorn";
    fallback |= key == "default";
    const std::vector<std::string> modules = SplitAny(ProfileText(hub, "FunctionModule", key.c_str()), ",");
    ASSERT_FALSE(modules.empty());
    for (const std::string& module : modules) EXPECT_TRUE(fs::exists(kSystemLib + "/" + module + ".so")) << module;
    // FxBase serves last: the family modules come before it.
    EXPECT_EQ(modules.back(), "FxBase");
  }
  EXPECT_TRUE(vorn);
  EXPECT_TRUE(fallback);
  // Every connected key names its further definition files, which exist.
  for (const std::string& key : ProfileKeys(hub, "ConfigFile")) {
    if (key.rfind("Proc", 0) != 0 || key.find("Type") == std::string::npos) continue;
    SCOPED_TRACE(key);
    EXPECT_FALSE(ProfileText(hub, "FunctionModule", key.c_str()).empty());
    for (std::string file : SplitAny(ProfileText(hub, "ConfigFile", key.c_str()), ",")) {
      for (char& c : file)
        if (c == '\\') c = '/';
      EXPECT_TRUE(fs::exists(kConfig + "/VORN/" + file + ".INI")) << file;
    }
  }
}

TEST_F(VornDefinitions, TheSimulatorConnectionIsEnabledForTheFamily) {
  const std::vector<std::string> fields = SplitAny(ProfileText(family, "ConnectTarget", "Simulator.Vorn") + ",x", ",");
  ASSERT_GE(fields.size(), 5u);
  EXPECT_EQ(fields[0], "2");  // the simulator's kind
  // The enable ids (sixth field) are listed under the family's simulator key.
  const std::string line = ProfileText(family, "ConnectTarget", "Simulator.Vorn");
  const std::string ids = line.substr(line.find_last_of(',') + 1);
  const std::vector<std::string> enabled = SplitAny(ProfileText(family, "EnableConnection", "VornSIM"), ",");
  ASSERT_FALSE(ids.empty());
  for (const std::string& id : SplitAny(ids, ":")) {
    bool listed = false;
    for (const std::string& e : enabled)
      listed |= std::strtol(e.c_str(), nullptr, 0) == std::strtol(id.c_str(), nullptr, 16);
    EXPECT_TRUE(listed) << id;
  }
}

TEST_F(VornDefinitions, TheLineAssemblerLoadsAndTakesEveryPartsDeviceType) {
  const std::string library = ProfileText(family, "Assemble", "Library");
  ASSERT_EQ(library, "MnemoVorn.DLL");
  HMODULE module = LoadLibraryA((kSystemLib + "/" + library).c_str());
  ASSERT_TRUE(module);
  using InitFn = int (*)(int);
  using FreeFn = int (*)();
  auto init = reinterpret_cast<InitFn>(GetProcAddress(module, "ASinit"));
  auto release = reinterpret_cast<FreeFn>(GetProcAddress(module, "ASfree"));
  ASSERT_TRUE(init);
  ASSERT_TRUE(release);
  for (const std::string& part : CoreParts()) {
    const std::string file = kConfig + "/VORN/Processor/" + part + ".ini";
    ASSERT_TRUE(fs::exists(file)) << part;
    std::string devtype = ProfileText(file, "Assemble", "Devtype");
    if (devtype.empty()) devtype = ProfileText(family, "Assemble", "Devtype");
    ASSERT_FALSE(devtype.empty()) << part;
    EXPECT_EQ(init(static_cast<int>(std::strtol(devtype.c_str(), nullptr, 0))), 0) << part;
    EXPECT_EQ(release(), 0);
  }
  FreeLibrary(module);
}

TEST_F(VornDefinitions, TheTargetDefinitionListsTheSimulatorsPartsWithTheirMaps) {
  const std::string folder = kConfig + "/VORN/" + ProfileText(hub, "ConfigFile", "FirmwareFolder");
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".def") files.push_back(entry.path().string());
  ASSERT_EQ(files.size(), 1u);
  std::stringstream text;
  text << std::ifstream(files[0]).rdbuf();
  EXPECT_NE(text.str().find("\nversion,"), std::string::npos);  // files without one are passed over

  CTargetProgramDefine definition;
  definition.SetTetherProtocol(0);
  definition.OpenFirmwareDefine(0xFFFFFFFFu, 0xFFFFFFFFu, files[0].c_str(), 1);
  CStringArray listed;
  ASSERT_TRUE(definition.GetEnableProcessorName(0x39AA, listed));
  std::vector<std::string> names;
  for (INT_PTR i = 0; i < listed.GetSize(); ++i) names.emplace_back(listed[i].GetString());
  EXPECT_EQ(names, CoreParts());
  for (const std::string& part : names) {
    CDWordArray starts, sizes;
    CStringArray attributes;
    ASSERT_TRUE(definition.GetDefaultMap(CString(part.c_str()), 0x39AA, starts, sizes, attributes)) << part;
    EXPECT_GE(starts.GetSize(), 2) << part;
    for (INT_PTR i = 0; i < attributes.GetSize(); ++i) EXPECT_FALSE(attributes[i].IsEmpty()) << part;
  }
  // VornD2: I/O, RAM to 0x3000 (the reset stack), ROM at the top.
  CDWordArray starts, sizes;
  CStringArray attributes;
  definition.GetDefaultMap(CString("VornD2"), 0x39AA, starts, sizes, attributes);
  ASSERT_EQ(starts.GetSize(), 3);
  EXPECT_EQ(starts[1] + sizes[1], 0x3000u);
  EXPECT_EQ(std::string(attributes[1].GetString()), "uram");
  EXPECT_EQ(std::string(attributes[2].GetString()), "urom");
}

}  // namespace
