#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "flashfakes.h"
#include "flashtext.h"

namespace fxromtest {
namespace {

class ExternalFlash : public FlashFixture {
 protected:
  void SetUp() override {
    FlashFixture::SetUp();
    WriteExternal("ExternalFlashROMInf.ini", "version,1.0\n[Device]\nS2,2,0x22DA,0x0001,1,0x2,1*2\n");
    WriteExternal("ExternalFlashROM.def", "version,1.0\n[Algorithm]\n");
    target->bufferSize = 0x200;
    area = common->AddArea("0x100000", "0x800", "ufrom");
    manager->areaStart[area] = "0x100000";
    manager->areaSize[area] = "0x800";
    manager->areaAttribute[area] = "ufrom";
  }
  ULONG area = 0;
};

TEST_F(ExternalFlash, WriteEraseFirstWhenTheAreaSettingSaysSo) {
  manager->profile["externalflashrom/0x100000 - 0x001007ff - ufrom"] = "S2, 1, x, y, 1, 0, 1";
  std::vector<unsigned char> bytes(0x10, 0x5A);
  AddSection(0x100400, bytes);
  VARIANT device = DeviceArgument("S2", 1);
  EXPECT_EQ(object->WriteFlash(nullptr, I4(static_cast<LONG>(area)), device), S_OK);
  EXPECT_EQ(target->FlashCommands(), (std::vector<std::string>{"ControlFlash 0 0 External", "ControlFlash 3 1 External",
                                                               "WriteFlash 0 16", "ControlFlash 2 1 External"}));
  EXPECT_EQ(target->Calls("SetFlashInfo").front(), "SetFlashInfo 0 1 2");
  EXPECT_EQ(target->flash[0x100400], 0x5A);
  VariantClear(&device);
  device = DeviceArgument("S2", 0);
  host->ClearNotifications();
  EXPECT_EQ(object->CompareFlash(nullptr, I4(static_cast<LONG>(area)), device), E_INVALIDARG);
  EXPECT_EQ(Notifications(), (std::vector<long>{0x2026, 0x2027}));
  VariantClear(&device);
}

TEST_F(ExternalFlash, ListEraseStopsAtABadIndexAndClosesTheDialog) {
  VARIANT device = DeviceArgument("S2", 1);
  VARIANT list = I4Array({0, 2});
  EXPECT_EQ(object->EraseFlashBlocks(I4(static_cast<LONG>(area)), list, device), E_INVALIDARG);
  EXPECT_EQ(target->FlashCommands(), std::vector<std::string>{"ControlFlash 1 0 External"});
  EXPECT_EQ(object->ProgressDialog(), nullptr);
  EXPECT_EQ(Notifications(), (std::vector<long>{0x2026, 0x2023, 0x2027}));
  EXPECT_EQ(manager->messages.front().second, "Block:0");
  VariantClear(&list);
  VariantClear(&device);
}

TEST_F(ExternalFlash, ACompareWithoutSectionsHasNoSections) {
  VARIANT device = DeviceArgument("S2", 1);
  EXPECT_EQ(object->CompareFlash(nullptr, I4(static_cast<LONG>(area)), device), static_cast<HRESULT>(0x80043500));
  VariantClear(&device);
}

TEST_F(ExternalFlash, AreaSettingsAndTheProgramName) {
  struct Case {
    const char* setting;
    const char* name;
    LONG parameter, write, compare, erase;
  } cases[] = {
      {"S2, 1, a, b, 1, 1, 1", "S2", 1, 1, 1, 1},
      {"S2, 3, a, b, 1, 1", "S2", 3, 1, 1, 0},
      {"S2, 5", "S2", 0, 0, 5, 0},  // the number becomes the sixth field
      {"", "", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    manager->profile["externalflashrom/key"] = c.setting;
    std::string name;
    LONG parameter = -1, write = -1, compare = -1, erase = -1;
    object->ReadExternalAreaSetting("key", name, parameter, write, compare, erase);
    EXPECT_EQ(name, c.name) << c.setting;
    EXPECT_EQ(parameter, c.parameter) << c.setting;
    EXPECT_EQ(write, c.write) << c.setting;
    EXPECT_EQ(compare, c.compare) << c.setting;
    EXPECT_EQ(erase, c.erase) << c.setting;
  }
  manager->loadFile = "C:\\work\\current.abs";
  EXPECT_EQ(object->GetProgramFileName(""), "current.abs");
  VARIANT file;
  VariantInit(&file);
  file.vt = VT_BSTR;
  file.bstrVal = SysAllocString(u"C:\\work\\loaded.abs");
  object->OnDebugEvent(0x2822, file, Empty());
  VariantClear(&file);
  EXPECT_EQ(object->GetProgramFileName(""), "loaded.abs");
  EXPECT_EQ(object->GetProgramFileName("D:\\x\\given.hex"), "given.hex");
  object->OnDebugEvent(0x2801, Empty(), Empty());
  EXPECT_EQ(object->LoadedFile(), "");
}

TEST(ShippedFlashFiles, TheSamplesRead) {
  auto read = [](const std::string& name) {
    std::ifstream in(std::string(ZELT_FXROM_DIST) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  std::vector<fxrom::DeviceEntry> devices;
  EXPECT_TRUE(fxrom::ParseDeviceList(read("External/ExternalFlashROMDefaultInf.ini"), devices));
  EXPECT_EQ(devices.size(), 4u);
  fxrom::AlgorithmChoice choice;
  EXPECT_TRUE(fxrom::ParseAlgorithmFile(read("External/ExternalFlashROM.def"), 2, "VornD2", choice));
  EXPECT_EQ(choice.file, "ExtFlashWordFast.abs");
  fxrom::FlashDefinition definition;
  EXPECT_EQ(fxrom::ParseFlashDefinition(read("Internal/VornFlash.def"), "VornD1", definition),
            fxrom::DefinitionRead::kFound);
  EXPECT_EQ(definition.blocks.size(), 4u);
  EXPECT_EQ(definition.blocks[3].size, "0x10000");
}

}  // namespace
}  // namespace fxromtest
