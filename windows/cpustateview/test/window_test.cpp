// The register window over the debugger-server double: groups and banks,
// change marks, stored properties, the refresh timer, texts and files.
#include <fstream>
#include <sstream>

#include "cpustateview_support.h"
#include "oleaut/bstr.h"
#include "testkit/ui.h"
#include "win/textfile.h"

namespace rwtest {
namespace {

using RegisterWindowView = RegisterWindowTest;

TEST_F(RegisterWindowView, WithoutBanksOnlyGroupZeroIsFetchedAndTheToolBarHoldsTheBankSelector) {
  FourRegisters();
  target_->registerGroups[1] = {Reg("FP0", 1, 32)};
  target_->bankNames[0] = {"Current"};
  target_->targetInfoWord0 = 2;
  ASSERT_EQ(S_OK, Connect());
  CCpuStateView* view = Open(0);
  ASSERT_NE(nullptr, view);
  // Asking for the second group has no effect while registerBanks is off: the server holds FP0,
  // yet group 1 is neither fetched nor shown.
  view->SetShowExtension(TRUE);
  // Text after the method's name narrows the count, here to the calls for group 1.
  EXPECT_EQ(0, Calls("GetRegisterDisplayText 1"));
  EXPECT_EQ(4, view->m_groups[0].Count());
  EXPECT_EQ(0, view->m_groups[1].Count());
  EXPECT_FALSE(view->GroupShown(1));
  // Bank combo, periodic refresh (a runningAccess target) and clear marks.
  EXPECT_EQ((std::vector<UINT>{11012, 39511, 38951}), Bar(0)->ButtonIds());
  ASSERT_NE(nullptr, Bar(0)->GetBankCombo(0));
  EXPECT_EQ(nullptr, Bar(0)->GetBankCombo(1));
}

TEST_F(RegisterWindowView, WithBanksBothSelectorsAndTheGroupButtonsStay) {
  FourRegisters();
  target_->registerGroups[1] = {Reg("FP0", 1, 32)};
  target_->registerBanks = true;
  target_->bankNames[0] = {"Current", "Bank0", "Bank1"};
  target_->bankNames[1] = {"Ext0", "Ext1"};
  target_->currentBank[0] = true;
  ASSERT_EQ(S_OK, Connect());
  CCpuStateView* view = Open(0);
  ASSERT_NE(nullptr, view);
  EXPECT_EQ((std::vector<UINT>{39527, 11012, 38935, 11013, 38951}), Bar(0)->ButtonIds());
  // Where the first entry is "Current", bankIndex is the box position minus one: position 0 gives
  // -1, and position 2, chosen below, gives bank 1.
  EXPECT_EQ(-1, view->m_prop.bankIndex);
  EXPECT_EQ(0, Bar(0)->ComboSelection(0));  // "Current" is position 0
  // Choosing a bank fetches it and empties the undo list.
  Bar(0)->GetBankCombo(0)->SendMessage(CB_SETCURSEL, 2);
  // CB_SETCURSEL sends the parent no notification of its own, so CBN_SELENDOK is delivered by hand
  // below. Clearing the log first leaves just the fetch that this message causes.
  target_->ClearCalls();
  // The box tells the tool bar, which passes it on through the bar to the view.
  Bar(0)->GetChildToolBar()->SendMessage(WM_COMMAND, MAKEWPARAM(11012, CBN_SELENDOK),
                                         static_cast<LPARAM>(Bar(0)->GetBankCombo(0)->GetSafeHwnd().v));
  EXPECT_EQ(1, view->m_prop.bankIndex);
  EXPECT_EQ(1, Calls("GetRegisterDisplayText 0 1"));
  // Hiding the only shown group shows the other one first.
  view->SetShowRegisters(FALSE);
  EXPECT_EQ(1, view->m_prop.showExtension);
  EXPECT_EQ(0, view->m_prop.showRegisters);
}

TEST_F(RegisterWindowView, KeptMarksCompareInTheRegistersWidth) {
  target_->registerGroups[0] = {Reg("A", 0xab, 12), Reg("B", 0xFFFF, 16)};
  target_->registerGroups[0][0].text = "0xab";
  ASSERT_EQ(S_OK, Connect());
  CCpuStateView* view = Open(0);
  ASSERT_NE(nullptr, view);
  view->m_prop.keepMarks = 1;
  view->m_prop.format = 1;
  // 0xab and 0x0AB differ in letter case and a leading zero but are the same 12-bit number, so no
  // mark may appear.
  target_->registerGroups[0][0].text = "0x0AB";
  target_->registerGroups[0][1].text = "65535";
  view->FetchRegisters();
  // In 16 bits both 65535 and -1 are 0xFFFF. A comparison of the texts, or of wider integers,
  // would mark B here.
  target_->registerGroups[0][1].text = "-1";
  view->FetchRegisters();
  EXPECT_EQ(0, view->m_groups[0].changed[0]);
  EXPECT_EQ(0, view->m_groups[0].changed[1]);
  // 0x0ac is one more than the 0x0AB fetched before, a real change of value.
  target_->registerGroups[0][0].text = "0x0ac";
  view->FetchRegisters();
  EXPECT_EQ(1, view->m_groups[0].changed[0]);
  // A kept mark stays until cleared.
  view->FetchRegisters();
  EXPECT_EQ(1, view->m_groups[0].changed[0]);
  view->ClearMarks();
  // Clearing the marks also reaches the server, as exactly one ClearCache call.
  EXPECT_EQ(1, Calls("ClearCache"));
  EXPECT_EQ(0, view->m_groups[0].changed[0]);
}

TEST_F(RegisterWindowView, WithoutKeptMarksTheServerDecides) {
  FourRegisters();
  target_->registerGroups[0][2].changed = true;
  ASSERT_EQ(S_OK, Connect());
  CCpuStateView* view = Open(0);
  ASSERT_NE(nullptr, view);
  // The one flag set at the server, on the third register, arrives as element 2 of the view's
  // list.
  EXPECT_EQ((std::vector<BYTE>{0, 0, 1, 0}), view->m_groups[0].changed);
}

TEST_F(RegisterWindowView, StoredPropertiesRestoreAndAreWrittenOnlyWhenChanged) {
  target_->registerBanks = true;
  target_->bankNames[0] = {"B0", "B1", "B2"};
  target_->bankNames[1] = {"E0"};
  FourRegisters();
  target_->bankRegisters[{1, -1}] = {Reg("X", 5, 32)};
  // The fields, as the checks bear out: group 0 hidden, group 1 shown, bank 2 for group 0, then in
  // fifth place the kept marks, in sixth the format, in seventh the refresh time in seconds and
  // last the float display.
  target_->profileStrings["DebuggerFrames/RegisterWindowProperty0"] = "0,1,2,-1,1,0,0.5,0";
  ASSERT_EQ(S_OK, Connect());
  CCpuStateView* view = Open(0);
  ASSERT_NE(nullptr, view);
  EXPECT_FALSE(view->GroupShown(0));
  EXPECT_TRUE(view->GroupShown(1));
  EXPECT_EQ(2, view->m_prop.bankIndex);
  EXPECT_EQ(1, view->m_prop.keepMarks);
  EXPECT_EQ(0, view->m_prop.format);
  EXPECT_EQ(0, view->m_prop.floatDisplay);
  view->SetAutoRefresh(TRUE);
  target_->running = true;
  target_->targetInfoWord0 = 2;
  // The window is already open when targetInfoWord0 changes, so the view's own flag is set
  // directly as well.
  view->m_bRunningAccess = TRUE;
  zt::PumpUntilIdle();
  target_->ClearCalls();
  // The stored 0.5 is a period of 500 ms: nothing may be due at 499 ms, and the one millisecond
  // added below brings the single fetch.
  sandbox().clock().advance(499);
  zt::PumpUntilIdle();
  EXPECT_EQ(0, Calls("GetRegisterPackText"));
  sandbox().clock().advance(1);
  zt::PumpUntilIdle();
  EXPECT_EQ(1, Calls("GetRegisterPackText 0 2"));
  // Saving: an unchanged text is not written again.
  const int writes = target_->profileWrites;
  view->StoreProperties();
  EXPECT_EQ(writes, target_->profileWrites);
  view->m_prop.format = 2;
  // With SaveWindowState at 0 even a changed format must not be written.
  target_->configInts["Window/SaveWindowState"] = 0;
  view->StoreProperties();
  EXPECT_EQ(writes, target_->profileWrites);
  // Without the key the default applies, which allows saving, so the pending format change now
  // goes out as the sixth field.
  target_->configInts.erase("Window/SaveWindowState");
  view->StoreProperties();
  EXPECT_EQ("0,1,2,-1,1,2,0.5,0", target_->profileStrings["DebuggerFrames/RegisterWindowProperty0"]);
  // Of the three StoreProperties calls just the last one wrote, so the profile is marked modified
  // once.
  EXPECT_EQ(1, target_->profileModified);
}

TEST_F(RegisterWindowView, TheTimerRefreshesOnlyAVisibleWindowOfARunningTarget) {
  FourRegisters();
  target_->targetInfoWord0 = 2;
  ASSERT_EQ(S_OK, Connect());
  CCpuStateView* view = Open(0);
  ASSERT_NE(nullptr, view);
  view->SetAutoRefresh(TRUE);
  // Messages still queued from opening the window are drained before the log is cleared; otherwise
  // their calls could be counted as timer refreshes.
  zt::PumpUntilIdle();
  target_->ClearCalls();
  sandbox().clock().advance(1000);
  zt::PumpUntilIdle();
  EXPECT_EQ(0, Calls("GetRegisterPackText"));  // stopped
  target_->running = true;
  sandbox().clock().advance(1000);
  zt::PumpUntilIdle();
  EXPECT_EQ(1, Calls("GetRegisterPackText"));
  EXPECT_EQ(1, Calls("LoadRegisters"));  // the running target's registers are read first
  Service()->CloseWindow(0);
  // Closing hides the bar but keeps the object, which is why Bar(0) can still be asked. The target
  // is still running here, so visibility alone holds the refresh back.
  ASSERT_FALSE(Bar(0)->IsWindowVisible());
  target_->ClearCalls();
  sandbox().clock().advance(1000);
  zt::PumpUntilIdle();
  EXPECT_EQ(0, Calls("GetRegisterPackText"));
}

TEST_F(RegisterWindowView, TextFormsAndFilesWriteTheRegisters) {
  FourRegisters();
  ASSERT_EQ(S_OK, Connect());
  CCpuStateView* view = Open(0);
  ASSERT_NE(nullptr, view);
  // Three registers fill a row. A full row ends without a blank, while the unfinished last one
  // keeps the separator after R3.
  EXPECT_EQ("R0:0x01 R1:0x02 R2:0x03\r\nR3:0x04 \r\n", view->BuildText(TRUE, TRUE, 0));
  target_->registerGroups[0] = {Reg("XWA", 5, 32)};
  target_->bankNames[0] = {"B0", "B1", "B2"};
  // The script form puts the bank number inside the register name and pads the value to the
  // register's width: 5 in 32 bits becomes eight hex digits.
  EXPECT_EQ("Register.Value(\"XWA , 2\") = \"0x00000005\"\n", view->BuildText(FALSE, FALSE, 2));
  // Files are written whole with CR LF; a failed save keeps the old file.
  const std::string path = sandbox().tempDir() + "/regs.txt";
  ASSERT_TRUE(view->SaveToFile(path, FALSE, FALSE, 2));
  std::string text;
  ASSERT_TRUE(zw::ReadTextFile(path, text));
  EXPECT_EQ("Register.Value(\"XWA , 2\") = \"0x00000005\"\n", text);
  // ReadTextFile turns CR LF into LF, so the bytes are read again in binary mode to see the real
  // line ends.
  std::ifstream raw(path, std::ios::binary);
  std::stringstream bytes;
  bytes << raw.rdbuf();
  EXPECT_EQ("Register.Value(\"XWA , 2\") = \"0x00000005\"\r\n", bytes.str());
  target_->registerTextFailure = E_FAIL;
  EXPECT_FALSE(view->SaveToFile(path, TRUE, TRUE, 0));
  ASSERT_TRUE(zw::ReadTextFile(path, text));
  EXPECT_EQ("Register.Value(\"XWA , 2\") = \"0x00000005\"\n", text);
}

TEST_F(RegisterWindowView, ALinkSuspensionStopsRereading) {
  FourRegisters();
  ASSERT_EQ(S_OK, Connect());
  CCpuStateView* view = Open(0);
  ASSERT_NE(nullptr, view);
  VARIANT six = I4(6);
  // With the value 6 this notification suspends the link, and with 7 it resumes it.
  Notify(0x2400, six);
  target_->ClearCalls();
  Notify(0x2021);
  EXPECT_EQ(0, Calls("GetRegisterDisplayText"));
  VARIANT seven = I4(7);
  Notify(0x2400, seven);
  Notify(0x2021);
  // The log was last cleared before the suspension ended, so the resumption and the 0x2021 after
  // it together cause just one fetch.
  EXPECT_EQ(1, Calls("GetRegisterDisplayText"));
}

}  // namespace
}  // namespace rwtest
