// The flash ROM page: which maps offer it, the internal flash checks, the
// external flash areas, devices and modes on the live map, and the area
// entries it stores.
#include "conn/flashpage.h"

#include "conn/extflashdlg.h"
#include "conn/sheet.h"
#include "conn_fixture.h"
#include "conn_partners_fake.h"
#include "ui/commctrl.h"

namespace conntest {
namespace {

namespace rc = runctl::conn;
constexpr const char* kFlashProfile = "C:\\Work\\Flash.zdp";
constexpr const char* kFlashSection = "ExternalFlashROM";

void FlashChoose(HWND page, int id, const std::string& text) {
  const LRESULT index = SendDlgItemMessageA(page, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>(text.c_str()));
  ASSERT_NE(index, CB_ERR) << text;
  zui::SimulateUserSelect(GetDlgItem(page, id), static_cast<int>(index));
}

bool FlashChecked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

std::vector<std::string> FlashBoxTexts() {
  std::vector<std::string> texts;
  for (const auto& box : zui::MessageBoxLog()) texts.push_back(box.text);
  return texts;
}

class FlashPageTest : public ConnTest {
 protected:
  void TearDown() override {
    rc::FreeExternalFlashList();
    ConnTest::TearDown();
  }
  void StoredMap(const std::vector<std::string>& lines) {
    host.Set(kFlashProfile, "MemoryMap", "MaxNum", std::to_string(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) host.Set(kFlashProfile, "MemoryMap", std::to_string(i), lines[i]);
  }
  // The active profile, connected, with one external flash area of 32 KB
  // at 0x8000 (and a disabled one).
  void GoLive() {
    host.debugMode = true;
    host.AddArea("rom", "0x0000", "0x8000", "ifromc");
    area = host.AddArea("ext", "0x8000", "0x8000", "ufrom");
    host.AddArea("off", "0x20000", "0x8000", "ufrom", false);
    partners.flash.devices = {FlashDevice("DEV1", "32", 3), FlashDevice("BIG", "64", 7), FlashDevice("ODD", "32", 5)};
  }
  std::string Stored(const std::string& key) { return host.Key(host.activeProfile, kFlashSection, key); }

  FakePartners partners;
  ULONG area = 0;
};

TEST(FlashAreaEntries, TextsAndEntriesRoundTrip) {
  EXPECT_EQ(rc::FlashAreaText("0x8000", "0x8000", "ufrom"), "0x8000 - 0xffff - ufrom");
  EXPECT_EQ(rc::FlashAreaText("0x00010000", "0x100", "UFROM"), "0x00010000 - 0x000100ff - UFROM");
  EXPECT_EQ(rc::FlashAreaText("0x0", "0x10", "ufrom"), "0x0 - 0xf - ufrom");

  EXPECT_EQ(rc::FormatAreaEntry({"DEV1", 2, 1, 0, 1}), "DEV1,0x2,1,,0x1,0x0,0x1");
  const struct {
    const char* text;
    const char* device;
    ULONG mode, o1, o2, o3;
  } cases[] = {{" DEV1 ,0x2,1,,0x1,0x0,0x1", "DEV1", 2, 1, 0, 1},
               {"D,4,1,,1,1", "D", 4, 1, 1, 0},  // no seventh field: option 3 is 0
               {"D,010,x,y,0x1,0,1", "D", 8, 1, 0, 1},
               {"", "", 0, 0, 0, 0}};
  for (const auto& c : cases) {
    const rc::FlashAreaEntry e = rc::ParseAreaEntry(c.text);
    EXPECT_EQ(e.device, c.device) << c.text;
    EXPECT_EQ((std::vector<ULONG>{e.mode, e.option1, e.option2, e.option3}),
              (std::vector<ULONG>{c.mode, c.o1, c.o2, c.o3}))
        << c.text;
  }
}

TEST_F(FlashPageTest, StoredMapsOfferThePageByTheirAttributes) {
  const struct {
    std::vector<std::string> lines;
    ULONG kinds;
  } cases[] = {{{"0x0000,0x8000,ifromc,0,0,rom"}, 1},
               {{"0x0000,0x8000,IFROMD,0,0,rom", "0x8000,0x8000,ufrom,0,0,ext"}, 3},
               {{"0x8000,0x8000,ufrom,0,0,ext"}, 2},
               // The last field is the area's name, not its attribute.
               {{"0x0000,0x8000,erom,0,0,ifrom"}, 0},
               {{}, 0}};
  for (const auto& c : cases) {
    host.profiles.clear();
    StoredMap(c.lines);
    rc::CSelectFlashROM page(host, partners, kFlashProfile);
    EXPECT_EQ(page.FindFlashAreaKinds(), c.kinds) << (c.lines.empty() ? "" : c.lines[0]);
  }
}

TEST_F(FlashPageTest, TheSheetAddsThePageOnlyForAFlashMap) {
  host.Config("ConnectTarget", "Simulator.Quor1", "x,2,,,,1");
  host.enabledIds = {1};
  for (bool flash : {false, true}) {
    host.profiles.clear();
    host.Set(kFlashProfile, "Connection", "ConnectType", "2");
    StoredMap({flash ? "0x0000,0x8000,ifromc,0,0,rom" : "0x0000,0x8000,erom,0,0,rom"});
    int pages = 0;
    zt::ModalHookScope hook([&](HWND sheet) {
      const HWND tabs = HWND(static_cast<std::uint32_t>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0)));
      pages = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
      zui::PressDialogButton(sheet, IDCANCEL);
    });
    rc::RunProfileSheet(host, partners, RunCtlResources(), kFlashProfile, nullptr, {});
    EXPECT_EQ(pages, flash ? 8 : 7) << flash;
  }
}

TEST_F(FlashPageTest, InternalFlashChecksAndTheCompareThatNeedsWriting) {
  StoredMap({"0x0000,0x8000,ifromc,0,0,rom"});
  host.Set(kFlashProfile, "Program", "LoadFlashWrite", "0");
  host.Set(kFlashProfile, "Program", "LoadFlashCompare", "1");
  rc::CSelectFlashROM page(host, partners, kFlashProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    EXPECT_FALSE(FlashChecked(p, rc::IDC_FLASH_COMPARE));
    EXPECT_TRUE(ItemEnabled(p, rc::IDC_FLASH_WRITE));
    EXPECT_TRUE(ItemEnabled(p, rc::IDC_FLASH_ERASE));
    EXPECT_FALSE(ItemEnabled(p, rc::IDC_FLASH_COMPARE));
    EXPECT_FALSE(ItemEnabled(p, rc::IDC_FLASH_USE_EXTERNAL));  // no external area
  });
  EXPECT_EQ(host.Key(kFlashProfile, "Program", "LoadFlashCompare"), "0");
  EXPECT_EQ(host.Key(kFlashProfile, "Program", "LoadFlashWrite"), "0");
  EXPECT_TRUE(host.modified);

  // Writing on turns the compare on with it; erase is stored on OK.
  rc::CSelectFlashROM again(host, partners, kFlashProfile);
  RunSheet({&again}, [&](HWND) {
    const HWND p = again.GetSafeHwnd();
    Click(p, rc::IDC_FLASH_WRITE);
    EXPECT_TRUE(FlashChecked(p, rc::IDC_FLASH_COMPARE));
    EXPECT_TRUE(ItemEnabled(p, rc::IDC_FLASH_COMPARE));
    Click(p, rc::IDC_FLASH_ERASE);
  });
  EXPECT_EQ(host.Key(kFlashProfile, "Program", "LoadFlashWrite"), "1");
  EXPECT_EQ(host.Key(kFlashProfile, "Program", "LoadFlashCompare"), "1");
  EXPECT_EQ(host.Key(kFlashProfile, "Program", "FlashEraseBeforeWrite"), "1");
}

TEST_F(FlashPageTest, MaskConnectDisablesEverythingAndChangesNoKey) {
  StoredMap({"0x0000,0x8000,ifromc,0,0,rom", "0x8000,0x8000,ufrom,0,0,ext"});
  host.Set(kFlashProfile, "Connection", "MaskConnect", "1");
  host.Set(kFlashProfile, "Program", "LoadFlashWrite", "1");
  rc::CSelectFlashROM page(host, partners, kFlashProfile);
  RunSheet({&page}, [&](HWND) {
    for (int id : {rc::IDC_FLASH_WRITE, rc::IDC_FLASH_COMPARE, rc::IDC_FLASH_ERASE, rc::IDC_FLASH_USE_EXTERNAL,
                   rc::IDC_FLASH_AREA, rc::IDC_FLASH_DEVICE, rc::IDC_FLASH_MODE, rc::IDC_FLASH_OPTION1,
                   rc::IDC_FLASH_OPTION2, rc::IDC_FLASH_OPTION3, rc::IDC_FLASH_SETTINGS, rc::IDC_FLASH_AREA_LABEL,
                   rc::IDC_FLASH_DEVICE_LABEL, rc::IDC_FLASH_MODE_LABEL})
      EXPECT_FALSE(ItemEnabled(page.GetSafeHwnd(), id)) << id;
  });
  EXPECT_TRUE(host.writes.empty());
  EXPECT_FALSE(host.modified);
}

TEST_F(FlashPageTest, LiveAreasDevicesAndModesStoreTheAreaEntry) {
  GoLive();
  rc::CSelectFlashROM page(host, partners, host.activeProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    // The disabled area is not listed; the enabled one is chosen.
    EXPECT_EQ(ComboItems(p, rc::IDC_FLASH_AREA), (std::vector<std::string>{"0x8000 - 0xffff - ufrom"}));
    EXPECT_EQ(ComboSelection(p, rc::IDC_FLASH_AREA), 0);
    EXPECT_EQ(ComboItems(p, rc::IDC_FLASH_DEVICE), (std::vector<std::string>{"DEV1", "BIG", "ODD"}));
    EXPECT_FALSE(ItemEnabled(p, rc::IDC_FLASH_AREA));  // Use is off
    Click(p, rc::IDC_FLASH_USE_EXTERNAL);
    EXPECT_TRUE(ItemEnabled(p, rc::IDC_FLASH_AREA));
    EXPECT_TRUE(ItemEnabled(p, rc::IDC_FLASH_DEVICE));
    EXPECT_TRUE(ItemEnabled(p, rc::IDC_FLASH_SETTINGS));
    EXPECT_FALSE(ItemEnabled(p, rc::IDC_FLASH_MODE));

    // A device of another size is refused and offers no mode.
    zt::AnswerMessageBoxes({IDOK});
    FlashChoose(p, rc::IDC_FLASH_DEVICE, "BIG");
    EXPECT_EQ(FlashBoxTexts(), (std::vector<std::string>{rc::ResourceText(17663)}));
    EXPECT_TRUE(ComboItems(p, rc::IDC_FLASH_MODE).empty());
    EXPECT_EQ(ComboSelection(p, rc::IDC_FLASH_DEVICE), CB_ERR);

    // Bits 0 and 2 offer the first and third mode text, in that order.
    FlashChoose(p, rc::IDC_FLASH_DEVICE, "ODD");
    EXPECT_EQ(ComboItems(p, rc::IDC_FLASH_MODE),
              (std::vector<std::string>{rc::ResourceText(17659), rc::ResourceText(17661)}));

    FlashChoose(p, rc::IDC_FLASH_DEVICE, "DEV1");
    EXPECT_EQ(ComboItems(p, rc::IDC_FLASH_MODE),
              (std::vector<std::string>{rc::ResourceText(17659), rc::ResourceText(17660)}));
    EXPECT_FALSE(ItemEnabled(p, rc::IDC_FLASH_OPTION1));
    FlashChoose(p, rc::IDC_FLASH_MODE, rc::ResourceText(17660));
    EXPECT_TRUE(ItemEnabled(p, rc::IDC_FLASH_OPTION1));
    EXPECT_FALSE(ItemEnabled(p, rc::IDC_FLASH_OPTION2));
    EXPECT_TRUE(ItemEnabled(p, rc::IDC_FLASH_OPTION3));
    Click(p, rc::IDC_FLASH_OPTION1);
    EXPECT_TRUE(FlashChecked(p, rc::IDC_FLASH_OPTION2));  // option 2 follows option 1
    EXPECT_TRUE(ItemEnabled(p, rc::IDC_FLASH_OPTION2));
    Click(p, rc::IDC_FLASH_OPTION2);
    EXPECT_TRUE(FlashChecked(p, rc::IDC_FLASH_OPTION3));  // a new device starts with option 3 on
  });
  const std::string text = "0x8000 - 0xffff - ufrom";
  EXPECT_EQ(Stored(text), "DEV1,0x2,1,,0x1,0x0,0x1");
  EXPECT_EQ(Stored("List"), text);
  EXPECT_EQ(Stored("LastActiveProfile"), text);
  EXPECT_EQ(Stored("Use"), "1");
  EXPECT_TRUE(host.modified);

  // Opened again, the page shows the stored entry; a List that holds the
  // area already stays as it is.
  host.Set(host.activeProfile, kFlashSection, "List", "x," + text);
  rc::FreeExternalFlashList();
  rc::CSelectFlashROM again(host, partners, host.activeProfile);
  RunSheet({&again}, [&](HWND) {
    const HWND p = again.GetSafeHwnd();
    EXPECT_TRUE(FlashChecked(p, rc::IDC_FLASH_USE_EXTERNAL));
    EXPECT_EQ(DlgText(p, rc::IDC_FLASH_DEVICE), "DEV1");
    EXPECT_EQ(DlgText(p, rc::IDC_FLASH_MODE), rc::ResourceText(17660));
    EXPECT_TRUE(FlashChecked(p, rc::IDC_FLASH_OPTION1));
    EXPECT_FALSE(FlashChecked(p, rc::IDC_FLASH_OPTION2));
    EXPECT_TRUE(FlashChecked(p, rc::IDC_FLASH_OPTION3));
    EXPECT_TRUE(ItemEnabled(p, rc::IDC_FLASH_OPTION2));
  });
  EXPECT_EQ(Stored("List"), "x," + text);
  EXPECT_EQ(Stored(text), "DEV1,0x2,1,,0x1,0x0,0x1");
}

TEST_F(FlashPageTest, AnotherProfileShowsItsStoredEntryWithoutTheDeviceList) {
  GoLive();
  host.debugMode = false;
  const std::string text = "0x8000 - 0xffff - ufrom";
  host.Set(kFlashProfile, kFlashSection, "LastActiveProfile", text);
  host.Set(kFlashProfile, kFlashSection, text, "DEV9,0x4,1,,0x0,0x0,0x1");
  host.Set(kFlashProfile, "MemoryMap", "MaxNum", "1");
  host.Set(kFlashProfile, "MemoryMap", "0", "0x8000,0x8000,ufrom,0,0,ext");
  rc::CSelectFlashROM page(host, partners, kFlashProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    EXPECT_EQ(ComboItems(p, rc::IDC_FLASH_DEVICE), (std::vector<std::string>{"DEV9"}));
    EXPECT_EQ(ComboItems(p, rc::IDC_FLASH_MODE), (std::vector<std::string>{rc::ResourceText(17661)}));
    EXPECT_TRUE(FlashChecked(p, rc::IDC_FLASH_OPTION3));
    EXPECT_FALSE(ItemEnabled(p, rc::IDC_FLASH_USE_EXTERNAL));
  });
  EXPECT_TRUE(partners.flash.log.empty());
  EXPECT_EQ(host.Key(kFlashProfile, kFlashSection, text), "DEV9,0x4,1,,0x0,0x0,0x1");
}

}  // namespace
}  // namespace conntest
