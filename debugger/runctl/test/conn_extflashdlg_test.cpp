// The external flash device list and its dialogs on a recording flash
// module: loading the list, adding, modifying, deleting and importing.
#include "conn/comdisorder.h"
#include "conn/extflashdlg.h"
#include "conn/flashpage.h"

#include "conn_fixture.h"
#include "conn_partners_fake.h"
#include "testkit/shell.h"
#include "win/textfile.h"

namespace conntest {
namespace {

namespace rc = runctl::conn;

std::vector<std::string> DeviceBoxTexts() {
  std::vector<std::string> texts;
  for (const auto& box : zui::MessageBoxLog()) texts.push_back(box.text);
  return texts;
}

void TypeInto(HWND dialog, int id, const std::string& text) { zui::SimulateUserType(GetDlgItem(dialog, id), text); }

class ExternalFlashDialogTest : public ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    partners.flash.devices = {FlashDevice("DEV1", "32", 2, 1, "8*4"), FlashDevice("DEV2", "64", 3)};
  }
  void TearDown() override {
    rc::FreeExternalFlashList();
    ConnTest::TearDown();
  }
  // Runs the setting dialog: steps[0] acts on it, each later step on the
  // next modal dialog it opens; Close unless a step ended it.
  void RunSetting(std::vector<std::function<void(HWND)>> steps) {
    size_t next = 0;
    HWND setting = nullptr;
    zt::ModalHookScope hook([&](HWND dialog) {
      if (next >= steps.size()) return;
      if (next == 0) setting = dialog;
      steps[next++](dialog);
      if (dialog == setting && IsWindow(dialog)) Click(dialog, rc::IDC_EXTSET_CLOSE);
    });
    rc::CExternalFlashSettingDialog dialog(host, partners);
    dialog.DoModal();
  }
  void SelectDevice(HWND dialog, int index) {
    zui::SimulateUserSelect(GetDlgItem(dialog, rc::IDC_EXTSET_DEVICE), index);
  }
  static void Fill(HWND d, const char* name, const char* size, const char* id, const char* maker, const char* layout) {
    TypeInto(d, rc::IDC_EXTDEV_NAME, name);
    TypeInto(d, rc::IDC_EXTDEV_SIZE, size);
    TypeInto(d, rc::IDC_EXTDEV_DEVICEID, id);
    TypeInto(d, rc::IDC_EXTDEV_MAKERID, maker);
    TypeInto(d, rc::IDC_EXTDEV_LAYOUT, layout);
  }

  FakePartners partners;
};

TEST_F(ExternalFlashDialogTest, TheListFollowsTheModuleAndTheButtonsTheChoice) {
  RunSetting({[&](HWND d) {
    EXPECT_EQ(ComboItems(d, rc::IDC_EXTSET_DEVICE), (std::vector<std::string>{"DEV1", "DEV2"}));
    EXPECT_TRUE(ItemEnabled(d, rc::IDC_EXTSET_ADD));
    EXPECT_FALSE(ItemEnabled(d, rc::IDC_EXTSET_MODIFY));
    EXPECT_FALSE(ItemEnabled(d, rc::IDC_EXTSET_DELETE));
    SelectDevice(d, 1);
    EXPECT_TRUE(ItemEnabled(d, rc::IDC_EXTSET_MODIFY));
    EXPECT_TRUE(ItemEnabled(d, rc::IDC_EXTSET_DELETE));
  }});
  // A list that has a device that is none ends the loading there.
  rc::FreeExternalFlashList();
  partners.flash.devices.clear();
  VARIANT list;
  EXPECT_EQ(rc::QueryExternalFlashList(host, partners, list), S_FALSE);
  rc::LoadExternalFlashList(host, partners);
  EXPECT_TRUE(rc::ExternalFlashList().empty());
}

TEST_F(ExternalFlashDialogTest, AddingChecksTheFieldsAndSendsTheNewDevice) {
  RunSetting(
      {[&](HWND d) { Click(d, rc::IDC_EXTSET_ADD); },
       [&](HWND a) {
         EXPECT_EQ(ComboItems(a, rc::IDC_EXTDEV_ALGORITHM),
                   (std::vector<std::string>{"Standard", "Toggle", "PageWrite"}));
         EXPECT_FALSE(ItemEnabled(a, rc::IDC_EXTDEV_MODE1));
         EXPECT_FALSE(ItemEnabled(a, rc::IDC_EXTDEV_MODE4));
         Fill(a, "NEW", "16385", "0x1F", "0x01", "1*16385");
         // Enter away from the add button closes nothing and checks nothing.
         SetFocus(GetDlgItem(a, rc::IDC_EXTDEV_NAME));
         zui::PressDialogButton(a, IDOK);
         EXPECT_TRUE(IsWindow(a));
         Click(a, rc::IDC_EXTDEV_MODE2);
         zui::SimulateUserSelect(GetDlgItem(a, rc::IDC_EXTDEV_ALGORITHM), 2);
         zt::AnswerMessageBoxes({IDOK, IDOK});
         Click(a, rc::IDC_EXTDEV_ADDMODIFY);
         TypeInto(a, rc::IDC_EXTDEV_SIZE, "544");
         TypeInto(a, rc::IDC_EXTDEV_LAYOUT, "8*4|");
         Click(a, rc::IDC_EXTDEV_ADDMODIFY);
         EXPECT_EQ(DeviceBoxTexts(), (std::vector<std::string>{rc::ResourceText(17645), rc::ResourceText(17649)}));
         EXPECT_TRUE(IsWindow(a));
         TypeInto(a, rc::IDC_EXTDEV_LAYOUT, "8*4|2*32|7*64");
         Click(a, rc::IDC_EXTDEV_ADDMODIFY);
       },
       [&](HWND d) { EXPECT_EQ(ComboItems(d, rc::IDC_EXTSET_DEVICE).size(), 3u); }});
  EXPECT_EQ(partners.flash.Edits(), (std::vector<std::string>{"add NEW,544,0x1F,0x01,8*4|2*32|7*64,2,2"}));
}

TEST_F(ExternalFlashDialogTest, ModifyingSendsOnlyAChangedDevice) {
  // DEV2 supports the first two modes; the first box is never enabled, so
  // the second is the one change a user makes to the modes.
  for (bool change : {false, true}) {
    partners.flash.log.clear();
    RunSetting({[&](HWND d) {
                  SelectDevice(d, 1);
                  Click(d, rc::IDC_EXTSET_MODIFY);
                },
                [&](HWND a) {
                  EXPECT_EQ(DlgText(a, rc::IDC_EXTDEV_NAME), "DEV2");
                  EXPECT_EQ(DlgText(a, rc::IDC_EXTDEV_SIZE), "64");
                  EXPECT_EQ(DlgText(a, rc::IDC_EXTDEV_LAYOUT), "1*64");
                  EXPECT_EQ(ComboSelection(a, rc::IDC_EXTDEV_ALGORITHM), 0);
                  EXPECT_EQ(IsDlgButtonChecked(a, rc::IDC_EXTDEV_MODE1), BST_CHECKED);
                  EXPECT_EQ(IsDlgButtonChecked(a, rc::IDC_EXTDEV_MODE2), BST_CHECKED);
                  if (change) Click(a, rc::IDC_EXTDEV_MODE2);
                  Click(a, rc::IDC_EXTDEV_ADDMODIFY);
                }});
    EXPECT_EQ(partners.flash.Edits(),
              change ? std::vector<std::string>{"modify DEV2 DEV2,64,0x22,0x01,1*64,0,1"} : std::vector<std::string>{})
        << change;
  }
  // Without any mode the values are refused and the dialog stays open.
  RunSetting({[&](HWND d) {
                SelectDevice(d, 0);
                Click(d, rc::IDC_EXTSET_MODIFY);
              },
              [&](HWND a) {
                EXPECT_EQ(DlgText(a, rc::IDC_EXTDEV_LAYOUT), "8*4");
                EXPECT_EQ(ComboSelection(a, rc::IDC_EXTDEV_ALGORITHM), 1);
                Click(a, rc::IDC_EXTDEV_MODE2);
                zt::AnswerMessageBoxes({IDOK});
                Click(a, rc::IDC_EXTDEV_ADDMODIFY);
                EXPECT_EQ(DeviceBoxTexts(), (std::vector<std::string>{rc::ResourceText(17655)}));
                zui::PressDialogButton(a, IDCANCEL);
              }});
  EXPECT_EQ(partners.flash.Edits().size(), 1u);
}

TEST_F(ExternalFlashDialogTest, DeletingAsksFirst) {
  for (int answer : {IDNO, IDYES}) {
    partners.flash.log.clear();
    RunSetting({[&](HWND d) {
      SelectDevice(d, 1);
      zt::AnswerMessageBoxes({answer});
      Click(d, rc::IDC_EXTSET_DELETE);
      EXPECT_EQ(DeviceBoxTexts(), (std::vector<std::string>{rc::ResourceText(17674)}));
      EXPECT_EQ(ComboItems(d, rc::IDC_EXTSET_DEVICE).size(), answer == IDYES ? 1u : 2u);
      if (answer == IDYES) {
        EXPECT_FALSE(ItemEnabled(d, rc::IDC_EXTSET_DELETE));
      }
    }});
    EXPECT_EQ(partners.flash.Edits(),
              answer == IDYES ? std::vector<std::string>{"delete DEV2"} : std::vector<std::string>{});
  }
}

TEST_F(ExternalFlashDialogTest, ImportingChecksTheFileAndShowsTheModulesError) {
  ASSERT_TRUE(zw::WriteTextFile("C:\\Devices.INI", "x"));
  ASSERT_TRUE(zw::WriteTextFile("C:\\Devices.txt", "x"));
  const struct {
    const char* path;
    HRESULT result;
    const char* box;  // null: none
    bool sent;
  } cases[] = {{"C:\\Devices.INI", S_OK, nullptr, true},
               {"C:\\Missing.ini", S_OK, "Invalid file name", false},
               {"C:\\Devices.txt", S_OK, "Invalid file extension", false},
               {"C:\\Devices.INI", static_cast<HRESULT>(0x80049000), "", true}};
  for (const auto& c : cases) {
    partners.flash.log.clear();
    partners.flash.result = c.result;
    partners.flash.importError = "DEV1";
    RunSetting({[&](HWND d) {
      zt::AnswerFileDialog({c.path});
      zt::AnswerMessageBoxes({IDOK});
      Click(d, rc::IDC_EXTSET_IMPORT);
      EXPECT_TRUE(ItemEnabled(d, rc::IDC_EXTSET_ADD)) << c.path;
      std::string expected = c.box ? c.box : "";
      if (c.box && !*c.box) {
        expected = rc::ResourceText(17662);
        expected.replace(expected.find("%1"), 2, "DEV1");
      }
      EXPECT_EQ(DeviceBoxTexts(), c.box ? std::vector<std::string>{expected} : std::vector<std::string>{}) << c.path;
    }});
    EXPECT_EQ(partners.flash.Edits(),
              c.sent ? std::vector<std::string>{std::string("import ") + c.path} : std::vector<std::string>{})
        << c.path;
  }
}

TEST_F(ExternalFlashDialogTest, WithoutRomBurnIniTheDeviceKeepsNoAlgorithm) {
  partners.romBurnIni = "C:\\Nowhere\\RomBurn.ini";
  RunSetting({[&](HWND d) {
                zt::AnswerMessageBoxes({IDOK});
                Click(d, rc::IDC_EXTSET_ADD);
              },
              [&](HWND a) {
                EXPECT_EQ(DeviceBoxTexts(), (std::vector<std::string>{" Not found RomBurn.ini File"}));
                EXPECT_TRUE(ComboItems(a, rc::IDC_EXTDEV_ALGORITHM).empty());
                Fill(a, "NEW", "32", "0x1F", "0x01", "1*32");
                Click(a, rc::IDC_EXTDEV_MODE2);
                Click(a, rc::IDC_EXTDEV_ADDMODIFY);
              }});
  EXPECT_EQ(partners.flash.Edits(), (std::vector<std::string>{"add NEW,32,0x1F,0x01,1*32,-1,2"}));
}

TEST_F(ExternalFlashDialogTest, RefusedEditsSayWhichAndStillCloseTheDialog) {
  partners.flash.result = E_FAIL;
  for (bool modify : {false, true}) {
    partners.flash.log.clear();
    RunSetting({[&](HWND d) {
                  if (modify) SelectDevice(d, 0);
                  Click(d, modify ? rc::IDC_EXTSET_MODIFY : rc::IDC_EXTSET_ADD);
                },
                [&](HWND a) {
                  if (!modify) Fill(a, "NEW", "32", "0x1F", "0x01", "1*32");
                  TypeInto(a, rc::IDC_EXTDEV_DEVICEID, "0x77");
                  if (!modify) Click(a, rc::IDC_EXTDEV_MODE2);
                  zt::AnswerMessageBoxes({IDOK});
                  Click(a, rc::IDC_EXTDEV_ADDMODIFY);
                  EXPECT_EQ(
                      DeviceBoxTexts(),
                      (std::vector<std::string>{modify ? "Failed to Modify Device (ModifyExternalDeviceInformation)"
                                                       : "Failed to Add Device (AddExternalDeviceInformation)"}));
                }});
    // The add/modify dialog ended with OK, so the list was read again.
    ASSERT_GE(partners.flash.log.size(), 2u);
    EXPECT_EQ(partners.flash.log[partners.flash.log.size() - 2], std::string("refused ") + (modify ? "1" : "0"));
    EXPECT_EQ(partners.flash.log.back(), "list");
  }
  // A device object that cannot be made is refused before the module.
  partners.flash.result = S_OK;
  partners.canMakeDevices = false;
  partners.flash.log.clear();
  EXPECT_EQ(rc::AddExternalFlashDevice(partners, {"N", "32", "0x1", "0x1", "1*32", 0, 2}), E_INVALIDARG);
  EXPECT_EQ(rc::ModifyExternalFlashDevice(partners, nullptr, {}), E_INVALIDARG);
  EXPECT_EQ(rc::DeleteExternalFlashDevice(partners, nullptr), E_INVALIDARG);
  EXPECT_TRUE(partners.flash.Edits().empty());
}

TEST_F(ExternalFlashDialogTest, DialogsAndTheFlashPageAnswerHelpWithTheirTopics) {
  rc::CExternalFlashSettingDialog setting(host, partners);
  rc::CExternalFlashAddModifyDialog device(host, partners, "");
  rc::ComDisorderOccurDialog error(host);
  rc::ComDisorderReadyDialog ready(host);
  rc::DisorderState() = {};
  zui::QueueMessageBoxAnswer(IDOK);  // no RomBurn.ini for the device dialog
  partners.romBurnIni = "C:\\Nowhere\\RomBurn.ini";
  for (CDialog* dialog : std::initializer_list<CDialog*>{&setting, &device, &error, &ready}) {
    zt::ModalHookScope hook([&](HWND window) {
      zui::PressDialogButton(window, IDHELP);
      HELPINFO info{};
      SendMessageA(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      zui::PressDialogButton(window, IDCANCEL);
    });
    dialog->DoModal();
  }
  rc::CSelectFlashROM page(host, partners, "C:\\Work\\Other.zdp");
  RunSheet({&page}, [&](HWND) {
    HELPINFO info{};
    SendMessageA(page.GetSafeHwnd(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  });
  EXPECT_EQ(host.helpTopics,
            (std::vector<std::string>{"html\\DBG_DLG_ExtFlashSetting.htm", "html\\DBG_DLG_ExtFlashSetting.htm",
                                      "html\\DBG_DLG_ExtFlashAddModify.htm", "html\\DBG_DLG_ExtFlashAddModify.htm",
                                      "html\\DBG_DLG_BT_ConnectionFail.htm", "html\\DBG_DLG_BT_ConnectionFail.htm",
                                      "html\\FAQ_DBG_Suspend.htm", "html\\FAQ_DBG_Suspend.htm",
                                      "html\\DBG_WIZ_ConnectionFlash.htm"}));
}

}  // namespace
}  // namespace conntest
