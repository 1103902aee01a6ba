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
  EXPECT_EQ(target->FlashCommands(),
            (std::vector<std::string>{"ControlFlash 0 0 External", "ControlFlash 3 1 External", "WriteFlash 0 16",
                                      "ControlFlash 2 1 External"}));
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
