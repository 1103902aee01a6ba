#include <gtest/gtest.h>

#include "flashfakes.h"
#include "oleaut/bstr.h"
#include "ui/messages.h"
#include "ui/queue.h"
#include "ui/window.h"

namespace fxromtest {
namespace {

std::vector<unsigned char> Bytes(std::size_t n, unsigned char first) {
  std::vector<unsigned char> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(first + i);
  return bytes;
}

class FlashProgram : public FlashFixture {
 protected:
  void SetUp() override {
    FlashFixture::SetUp();
    // Four blocks of two buffers each.
    DefineChip(
        "flashtype, 0\noperation, 0b11111111\nblock, 0x1000, 0x200, ,\nblock, 0x1200, 0x200, ,\n"
        "block, 0x1400, 0x200, ,\nblock, 0x1600, 0x200, ,");
    area = common->AddArea("0x1000", "0x800", "ifrom");
  }
  HRESULT Write() { return object->WriteFlash(nullptr, I4(static_cast<LONG>(area)), Empty()); }
  HRESULT Compare() { return object->CompareFlash(nullptr, I4(static_cast<LONG>(area)), Empty()); }
  HRESULT Erase(VARIANT which) { return object->EraseFlashBlocks(I4(static_cast<LONG>(area)), which, Empty()); }
  std::vector<unsigned char> Flash(ULONG start, std::size_t n) {
    std::vector<unsigned char> bytes;
    for (ULONG a = start; a < start + n; ++a) bytes.push_back(target->flash.count(a) ? target->flash[a] : 0xFF);
    return bytes;
  }
  void PressCancel() {
    ASSERT_NE(object->ProgressDialog(), nullptr);
    ::PostMessageA(object->ProgressDialog()->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  }
  ULONG area = 0;
};

TEST_F(FlashProgram, ASectionOverTwoChunksIsWrittenInTwoParts) {
  AddSection(0x10C0, Bytes(0x80, 1));
  ASSERT_EQ(Write(), S_OK);
  EXPECT_EQ(target->FlashCommands(),
            (std::vector<std::string>{"ControlFlash 1 0", "ControlFlash 3 0", "WriteFlash 192 64", "ControlFlash 2 0",
                                      "ControlFlash 3 65536", "WriteFlash 0 64", "ControlFlash 2 65536"}));
  EXPECT_EQ(Flash(0x10C0, 0x80), Bytes(0x80, 1));
  EXPECT_EQ(Notifications(), (std::vector<long>{0x2026, 0x2023, 0x2027}));
  EXPECT_EQ(manager->MessageCodes(), (std::vector<ULONG>{0x01020900, 0x01020600, 0x01020800, 0x01020A00}));
  EXPECT_EQ(manager->messages[1].second, "Block:0");
  EXPECT_EQ(object->ProgressUpper(), 0x80);
  EXPECT_EQ(object->ProgressTrail().back(), 0x80);
  EXPECT_EQ(target->stealMode, 4);  // restored
}

TEST_F(FlashProgram, SectionsOutOfOrderAndBlockRemaindersAreAllWritten) {
  object->DropAllChipInfos();
  DefineChip("flashtype, 0\noperation, 0b11111111\nblock, 0x1000, 0x280, ,\nblock, 0x1280, 0x580, ,");
  AddSection(0x1300, Bytes(0x10, 0x40));
  AddSection(0x1000, Bytes(0x10, 0x20));
  AddSection(0x1270, Bytes(0x10, 0x60));  // the half buffer at the end of block 0
  ASSERT_EQ(Write(), S_OK);
  EXPECT_EQ(Flash(0x1300, 0x10), Bytes(0x10, 0x40));
  EXPECT_EQ(Flash(0x1000, 0x10), Bytes(0x10, 0x20));
  EXPECT_EQ(Flash(0x1270, 0x10), Bytes(0x10, 0x60));
  EXPECT_EQ(Compare(), S_OK);
  target->flash[0x1271] ^= 1;
  EXPECT_EQ(Compare(), S_FALSE);
}

TEST_F(FlashProgram, UntouchedBlocksStayAsTheyAre) {
  AddSection(0x1400, Bytes(0x10, 0));
  target->flash[0x1000] = 0x55;
  ASSERT_EQ(Write(), S_OK);
  for (const auto& line : target->FlashCommands())
    EXPECT_TRUE(line == "ControlFlash 1 2" || line == "ControlFlash 3 2" || line == "ControlFlash 2 2" ||
                line == "WriteFlash 0 16")
        << line;
  EXPECT_EQ(target->flash[0x1000], 0x55);
}

TEST_F(FlashProgram, EraseBeforeWriteMeetsAProtectedBlock) {
  manager->profile["program/flasherasebeforewrite"] = "1";
  target->protectedIndex[3] = 1;
  AddSection(0x1000, Bytes(0x10, 0));
  EXPECT_EQ(Write(), static_cast<HRESULT>(0x80046900));
  EXPECT_EQ(manager->MessageCodes(), std::vector<ULONG>{0x41027100});
  EXPECT_TRUE(target->FlashCommands().empty());
}

TEST_F(FlashProgram, NoBufferSizeSendsNothing) {
  target->bufferSize = 0;
  target->stealMode = 3;
  AddSection(0x1000, Bytes(0x10, 0));
  EXPECT_EQ(Write(), static_cast<HRESULT>(0x80046800));
  EXPECT_TRUE(target->FlashCommands().empty());
  EXPECT_EQ(target->Calls("SetStealClock"), (std::vector<std::string>{"SetStealClock 4 0", "SetStealClock 1 3"}));
  EXPECT_EQ(target->stealMode, 3);
}

TEST_F(FlashProgram, AnotherDeviceTypeIsABadArgumentInsideTheFrame) {
  VARIANT device;
  VariantInit(&device);
  device.vt = VT_BSTR;
  device.bstrVal = zo::BstrFromAnsi("chip");
  EXPECT_EQ(object->WriteFlash(nullptr, I4(static_cast<LONG>(area)), device), E_INVALIDARG);
  EXPECT_EQ(Notifications(), (std::vector<long>{0x2026, 0x2027}));
  EXPECT_EQ(host->Notifications()[0].firstValue, 0u);
  VariantClear(&device);
}

TEST_F(FlashProgram, CancelInTheLastChunkLeavesItUnprogrammed) {
  AddSection(0x1000, Bytes(0x180, 0));
  target->onCall = [&](const std::string& line) {
    if (line == "WriteFlash 0 128") PressCancel();
  };
  EXPECT_EQ(Write(), S_OK);
  EXPECT_EQ(target->FlashCommands().back(), "WriteFlash 0 128");
  EXPECT_EQ(target->Calls("ControlFlash 2"), std::vector<std::string>{"ControlFlash 2 0"});
  EXPECT_EQ(manager->MessageCodes().back(), 0x01020B00u);
  EXPECT_EQ(object->ProgressDialog(), nullptr);
}

TEST_F(FlashProgram, TheProgressDialogIsFxRomsOwn) {
  AddSection(0x1000, Bytes(0x10, 0));
  bool seen = false;
  target->onCall = [&](const std::string& line) {
    if (line != "WriteFlash 0 16") return;
    CProgressDialog* dialog = object->ProgressDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->GetSafeHwnd());
    EXPECT_TRUE(dialog->GetDlgItem(10450));
    CString caption;
    dialog->GetWindowText(caption);
    EXPECT_EQ(std::string(caption.str()), "text17539");
    CString text;
    dialog->GetDlgItem(10451)->GetWindowText(text);
    EXPECT_EQ(std::string(text.str()), "text17541 prog.abs");
    EXPECT_TRUE(dialog->GetDlgItem(IDCANCEL)->IsWindowEnabled());
    seen = true;
  };
  manager->loadFile = "C:\\work\\prog.abs";
  EXPECT_EQ(Write(), S_OK);
  EXPECT_TRUE(seen);
}

TEST_F(FlashProgram, EraseArgumentsProtectionAndProgress) {
  EXPECT_EQ(Erase(I4(0)), E_INVALIDARG);
  target->protectedIndex[2] = 1;
  host->ClearNotifications();
  EXPECT_EQ(Erase(I4(-1)), static_cast<HRESULT>(0x80047100));
  EXPECT_TRUE(object->ProgressTrail().empty());
  EXPECT_TRUE(target->FlashCommands().empty());
  target->protectedIndex.clear();
  target->flash[0x1000] = 1;
  EXPECT_EQ(Erase(I4(-1)), S_OK);
  EXPECT_EQ(object->ProgressTrail(), (std::vector<int>{0, 1}));
  EXPECT_EQ(object->ProgressUpper(), 100);
  EXPECT_TRUE(target->flash.empty());
  EXPECT_EQ(target->FlashCommands().back(), "ControlFlash 0 0");
  EXPECT_EQ(manager->MessageCodes(), (std::vector<ULONG>{0x01020600, 0x01020700, 0x01020800}));
}

TEST_F(FlashProgram, ListEraseByBlockNames) {
  VARIANT list = I4Array({1, 3});
  EXPECT_EQ(Erase(list), S_OK);
  VariantClear(&list);
  EXPECT_EQ(target->Calls("ControlFlash 1"), (std::vector<std::string>{"ControlFlash 1 1", "ControlFlash 1 3"}));
  EXPECT_EQ(object->ProgressTrail(), (std::vector<int>{0, 1, 2}));
  list = I4Array({1, 7});
  EXPECT_EQ(Erase(list), E_INVALIDARG);
  VariantClear(&list);
}

TEST_F(FlashProgram, CompareFindsTheChunkPartThatDiffers) {
  AddSection(0x10C0, Bytes(0x80, 1));
  ASSERT_EQ(Write(), S_OK);
  host->ClearNotifications();
  manager->messages.clear();
  EXPECT_EQ(Compare(), S_OK);
  EXPECT_TRUE(manager->messages.empty());
  EXPECT_EQ(Notifications(), (std::vector<long>{0x2026, 0x2027}));
  target->flash[0x1120] ^= 0xFF;  // in the block's second chunk
  host->ClearNotifications();
  EXPECT_EQ(Compare(), S_FALSE);
  ASSERT_EQ(host->Notifications().size(), 3u);
  EXPECT_EQ(host->Notifications()[1].id, 0x2750);
  EXPECT_EQ(host->Notifications()[1].first, "0x00001100");
  EXPECT_EQ(manager->messages.back(), (std::pair<ULONG, std::string>{0x41027000, "0x1100"}));
  EXPECT_TRUE(target->Calls("ControlFlash 2").size() == 2u);  // the compare programs nothing
}

TEST_F(FlashProgram, AFailedReadIsNoComparison) {
  AddSection(0x1000, Bytes(0x10, 0));
  ASSERT_EQ(Write(), S_OK);
  target->readAnswer = -2;
  EXPECT_EQ(Compare(), static_cast<HRESULT>(0x8004FF00));
}

TEST_F(FlashProgram, AfterLoadComparesFirstAndWritesTheLastInternalArea) {
  manager->profile["program/loadflashwrite"] = "1";
  AddSection(0x1000, Bytes(0x10, 9));
  ASSERT_EQ(Write(), S_OK);
  target->log.clear();
  host->ClearNotifications();
  VARIANT file;
  VariantInit(&file);
  file.vt = VT_BSTR;
  file.bstrVal = zo::BstrFromAnsi("C:\\work\\prog.abs");
  EXPECT_EQ(object->OnDebugEvent(0x2822, file, Empty()), S_OK);
  EXPECT_EQ(Notifications(), (std::vector<long>{0x2026, 0x2027}));  // one compare, no write
  EXPECT_EQ(object->LoadedFile(), "C:\\work\\prog.abs");

  const ULONG second = common->AddArea("0x1800", "0x200", "ifrom");
  AddSection(0x1800, Bytes(0x10, 3));
  object->DropAllChipInfos();
  DefineChip("flashtype, 0\noperation, 0b11111111\nblock, 0x1800, 0x200, ,");
  manager->profile["program/loadflashcompare"] = "0";
  host->ClearNotifications();
  EXPECT_EQ(object->OnDebugEvent(0x2822, file, Empty()), S_OK);
  EXPECT_EQ(Notifications(), (std::vector<long>{0x2026, 0x2023, 0x2027}));
  EXPECT_EQ(object->ChipInfos().size(), 1u);
  EXPECT_EQ(object->ChipInfos()[0]->m_AreaEntry, second);
  EXPECT_EQ(common->flashAreas, (std::vector<ULONG>{area, second}));
  omf->loadMode = 1;
  host->ClearNotifications();
  EXPECT_EQ(object->OnDebugEvent(0x2822, file, Empty()), S_OK);
  EXPECT_TRUE(Notifications().empty());
  VariantClear(&file);
}

TEST_F(FlashProgram, AFailedAfterLoadWriteIsShownAndNotPassedOn) {
  manager->profile["program/loadflashwrite"] = "1";
  manager->profile["program/loadflashcompare"] = "0";
  AddSection(0x1000, Bytes(0x10, 9));
  target->commandAnswers[2] = -6;
  VARIANT file;
  VariantInit(&file);
  file.vt = VT_BSTR;
  file.bstrVal = zo::BstrFromAnsi("prog.abs");
  common->calls.clear();
  EXPECT_EQ(object->OnDebugEvent(0x2822, file, Empty()), static_cast<HRESULT>(0x80046906));
  EXPECT_EQ(manager->MessageCodes().back(), 0xE1026906u);
  EXPECT_TRUE(common->calls.empty());
  VariantClear(&file);
}

}  // namespace
}  // namespace fxromtest

namespace fxromtest {
namespace {

TEST_F(FlashProgram, KavelTargetsAreResetAroundWriteAndErase) {
  manager->family = "KavelC1";
  object->DropAllChipInfos();
  sandbox->writeFile("Zelt/Config/Debugger/Kavel/Tool/FlashROM/Internal/k.def",
                     "version, 2.0\n[VF3100]\noperation, 0b1111\nblock, 0x1000, 0x800, 0x1000, 0x1000\n");
  AddSection(0x1000, Bytes(0x10, 0));
  EXPECT_EQ(Write(), S_OK);
  EXPECT_EQ(manager->calls, (std::vector<std::string>{"Reset", "GetTargetParameter FlashGiar", "Reset"}));
  manager->calls.clear();
  EXPECT_EQ(Erase(I4(-1)), S_OK);
  EXPECT_EQ(manager->calls, (std::vector<std::string>{"LoadPending -1", "Reset", "LoadPending 0", "Reset"}));
}

}  // namespace
}  // namespace fxromtest
