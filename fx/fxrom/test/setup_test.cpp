#include <gtest/gtest.h>

#include "flashfakes.h"
#include "oleaut/bstr.h"

namespace fxromtest {
namespace {

class FlashSetup : public FlashFixture {
 protected:
  // Four blocks of 0x100 at 0x1000 of the given flash type, all operations.
  ULONG Chip(int type, const std::string& extra = "") {
    DefineChip("flashtype, " + std::to_string(type) +
               "\noperation, 0b11111111\nblock, 0x1000, 0x100, ,\nblock, 0x1100, 0x100, ,\n"
               "block, 0x1200, 0x100, ,\nblock, 0x1300, 0x100, ,\n" +
               extra);
    return common->AddArea("0x1000", "0x400", "ifrom");
  }
  fxrom::FlashChipInfo& Record(ULONG area) {
    EXPECT_EQ(object->PrepareInternalChipInfo(area), 1);
    return *object->FindChipInfo(area);
  }
  std::vector<std::string> Commands() const {
    std::vector<std::string> found;
    for (const auto& line : target->Calls("ControlFlash")) found.push_back(line.substr(13));
    return found;
  }
};

TEST_F(FlashSetup, OneSetUpAndDownloadPerSelection) {
  omf->files["C:\\Zelt\\Config\\Debugger\\Vorn\\Tool\\FlashROM\\Internal\\W.abs"] = {{0x100, {1, 2, 3, 4}}};
  fxrom::FlashChipInfo& record = Record(Chip(0, "writer, W.abs, 0x8000, 11, 12"));
  EXPECT_EQ(object->SelectFlashChip(record), S_OK);
  EXPECT_EQ(object->SelectFlashChip(record), S_OK);
  EXPECT_EQ(target->Calls("SetFlashInfo"), std::vector<std::string>{"SetFlashInfo 0 0 4"});
  EXPECT_EQ(target->Calls("WriteMemory"), std::vector<std::string>{"WriteMemory 33024 4 0"});
  EXPECT_EQ(target->Calls("SetOption"), std::vector<std::string>{"SetOption 258 11 12"});
  EXPECT_EQ(target->ends[3], 0x13FFu);
  EXPECT_EQ(Notifications(), std::vector<long>{0x2024});
  object->OnDebugEvent(0x2013, Empty(), Empty());
  target->optionAnswers[258] = -3;
  EXPECT_EQ(object->SelectFlashChip(record), S_OK);  // 4098 serves when 258 fails
  EXPECT_EQ(target->Calls("SetOption").back(), "SetOption 4098 11 12");
  EXPECT_EQ(target->Calls("SetFlashInfo").size(), 2u);
}

TEST_F(FlashSetup, WithoutWriterOnlyTheBlocks) {
  fxrom::FlashChipInfo& record = Record(Chip(0));
  EXPECT_EQ(object->SelectFlashChip(record), S_OK);
  EXPECT_TRUE(target->Calls("WriteMemory").empty());
  EXPECT_EQ(object->SetFlashAreas(record, 2), static_cast<HRESULT>(0x80004001));
}

TEST_F(FlashSetup, AnotherExternalChipIsReported) {
  WriteExternal("ExternalFlashROMInf.ini", "version,1.0\n[Device]\nS64,64,0x22DA,0x0001,2,0x2,64*1\n");
  WriteExternal("ExternalFlashROM.def", "version,1.0\n[Algorithm]\n");
  const ULONG area = common->AddArea("0x100000", "0x10000", "ufrom");
  ASSERT_EQ(object->PrepareChipInfo(area, "S64", 5), 1);
  target->extAnswer = -7;
  target->extDeviceReply = 0x1234;
  EXPECT_EQ(object->SelectFlashChip(*object->FindChipInfo(area)), 1);
  EXPECT_EQ(object->SelectedChip(), nullptr);
  EXPECT_EQ(target->Calls("SetExtFlashInfo"), std::vector<std::string>{"SetExtFlashInfo 22da ffff 1 ffff 5"});
  ASSERT_EQ(manager->messages.size(), 1u);
  EXPECT_EQ(manager->messages[0].first, 0xE1026807u);
  EXPECT_EQ(manager->messages[0].second, "DeviceCode = 0x00001234, Manufacturer Code = 0x00000001");
  target->extDeviceReply = -1;
  EXPECT_EQ(object->SelectFlashChip(*object->FindChipInfo(area)), static_cast<HRESULT>(0x80046807));
}

TEST_F(FlashSetup, ProtectionAreasMarkTheirBlocks) {
  omf->files["C:\\Zelt\\Config\\Debugger\\Vorn\\Tool\\FlashROM\\Internal\\W.abs"] = {{0x100, {1}}};
  fxrom::FlashChipInfo& record =
      Record(Chip(2, "writer, W.abs, 0, 0, 0\narea, 0x1000, 0x200, ,\narea, 0x1200, 0x200, ,"));
  target->protectedIndex[0] = 1;
  EXPECT_EQ(object->ReadProtectStatus(record), S_OK);
  std::vector<LONG> states;
  for (const auto& block : record.m_Blocks) states.push_back(fxrom::BlockState(block.Get()));
  EXPECT_EQ(states, (std::vector<LONG>{2, 2, 0, 0}));
  EXPECT_EQ(fxrom::BlockState(record.m_Areas[0].Get()), 2);
}

TEST_F(FlashSetup, TypeZeroUnprotectAllProtectsTheOpenBlocksFirst) {
  const ULONG area = Chip(0);
  target->protectedIndex = {{1, 1}, {3, 1}};
  EXPECT_EQ(object->ProtectFlash(I4(static_cast<LONG>(area)), I4(-1), 0, Empty()), S_OK);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"5 0", "5 2", "6 0"}));
}

TEST_F(FlashSetup, TypeZeroProtectAllSendsEveryCommandAndAnswersTheFirstFailure) {
  const ULONG area = Chip(0);
  int sent = 0;
  target->onCall = [&](const std::string& line) {
    if (line.rfind("ControlFlash 5", 0) == 0 && ++sent == 2) target->commandAnswers[5] = -4;
  };
  EXPECT_EQ(object->ProtectFlash(I4(static_cast<LONG>(area)), I4(-1), 1, Empty()), static_cast<HRESULT>(0x80046B04));
  EXPECT_EQ(Commands(), (std::vector<std::string>{"5 0", "5 1", "5 2", "5 3"}));
}

TEST_F(FlashSetup, ProtectingEveryBlockIsRefused) {
  const ULONG area = Chip(1);
  target->protectedIndex = {{2, 1}, {3, 1}};
  VARIANT list = I4Array({0, 1});
  EXPECT_EQ(object->ProtectFlash(I4(static_cast<LONG>(area)), list, 1, Empty()), static_cast<HRESULT>(0x80046D00));
  EXPECT_TRUE(Commands().empty());
  VariantClear(&list);
  list = I4Array({0});
  EXPECT_EQ(object->ProtectFlash(I4(static_cast<LONG>(area)), list, 1, Empty()), S_OK);
  EXPECT_EQ(Commands(), std::vector<std::string>{"5 0"});
  EXPECT_EQ(object->ProtectFlash(I4(static_cast<LONG>(area)), list, 0, Empty()), E_INVALIDARG);
  VariantClear(&list);
  EXPECT_EQ(object->ProtectFlash(I4(static_cast<LONG>(common->AddArea("0x0", "0x100", "eram"))), I4(-1), 1, Empty()),
            static_cast<HRESULT>(0x8004FF00));
}

TEST_F(FlashSetup, SecurityLockOfOneBlock) {
  const ULONG area = Chip(2);
  VARIANT list = I4Array({3});
  EXPECT_EQ(object->SecurityLockFlash(I4(static_cast<LONG>(area)), list), S_OK);
  VariantClear(&list);
  EXPECT_EQ(Commands(), std::vector<std::string>{"7 3"});
  EXPECT_EQ(Notifications(), std::vector<long>{0x2023});
  EXPECT_EQ(common->cacheClears, 1);
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = zo::BstrFromAnsi("3");
  EXPECT_EQ(object->SecurityLockFlash(I4(static_cast<LONG>(area)), text), E_INVALIDARG);
  VariantClear(&text);
  EXPECT_EQ(Commands().size(), 1u);
}

TEST_F(FlashSetup, ARefusedLockIsAFailure) {
  for (int type : {0, 3}) {
    object->DropAllChipInfos();
    common->ClearMap();
    const ULONG area = Chip(type);
    target->commandAnswers[type == 0 ? 7 : 9] = -5;
    EXPECT_EQ(object->SecurityLockFlash(I4(static_cast<LONG>(area)), Empty()), static_cast<HRESULT>(0x80046805))
        << type;
  }
}

TEST_F(FlashSetup, BlockCommandOnlyForTypeTwo) {
  VARIANT list = I4Array({1});
  const ULONG area = Chip(1);
  EXPECT_EQ(object->WriteFlashBlock(I4(0), I4(static_cast<LONG>(area)), list, 0), E_INVALIDARG);
  EXPECT_EQ(target->Calls("SetFlashInfo").size(), 1u);
  EXPECT_EQ(object->WriteFlashBlock(I4(1), I4(static_cast<LONG>(area)), list, 0), E_INVALIDARG);
  object->DropAllChipInfos();
  common->ClearMap();
  const ULONG second = Chip(2);
  EXPECT_EQ(object->WriteFlashBlock(I4(0), I4(static_cast<LONG>(second)), list, 0), S_OK);
  EXPECT_EQ(Commands(), std::vector<std::string>{"8 1"});
  VariantClear(&list);
}

TEST_F(FlashSetup, BlockListWithOperationsAndRefresh) {
  const ULONG area = Chip(0);
  target->protectedIndex[1] = 1;
  LONG operations = 0;
  VARIANT blocks, areas;
  VariantInit(&blocks);
  VariantInit(&areas);
  EXPECT_EQ(object->GetFlashBlockList(I4(static_cast<LONG>(area)), 1, &operations, &blocks, &areas, Empty()), S_OK);
  EXPECT_EQ(operations, 0xFF);
  EXPECT_EQ(blocks.vt, VT_ARRAY | VT_DISPATCH);
  EXPECT_EQ(areas.vt, VT_EMPTY);
  EXPECT_EQ(fxrom::BlockState(object->FindChipInfo(area)->m_Blocks[1].Get()), 2);
  VariantClear(&blocks);
  EXPECT_EQ(object->GetFlashBlockList(I4(static_cast<LONG>(area)), 0, &operations, &blocks, &areas, I4(1)),
            E_INVALIDARG);
}

}  // namespace
}  // namespace fxromtest
