// The memory view's reading: read members by run state, the cache, byte
// order, failed reads, marks across reads, notices, and refused reads.
#include <gtest/gtest.h>

#include "dbgwin/protecterrdlg.h"
#include "dumpview_support.h"
#include "ui/dialog.h"
#include "ui/messages.h"

namespace dvtest {
namespace {

class ReadTest : public ViewTest {
 protected:
  void Place(DWORD top, int lines = 2) {
    MakeView(77, lines);
    view_->SetTopAddress(top, FALSE);
    target_->ClearCalls();
  }
};

TEST_F(ReadTest, AccessRunTwoReadsWithTheRunningMemberOnlyWhileRunning) {
  target_->configInts["Memory/AccessRun"] = 2;
  Place(0x100);
  target_->running = true;
  view_->ReadMemory(0x100, 16, FALSE, TRUE);
  target_->running = false;
  view_->ReadMemory(0x100, 16, FALSE, TRUE);
  ASSERT_EQ(2u, target_->log.size());
  EXPECT_EQ("ReadMemoryArray 0x100 16 0", target_->log[0]);
  EXPECT_EQ("ReadMemoryArrayEx 0x100 16 0", target_->log[1]);
}

TEST_F(ReadTest, AFailingReadWhileRunningShowsFfWithoutAReport) {
  target_->Poke(0x100, {0x12});
  Place(0x100, 1);
  target_->running = true;
  target_->readArrayExFailure = static_cast<HRESULT>(0x80046200);
  view_->ReadMemory(0x100, view_->m_nUnitsOnScreen, FALSE, TRUE);
  EXPECT_TRUE(target_->errors.empty());
  const auto ops = Paint();
  EXPECT_EQ("ff ", LineTexts(ops, 0).at(1));
}

TEST_F(ReadTest, AFailedReadNeverShowsUninitialisedBytes) {
  Place(0x100, 1);
  target_->readArrayExFailure = static_cast<HRESULT>(0x80044000);  // a code without a message text
  view_->ReadMemory(0x2000, 32, FALSE, FALSE);
  ASSERT_EQ(32, view_->m_nDataLength);
  for (BYTE b : view_->m_pData) ASSERT_EQ(0xFF, b);
  ASSERT_EQ(1u, target_->errors.size());
  EXPECT_EQ(0xE10C4000u, target_->errors[0].code);
  EXPECT_EQ("(null)", target_->errors[0].text);
}

TEST_F(ReadTest, ARepaintInsideTheLastReadReadsNothing) {
  Place(0x100);
  Paint();
  EXPECT_EQ(1, target_->Count("ReadMemoryArrayEx"));
  Paint();
  EXPECT_EQ(1, target_->Count("ReadMemoryArrayEx"));
}

TEST_F(ReadTest, BigEndianWordsKeepTheTargetsByteOrder) {
  target_->bigEndian = true;
  target_->Poke(0x100, {0x12, 0x34});
  MakeView(77, 1);
  view_->SetUnitWidth(1);
  view_->SetTopAddress(0x100, FALSE);
  const auto ops = Paint();
  EXPECT_EQ("1234 ", LineTexts(ops, 0).at(1));
  EXPECT_EQ(0x12, view_->m_pData[0]);
  EXPECT_FALSE(view_->m_bLittleEndian);
}

TEST_F(ReadTest, KeptMarksShiftWithTheWindowAndOnlyTheNewLineAsksTheCache) {
  Place(0x100, 2);
  view_->SetKeepMarks(TRUE);
  view_->ReadMemory(0x100, 32, FALSE, TRUE);
  view_->SaveBaseline();
  target_->Poke(0x111, {0x77});  // changes in the second line
  view_->ReadMemory(0x100, 32, FALSE, TRUE);
  ASSERT_TRUE(view_->IsByteChanged(0x111));
  target_->logQueries = true;
  target_->cache[0x125] = 0x99;  // the module saw another value in the new line
  target_->ClearCalls();
  view_->ReadMemory(0x110, 32, FALSE, TRUE);
  EXPECT_TRUE(view_->IsByteChanged(0x111));
  EXPECT_FALSE(view_->IsByteChanged(0x110));
  EXPECT_TRUE(view_->IsByteChanged(0x125));
  EXPECT_EQ(16, target_->Count("CompareCachedValue"));
  EXPECT_EQ(1, target_->Count("CompareCachedValue 0x120"));
  EXPECT_EQ(0, target_->Count("CompareCachedValue 0x111"));
}

// Without kept marks a byte is marked when the module's previous copy or
// the window's previous read of it differs: a step over a call inside the
// line leaves the module a previous copy taken after the window's read.
TEST_F(ReadTest, AByteThatDiffersFromTheWindowsLastReadIsMarkedWhateverTheModulesCopy) {
  target_->Poke(0x100, {0x12, 0x34, 0x56});
  Place(0x100, 1);
  view_->ReadMemory(0x100, 16, FALSE, TRUE);
  target_->Poke(0x100, {0x13});
  target_->cache = {{0x100, 0x13}, {0x101, 0x34}, {0x102, 0x50}};
  view_->ReadMemory(0x100, 16, FALSE, TRUE);
  EXPECT_TRUE(view_->IsByteChanged(0x100));   // only the window's read saw 12
  EXPECT_FALSE(view_->IsByteChanged(0x101));  // neither changed
  EXPECT_TRUE(view_->IsByteChanged(0x102));   // only the module saw 50
  EXPECT_TRUE(view_->IsUnitChanged(0x100));
  // Cleared marks: the bytes read are the baseline and the module forgets.
  view_->ClearMarks();
  EXPECT_FALSE(view_->IsByteChanged(0x100));
  EXPECT_FALSE(view_->IsByteChanged(0x102));
}

TEST_F(ReadTest, AFrozenWindowThatGrowsReadsNothingPastItsRange) {
  Place(0x100, 1);
  // The window is sized first: a size change that alters the layout
  // unfreezes the display and reads its rows.
  SizeView(77, 4);
  view_->ReadMemory(0x100, 16, FALSE, TRUE);
  view_->m_bFrozen = TRUE;
  target_->ClearCalls();
  view_->ReadMemory(0x100, 64, FALSE, TRUE);
  EXPECT_EQ(1, target_->Count("ReadMemoryArrayEx 0x100 16"));
  EXPECT_EQ(16, view_->m_nDataLength);
  const auto ops = Paint();
  EXPECT_EQ("00 ", LineTexts(ops, 0).at(1));
  EXPECT_EQ("   ", LineTexts(ops, 1).at(1));  // beyond the frozen bytes: blank
}

TEST_F(ReadTest, NoticeWindowAsksEachListedWindowUntilOneRefuses) {
  target_->configStrings["Memory/NoticeWindow"] = "3,5";
  Place(0x100);
  EXPECT_TRUE(view_->NotifyWindows(TRUE));
  ASSERT_EQ(2u, host_->sent.size());
  EXPECT_EQ(std::make_pair(0x2600L, 3), host_->sent[0]);
  EXPECT_EQ(std::make_pair(0x2600L, 5), host_->sent[1]);
  host_->sent.clear();
  host_->answer = [](long, const VARIANT& v1, const VARIANT&) { return v1.iVal != 3; };
  EXPECT_FALSE(view_->NotifyWindows(FALSE));
  ASSERT_EQ(1u, host_->sent.size());
  target_->configStrings.clear();
  EXPECT_TRUE(view_->NotifyWindows(TRUE));
}

TEST_F(ReadTest, FixedWidthIsClampedAndChangesOnlyWhenDifferent) {
  Place(0x100);
  EXPECT_TRUE(view_->SetFixedWidth(100, TRUE));
  EXPECT_EQ(64, view_->m_nFixedBytesPerLine);
  EXPECT_FALSE(view_->SetFixedWidth(64, TRUE));
  EXPECT_TRUE(view_->SetFixedWidth(64, FALSE));
  EXPECT_FALSE(view_->SetFixedWidth(64, FALSE));
}

TEST_F(ReadTest, AReadProtectedRangeStopsTheRunTimeDisplayAndReportsTheRange) {
  target_->configInts["Memory/AccessRun"] = 1;
  Place(0x100, 1);
  view_->SetRunTimeDisplay(TRUE);
  ASSERT_TRUE(view_->m_bRunTimeDisplay);
  std::vector<std::string> dialogs;
  zui::SetModalHook([&](HWND dialog) {
    char text[128] = {};
    ::GetWindowTextA(::GetDlgItem(dialog, CMemoryProtectErrDlg::kMessageId), text, sizeof text);
    dialogs.push_back(text);
    ::EndDialog(dialog, IDOK);
  });
  target_->readArrayExFailure = static_cast<HRESULT>(0x80042901);
  view_->ReadMemory(0x200, 16, FALSE, TRUE);
  zui::SetModalHook(nullptr);
  EXPECT_FALSE(view_->m_bRunTimeDisplay);
  ASSERT_EQ(1u, dialogs.size());
  EXPECT_EQ("The memory cannot be read: the area is read-protected.", dialogs[0]);
  ASSERT_EQ(1u, target_->errors.size());
  EXPECT_EQ(0xE10C2901u, target_->errors[0].code);
  EXPECT_EQ("00000200 - 0000020F", target_->errors[0].text);
  EXPECT_TRUE(view_->IsWindowEnabled());
}

}  // namespace
}  // namespace dvtest

#include "testkit/ui.h"

namespace dvtest {
namespace {

TEST_F(ReadTest, TheRefreshTimerRereadsTheRowsWhileTheTargetRuns) {
  target_->configInts["Memory/AccessRun"] = 1;
  Place(0x100, 1);
  view_->SetRunTimeDisplay(TRUE);
  target_->running = true;
  view_->OnRunStart();
  ASSERT_NE(0u, view_->m_nRefreshTimer);
  zt::PumpUntilIdle();
  target_->ClearCalls();
  sandbox().clock().advance(999);
  zt::PumpUntilIdle();
  EXPECT_EQ(0, target_->Count("ReadMemoryArray"));
  sandbox().clock().advance(1);
  zt::PumpUntilIdle();
  // The tick forces the running-target member.
  EXPECT_EQ(1, target_->Count("ReadMemoryArray "));
  // Switching the display off while running stops the timer.
  view_->SetRunTimeDisplay(FALSE);
  EXPECT_EQ(0u, view_->m_nRefreshTimer);
  target_->ClearCalls();
  sandbox().clock().advance(5000);
  zt::PumpUntilIdle();
  EXPECT_EQ(0, target_->Count("ReadMemoryArray"));
}

TEST_F(ReadTest, TheAddressBoxFollowsTheRunStateUnlessReadingWhileRunning) {
  Place(0x100, 1);
  EXPECT_TRUE(view_->CanUseAddressBox());
  target_->running = true;
  EXPECT_FALSE(view_->CanUseAddressBox());
  view_->m_bAccessRun = TRUE;
  EXPECT_TRUE(view_->CanUseAddressBox());
  dumpview::Addin().targetBusy = true;
  EXPECT_FALSE(view_->CanUseAddressBox());
}

}  // namespace
}  // namespace dvtest

namespace dvtest {
namespace {

TEST_F(ReadTest, RefusedWritesNameTheUnitsAddress) {
  Place(0x100, 1);
  int kinds = 0;
  zui::SetModalHook([&](HWND dialog) {
    ++kinds;
    ::EndDialog(dialog, IDOK);
  });
  view_->ReportAccessError(static_cast<HRESULT>(0x80042801), 0x104, 0x104, CDumpView::kAccessWrite);
  view_->ReportAccessError(static_cast<HRESULT>(0x80046001), 0x108, 0x108, CDumpView::kAccessWrite);
  zui::SetModalHook(nullptr);
  EXPECT_EQ(1, kinds);
  ASSERT_EQ(2u, target_->errors.size());
  EXPECT_EQ(0xE10C2801u, target_->errors[0].code);
  EXPECT_EQ("00000104", target_->errors[0].text);
  EXPECT_EQ("00000108", target_->errors[1].text);
  // Success codes report nothing.
  view_->ReportAccessError(S_FALSE, 0, 0, CDumpView::kAccessRead);
  EXPECT_EQ(2u, target_->errors.size());
}

}  // namespace
}  // namespace dvtest
