// The flash operation dialog: the areas it offers, the scopes and their
// buttons, the program file check, the confirmations and its picture.
#include <fstream>
#include <functional>

#include "burn_fixture.h"
#include "dialog.h"
#include "testkit/golden.h"
#include "ui/commctrl.h"
#include "ui/queue.h"
#include "ui/snapshot.h"
#include "ui/window.h"
#include "ui/zui.h"

namespace burntest {
namespace {

using Dialog = romburn::CFlashOperationDialog;

// Sets up a target with two on-chip areas and a loaded program, then drives the real dialog
// through window messages. The tests compare what its controls show with the calls and profile
// entries the debugger double has recorded.
class FlashDialog : public BurnTest {
 protected:
  // Areas, blocks, loaded file and profile are filled in before Connect, so whatever the
  // connection or the dialog reads is already in place.
  void SetUp() override {
    BurnTest::SetUp();
    OnChipArea();
    // This area is index 1 of the area combo. Its text there is built from start and length:
    // 0x8000 + 0x1000 - 1 = 0x8FFF gives "0x8000 - 00008FFF - ifrom".
    debugger->areas.push_back({2, "0x8000", "0x1000", "ifrom"});
    debugger->blocks[2] = {{0, "0", "0x8000", "0x8FFF"}};
    debugger->loadFile = "c:\\work\\prog.abs";
    // With "0" the file field stays free for editing, which SetFile relies on.
    // TheSyncSettingShowsTheLoadedProgram sets "1" and finds the field disabled.
    debugger->profile["FlashDialog/SyncBuilder"] = "0";
    ASSERT_TRUE(Connect());
  }
  // Runs the dialog; the step sees it initialised, and OK closes it after.
  void Run(const std::function<void(HWND)>& step) {
    // The hook has to be in place before RunFlashDialog, because that call does not come back
    // until the dialog is closed. A failed ASSERT inside a step leaves just the step, so the OK
    // click below still ends the dialog.
    zt::ModalHookScope hook([&](HWND dialog) {
      step(dialog);
      // A step may have closed the dialog itself, and then there is no button left to click.
      if (::IsWindow(dialog)) zui::ClickButton(::GetDlgItem(dialog, Dialog::kOkButton));
    });
    romburn::RunFlashDialog();
  }
  static bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
  // The zeroed buffer makes an empty control, or one that does not exist, read as "". Texts longer
  // than 255 characters are cut.
  static std::string Text(HWND dialog, int id) {
    char text[256] = {};
    ::GetWindowTextA(::GetDlgItem(dialog, id), text, sizeof text);
    return text;
  }
  static void Click(HWND dialog, int id) { zui::ClickButton(::GetDlgItem(dialog, id)); }
  static void SetFile(HWND dialog, const char* file) {
    ::SetWindowTextA(::GetDlgItem(dialog, Dialog::kFileEdit), file);
  }
  // Selects one block of the list as a click of the user would.
  static void SelectBlock(HWND dialog, int item) {
    HWND list = ::GetDlgItem(dialog, Dialog::kBlockList);
    // The mask names the bits to change and the state gives their new values. With the same bits
    // in both, the item becomes selected and focused while its other states stay as they are.
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
    // Setting an item's state by message produces no click notification, so NM_CLICK is sent to
    // the dialog by hand. Without it a handler that updates the buttons on a click would not run.
    NMHDR click{list, static_cast<UINT_PTR>(Dialog::kBlockList), static_cast<UINT>(NM_CLICK)};
    ::SendMessageA(dialog, WM_NOTIFY, Dialog::kBlockList, reinterpret_cast<LPARAM>(&click));
  }
  static void ChooseArea(HWND dialog, int index) {
    // CB_SETCURSEL changes the selection without notifying the parent. The CBN_SELCHANGE command
    // that a user's choice would cause is therefore sent separately, with the combo's handle as
    // its LPARAM.
    HWND combo = ::GetDlgItem(dialog, Dialog::kAreaCombo);
    ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Dialog::kAreaCombo, CBN_SELCHANGE), static_cast<LPARAM>(combo.v));
  }
};

// The stored text is compared with the texts of the present areas. "0x9000 - 00009FFF - ifrom"
// matches neither of them, so the dialog falls back to index 0, and OK then overwrites the stale
// entry.
TEST_F(FlashDialog, AnAreaThatIsGoneSelectsTheFirstAndOkRemembersTheChoice) {
  debugger->profile["FlashDialog/LastActive"] = "0x9000 - 00009FFF - ifrom";
  std::string shown;
  Run([&](HWND dialog) { shown = Text(dialog, Dialog::kAreaCombo); });
  EXPECT_EQ("0x0 - 00002FFF - ifrom", shown);
  EXPECT_EQ("0x0 - 00002FFF - ifrom", debugger->profile["FlashDialog/LastActive"]);
  // At least one report of a changed profile is required; the exact number is left open.
  EXPECT_GE(debugger->modified, 1);
  // The remembered area is chosen next time.
  debugger->profile["FlashDialog/LastActive"] = "0x8000 - 00008FFF - ifrom";
  Run([&](HWND dialog) { shown = Text(dialog, Dialog::kAreaCombo); });
  EXPECT_EQ("0x8000 - 00008FFF - ifrom", shown);
}

// The two entries are saved at different moments: the file name as soon as the area changes, the
// last active area on OK. The checks inside the step run before Run clicks OK, the last one after
// it.
TEST_F(FlashDialog, ChangingTheAreaSavesTheFileButNotTheLastActiveArea) {
  Run([&](HWND dialog) {
    SetFile(dialog, "C:\\work\\a.h20");
    ChooseArea(dialog, 1);
    EXPECT_EQ("C:\\work\\a.h20", debugger->profile["FlashDialog/FileName"]);
    // count is used because operator[] would insert an empty entry and so create the very key
    // whose absence is checked.
    EXPECT_EQ(0u, debugger->profile.count("FlashDialog/LastActive"));
  });
  EXPECT_EQ("0x8000 - 00008FFF - ifrom", debugger->profile["FlashDialog/LastActive"]);
}

// Both families see the same area with one protected block. On "Vorn" that mark enables Unprotect
// for the whole area; on "QuorAH" the button stays disabled and the secondary scope appears
// instead.
TEST_F(FlashDialog, OnAQuorAhTargetTheWholeAreaIsNeverUnprotected) {
  for (const char* family : {"Vorn", "QuorAH"}) {
    debugger->family = family;
    bool unprotect = false, secondaryShown = false;
    Run([&](HWND dialog) {
      // The states are copied out during the step, since the controls are gone once Run returns.
      unprotect = Enabled(dialog, Dialog::kUnprotect);
      secondaryShown = ::IsWindowVisible(::GetDlgItem(dialog, Dialog::kScopeSecondary)) != FALSE;
    });
    const bool quor = std::string(family) == "QuorAH";
    EXPECT_EQ(!quor, unprotect) << family;  // block 1 is marked "P"
    EXPECT_EQ(quor, secondaryShown) << family;
  }
}

// With the scope set to selected blocks and nothing selected there is nothing to act on, so Erase
// and Write are disabled. Selecting block 1, which is marked "P", offers Unprotect and not
// Protect.
TEST_F(FlashDialog, SelectedBlocksEnableProtectOrUnprotectByTheirMark) {
  Run([&](HWND dialog) {
    Click(dialog, Dialog::kScopeSelected);
    EXPECT_FALSE(Enabled(dialog, Dialog::kErase));
    EXPECT_FALSE(Enabled(dialog, Dialog::kWrite));
    SelectBlock(dialog, 1);
    EXPECT_TRUE(Enabled(dialog, Dialog::kUnprotect));
    EXPECT_FALSE(Enabled(dialog, Dialog::kProtect));
    EXPECT_TRUE(Enabled(dialog, Dialog::kErase));
    EXPECT_FALSE(Enabled(dialog, Dialog::kDeviceSettings));  // an on-chip area
    EXPECT_TRUE(Enabled(dialog, Dialog::kBrowse));
    // The picture is taken after the selection and before a message box is opened, so it shows the
    // dialog with block 1 selected and its buttons updated.
    zgdi::Image picture;
    ASSERT_TRUE(zui::SnapshotWindow(dialog, &picture));
    EXPECT_TRUE(zt::MatchesGolden(picture, ROMBURN_GOLDEN_DIR, "flash_dialog_selected_p.png"));
    // Erase answered Cancel sends nothing; OK erases the block by its name.
    zt::AnswerMessageBoxes({IDCANCEL, IDOK});
    // The queued answers are used in order: this click meets IDCANCEL and the next one IDOK.
    Click(dialog, Dialog::kErase);
    EXPECT_TRUE(debugger->Operations().empty());
    Click(dialog, Dialog::kErase);
    // The recorded call reads area id, blocks, device. "empty" stands where an external area has
    // its device, such as "[dev,2]".
    EXPECT_EQ(std::vector<std::string>({"EraseFlashBlocks 1 [1] empty"}), debugger->Operations());
  });
}

// Walks through four file names in one dialog: a foreign .abs, the loaded program, a missing file
// and an existing one. Just the second and the last reach the debugger, as the final list of
// operations shows.
TEST_F(FlashDialog, AnObjectFileIsWrittenOnlyWhenItIsTheLoadedProgram) {
  // The file has to exist, because the dialog refuses a missing one before it compares. Its
  // content is a lone Intel HEX end-of-file record. The sandbox's work folder is seen by the
  // dialog as C:\work.
  sandbox().writeFile("work/a.h20", ":00000001FF\r\n");
  Run([&](HWND dialog) {
    zt::AnswerMessageBoxes({IDOK, IDOK});
    SetFile(dialog, "C:\\work\\other.abs");
    Click(dialog, Dialog::kWrite);
    EXPECT_TRUE(debugger->Operations().empty());
    // The size is asserted first, so that indexing the log below cannot run past its end.
    ASSERT_EQ(1u, zui::MessageBoxLog().size());
    EXPECT_EQ(romburn::Text(17638), zui::MessageBoxLog()[0].text);
    // The loaded program, named in another case: no file is passed.
    SetFile(dialog, "C:\\work\\PROG.ABS");
    Click(dialog, Dialog::kWrite);
    // A missing file: text 17637.
    SetFile(dialog, "C:\\work\\missing.h20");
    Click(dialog, Dialog::kVerify);
    EXPECT_EQ(romburn::Text(17637), zui::MessageBoxLog().back().text);
    SetFile(dialog, "C:\\work\\a.h20");
    zt::AnswerMessageBoxes({IDOK});
    Click(dialog, Dialog::kVerify);
    // The compare has run by now, and its outcome is reported with text 17631. back() picks the
    // newest box, whatever boxes came before it.
    EXPECT_EQ(romburn::Text(17631), zui::MessageBoxLog().back().text);
  });
  // WriteFlash carries null for the loaded program, while CompareFlash carries the full path. The
  // two refused names left no entry.
  EXPECT_EQ(std::vector<std::string>({"WriteFlash null 1 empty", "CompareFlash \"C:\\work\\a.h20\" 1 empty"}),
            debugger->Operations());
}

// While the setting is on, the field mirrors the debugger's loaded program and cannot be edited.
// Switching it off empties the field and frees Browse, and OK stores the new setting as "0".
TEST_F(FlashDialog, TheSyncSettingShowsTheLoadedProgram) {
  debugger->profile["FlashDialog/SyncBuilder"] = "1";
  Run([&](HWND dialog) {
    EXPECT_EQ("c:\\work\\prog.abs", Text(dialog, Dialog::kFileEdit));
    EXPECT_FALSE(Enabled(dialog, Dialog::kFileEdit));
    Click(dialog, Dialog::kSyncCheck);
    EXPECT_EQ("", Text(dialog, Dialog::kFileEdit));
    EXPECT_TRUE(Enabled(dialog, Dialog::kBrowse));
  });
  EXPECT_EQ("0", debugger->profile["FlashDialog/SyncBuilder"]);
}

// The assignment replaces both areas of SetUp with one of kind "ram", which the dialog does not
// offer. OK has to stay enabled, as it is how Run closes the dialog.
TEST_F(FlashDialog, WithoutAFlashAreaOnlyOkIsEnabled) {
  debugger->areas = {{5, "0x0", "0x100", "ram"}};
  Run([&](HWND dialog) {
    for (int id : {Dialog::kErase, Dialog::kWrite, Dialog::kAreaCombo, Dialog::kFileEdit})
      EXPECT_FALSE(Enabled(dialog, id)) << id;
    EXPECT_TRUE(Enabled(dialog, Dialog::kOkButton));
  });
}

// A notice that comes in while a dialog is initialising is kept in ramNoticePending and shown from
// the dialog's message loop. The test checks both halves: still pending when the dialog first
// runs, shown and cleared after its queue is pumped.
TEST_F(FlashDialog, ARamNoticeDuringTheSetUpIsShownOnceTheDialogRuns) {
  // The notice arrives while the dialog reads the blocks.
  debugger->blocks[1][0].name = "0";
  bool noticeSeen = false;
  debugger->blockListAnswer = S_OK;
  // This hook is called for the flash dialog and, nested inside it, for the notice. It is set
  // before Notify, so a notice shown too early would be caught as well.
  zt::ModalHookScope outer([&](HWND dialog) {
    char caption[64] = {};
    ::GetWindowTextA(dialog, caption, sizeof caption);
    // Control 10564 is the notice's check box, which the flash dialog does not have; it tells the
    // two dialogs apart.
    if (::GetDlgItem(dialog, 10564)) {
      noticeSeen = true;
      zui::ClickButton(::GetDlgItem(dialog, IDOK));
      return;
    }
    EXPECT_TRUE(romburn::Burn().ramNoticePending);
    // Pumping the queue lets the held-back notice open. The hook is then entered a second time and
    // sets noticeSeen before this call returns.
    zui::PumpUntilIdle();
    EXPECT_TRUE(noticeSeen);
    zui::ClickButton(::GetDlgItem(dialog, Dialog::kOkButton));
  });
  // The flag is raised by hand around Notify to put the module in its initialising state. It is
  // lowered again before the real dialog starts.
  romburn::Burn().dialogInitialising = true;
  Notify(0x2024, CComVariant(SHORT{0}));
  romburn::Burn().dialogInitialising = false;
  romburn::RunFlashDialog();
  EXPECT_TRUE(noticeSeen);
  EXPECT_FALSE(romburn::Burn().ramNoticePending);
}

// Follows an external area from the first choice to the saved entry: area, device, kind, device
// settings, OK. Write stays disabled until a device and a kind are chosen.
TEST_F(FlashDialog, AnExternalAreaTakesItsDeviceAndKindAndRemembersThem) {
  debugger->areas.push_back({3, "0x400000", "0x10000", "ufrom"});
  debugger->blocks[3] = {{0, "", "0x400000", "0x40FFFF"}};
  // The last argument is a mask of the kinds the device offers. 0x1 | 0x4 gives two entries in the
  // kind combo, so index 1 there means kind 4. The size of 0x10000 equals the area's; "small" has
  // half of it.
  debugger->AddDevice("dev", 0x10000, 0x1 | 0x4);
  debugger->AddDevice("small", 0x8000, 0x2);
  std::vector<std::string> kinds;
  int deviceDialogs = 0;
  Run([&](HWND dialog) {
    ChooseArea(dialog, 2);
    EXPECT_TRUE(Enabled(dialog, Dialog::kDeviceSettings));
    EXPECT_FALSE(Enabled(dialog, Dialog::kReread));
    EXPECT_FALSE(Enabled(dialog, Dialog::kWrite));  // no device chosen yet
    HWND devices = ::GetDlgItem(dialog, Dialog::kDeviceCombo), kind = ::GetDlgItem(dialog, Dialog::kKindCombo);
    // Both devices are listed although "small" does not fit; the size is checked when a device is
    // chosen.
    EXPECT_EQ(2, ::SendMessageA(devices, CB_GETCOUNT, 0, 0));
    // A device of another size is refused.
    zt::AnswerMessageBoxes({IDOK});
    ::SendMessageA(devices, CB_SETCURSEL, 1, 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Dialog::kDeviceCombo, CBN_SELCHANGE), static_cast<LPARAM>(devices.v));
    EXPECT_EQ(romburn::Text(17663), zui::MessageBoxLog().back().text);
    ::SendMessageA(devices, CB_SETCURSEL, 0, 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Dialog::kDeviceCombo, CBN_SELCHANGE), static_cast<LPARAM>(devices.v));
    for (LRESULT i = 0; i < ::SendMessageA(kind, CB_GETCOUNT, 0, 0); ++i) {
      char text[64] = {};
      ::SendMessageA(kind, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      kinds.push_back(text);
    }
    ::SendMessageA(kind, CB_SETCURSEL, 1, 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Dialog::kKindCombo, CBN_SELCHANGE), static_cast<LPARAM>(kind.v));
    EXPECT_TRUE(Enabled(dialog, Dialog::kWrite));
    // Choosing the kind makes the dialog read the block list anew, now with the device and kind 4,
    // since an external area's blocks depend on them.
    EXPECT_EQ("GetFlashBlockList 3 0 [dev,4]", debugger->calls.back());
    // The device settings: the execution server's device list dialog.
    zt::ModalHookScope inner([&](HWND devicesDialog) {
      ++deviceDialogs;
      EXPECT_TRUE(::GetDlgItem(devicesDialog, 10529));
      zui::ClickButton(::GetDlgItem(devicesDialog, 10528));
    });
    // The settings open a second modal dialog within this step. The inner hook closes it, and the
    // chosen device and kind must survive the round trip.
    Click(dialog, Dialog::kDeviceSettings);
    EXPECT_EQ("dev", Text(dialog, Dialog::kDeviceCombo));
    EXPECT_EQ(romburn::Text(17661), Text(dialog, Dialog::kKindCombo));
  });
  EXPECT_EQ(1, deviceDialogs);
  EXPECT_EQ(std::vector<std::string>({romburn::Text(17659), romburn::Text(17661)}), kinds);
  // A new entry starts with sync 1, the third field, and therefore names the loaded program. The
  // key is the area's display text: 0x400000 + 0x10000 - 1 = 0x40FFFF.
  EXPECT_EQ("dev,0x4,0x1,c:\\work\\prog.abs,0,1", debugger->profile["ExternalFlashROM/0x400000 - 0040FFFF - ufrom"]);
  EXPECT_EQ("0x400000 - 0040FFFF - ufrom", debugger->profile["ExternalFlashROM/List"]);
}

// The combo is empty and disabled on this family, yet Write remains available, so the operations
// do not depend on a choice in the combo.
TEST_F(FlashDialog, OnAKavelC1TargetTheAreasHaveNoTextsAndCannotBeChosen) {
  debugger->family = "KavelC1";
  Run([&](HWND dialog) {
    EXPECT_FALSE(Enabled(dialog, Dialog::kAreaCombo));
    EXPECT_EQ("", Text(dialog, Dialog::kAreaCombo));
    EXPECT_TRUE(Enabled(dialog, Dialog::kWrite));
  });
}

TEST_F(FlashDialog, WhileOperationsAreSuspendedEraseSaysSoAndSendsNothing) {
  CComVariant code(LONG{6});
  VARIANT byRef;
  // byRef merely points at code and owns nothing, so code has to outlive the Notify call that
  // reads it.
  byRef.vt = VT_BYREF | VT_VARIANT;
  byRef.pvarVal = &code;
  Run([&](HWND dialog) {
    Notify(0x2400, byRef);  // the channel failed while the dialog is open
    // Suspension does not grey the button out. It is checked on the click, before the
    // confirmation, and is reported through the debugger's error display.
    ASSERT_TRUE(Enabled(dialog, Dialog::kErase));
    Click(dialog, Dialog::kErase);
  });
  EXPECT_TRUE(zui::MessageBoxLog().empty());  // no confirmation asked
  // The value does not fit a positive LONG, so the cast is needed inside the braces, where
  // narrowing is not allowed.
  EXPECT_EQ(std::vector<LONG>({static_cast<LONG>(0xE119FF00)}), debugger->errorsShown);
  EXPECT_TRUE(debugger->Operations().empty());
}

}  // namespace
}  // namespace burntest
