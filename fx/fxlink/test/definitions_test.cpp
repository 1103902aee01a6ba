#include "fxlink_testing.h"
#include "tetherif/CTargetProgramDefine.h"
#include "win/clock.h"
#include "win/file.h"
#include "win/kobject.h"

namespace fxlinktest {
namespace {

class DefinitionScanTest : public FxLinkTest {
 protected:
  // Writes C:\defs\<name> with a last-write time of `tick` (100 ns units).
  void WriteDefinition(const std::string& name, const std::string& text, unsigned long long tick) {
    sandbox->writeFile("defs/" + name, text);
    HANDLE file = CreateFileA(("C:\\defs\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, HANDLE{});
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME time{static_cast<DWORD>(tick), static_cast<DWORD>(tick >> 32)};
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
    CloseHandle(file);
  }
  static std::vector<std::string> Names(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const std::string& p : paths) names.push_back(p.substr(p.rfind('\\') + 1));
    return names;
  }
};

TEST_F(DefinitionScanTest, VersionsOrderNewestFirstAndTimesBreakTies) {
  const unsigned long long day = 864000000000ull;
  WriteDefinition("a.def", "fidef,4\n;version,1.2.3\n", 130000000000000000ull);
  WriteDefinition("b.def", "fidef,4\n;version,1.10.0\n", 130000000000000000ull);
  WriteDefinition("c.def", "; version,1.10.0\n", 130000000000000000ull + day);
  WriteDefinition("d.def", "fidef,4\n", 130000000000000000ull + 2 * day);
  EXPECT_EQ(Names(fxlink::ScanDefinitionFiles("C:\\defs", true)),
            (std::vector<std::string>{"c.def", "b.def", "a.def"}));
  EXPECT_EQ(Names(fxlink::ScanDefinitionFiles("C:\\defs", false)),
            (std::vector<std::string>{"c.def", "b.def", "a.def", "d.def"}));
}

TEST(DefinitionVersionLine, FieldsAfterTheComma) {
  struct Case {
    const char* line;
    LONG major, minor, build;
  } cases[] = {
      {"version,1.2.3\n", 1, 2, 3},
      {"version, 7;\n", 7, 0, 0},
      {"version,-2.x5.9\n", -2, 0, 9},
      {"version 4.5\n", 5, 0, 0},
  };
  for (const Case& c : cases) {
    fxlink::DefinitionFileRecord record;
    fxlink::ReadVersionLine(c.line, record);
    EXPECT_TRUE(record.hasVersion);
    EXPECT_EQ(record.major, c.major) << c.line;
    EXPECT_EQ(record.minor, c.minor) << c.line;
    EXPECT_EQ(record.build, c.build) << c.line;
  }
}

TEST_F(DefinitionScanTest, VersionCheckFollowsTheFolderWords) {
  WriteDefinition("a.def", "fidef,4\n", 1);
  WriteDefinition("b.def", "version,1.0.0\n", 2);
  Str folder("C:\\defs");
  VARIANT list;
  VariantInit(&list);
  manager->SetConfig("ConfigFile", "FirmwareVersionCheck", "defs,other");
  EXPECT_EQ(object->GetConfigFileList(folder, &list), S_OK);
  EXPECT_EQ(Joined(list), "C:\\defs\\b.def");
  VariantClear(&list);
  manager->SetConfig("ConfigFile", "FirmwareVersionCheck", "other");
  EXPECT_EQ(object->GetConfigFileList(folder, &list), S_OK);
  EXPECT_EQ(Joined(list), "C:\\defs\\b.def|C:\\defs\\a.def");
  VariantClear(&list);
  manager->SetConfig("ConfigFile", "FirmwareVersionCheck", "");
  EXPECT_EQ(object->GetConfigFileList(folder, &list), S_OK);
  EXPECT_EQ(Joined(list), "C:\\defs\\b.def");
  VariantClear(&list);
  EXPECT_EQ(object->GetConfigFileList(Str("C:\\none"), &list), S_FALSE);
  EXPECT_EQ(list.vt, VT_EMPTY);
}

// More than a thousand files all load.
TEST_F(DefinitionScanTest, NoFixedRecordLimit) {
  for (int i = 0; i < 1005; ++i) sandbox->writeFile("defs/f" + std::to_string(i) + ".def", "version,1.0.0\n");
  EXPECT_EQ(fxlink::ScanDefinitionFiles("C:\\defs", true).size(), 1005u);
}

class LoadedDefinitionTest : public FxLinkTest {
 protected:
  void SetUp() override {
    FxLinkTest::SetUp();
    LoadMaker();
    sandbox->writeFile("defs/a.def",
                       "fidef,4\n"
                       "controller, Main board, MAIN, 0x100;\n"
                       "pod, Vorn pod, 0xE120, VornD3, 0x0, 0xF800\n"
                       "firmware, 0x100, 0xE120, vorn_main.bin, 0x100, 0x23;\n"
                       "processor, 0xE120, VornD3, 16-bit bus , 0x1000;\n"
                       "processor, 0xE120, VornD4, #8-bit bus;\n"
                       "attribute, 0xE120, irom;\n"
                       "attribute, 0xE120, iram;\n"
                       "map, VornD3, 0x0, 0x10000, irom;\n"
                       "map, VornD3, 0xF000, 0x100, iram;\n"
                       "rominfo, VornD3, 0x100, flash, 0x10000\n"
                       "bootprgname, VornD3, 0x10000, vornd3_boot.bin\n"
                       "tracesize, VornD3, 0x12345678\n");
    manager->SetConfig("ConfigFile", "FirmwareVersionCheck", "nowhere");
    target.targetType = 2;
    target.infoValues[0] = 3;
    target.infoValues[2] = 0xE120;
    ASSERT_EQ(object->ReloadTargetProgramDefine(Str("C:\\defs")), S_OK);
    ASSERT_TRUE(object->Definition());
    object->Definition()->SyncTarget(0xE120, 1, 0);
    object->Definition()->SetProcessorName("VornD3");
  }
};

TEST_F(LoadedDefinitionTest, DefaultMapTexts) {
  VARIANT map;
  VariantInit(&map);
  EXPECT_EQ(object->SetMemoryMapFromDefine(&map), S_OK);
  EXPECT_EQ(Joined(map), "0x00000000, 0x00010000,irom");
  VariantClear(&map);
}

TEST_F(LoadedDefinitionTest, ProcessorListsAndTheArrayType) {
  SAFEARRAY* names = nullptr;
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_ARRAY | VT_BSTR;
  list.pparray = &names;
  EXPECT_EQ(object->GetProcessorArray(list), E_INVALIDARG);
  list.vt = VT_BYREF | VT_ARRAY | VT_BSTR;
  EXPECT_EQ(object->GetProcessorArray(list), S_OK);
  ASSERT_TRUE(names);
  VARIANT held;
  held.vt = VT_ARRAY | VT_BSTR;
  held.parray = names;
  EXPECT_EQ(Joined(held), "VornD3|VornD4");
  VariantClear(&held);
  VARIANT enabled;
  VariantInit(&enabled);
  EXPECT_EQ(object->GetEnableProcessorArray(&enabled), S_OK);
  EXPECT_EQ(Joined(enabled), "VornD3|VornD4");
  VariantClear(&enabled);
}

TEST_F(LoadedDefinitionTest, DefinitionQueries) {
  manager->firmwareFolder = "C:\\fw";
  SHORT kind = -1;
  LONG detail = 0;
  target.infoValues[0] = 1;
  object->SetProcessorName(Str("VornD3"));
  EXPECT_EQ(object->GetProcessorRomInfo(Str("VornD3"), &kind, &detail), S_OK);
  EXPECT_NE(kind, -1);
  EXPECT_EQ(detail, 0x10000);
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->GetBootProgramPath(t); }), "C:\\fw\\vornd3_boot.bin");
  EXPECT_EQ(last, S_OK);
  BSTR value = nullptr;
  EXPECT_EQ(object->GetTargetProgramDefineValue(Str("nothing"), &value), dbgfunc::kNotCarriedOut);
  EXPECT_EQ(TextOf([&](BSTR* t) { return object->GetTargetProgramDefineValue(Str("tracesize"), t); }), "0x12345678");
}

}  // namespace
}  // namespace fxlinktest
